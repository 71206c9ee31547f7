// NavBake.h -- a scene's walkable mesh baked to a file: the tile cache's layers and the hash of
// the geometry and settings they were built from, so a load can trust them only when they match.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/navigation/NavSettings.h"

namespace engine {

struct NavBake {
    uint64_t geometryHash = 0;
    std::vector<std::vector<unsigned char>> layers;  // one tile-cache layer each, header included

    // FNV-1a over the triangle soup and every setting the build reads (and the format's version).
    static uint64_t HashOf(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& s);
    // The bake file beside a scene file: <scene folder>/../navmesh/<scene name>.navbake.
    static std::string PathForScene(const std::string& scenePath);
    // False, with *error set, for a missing, truncated or foreign file.
    static bool Read(const std::string& path, NavBake& out, std::string* error);
    bool Write(const std::string& path, std::string* error) const;
    uint64_t Checksum() const;
};

}  // namespace engine
