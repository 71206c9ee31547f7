// TiledNavMesh.h -- private to the navigation backend: the Recast build into a DetourTileCache,
// the Detour mesh and query it feeds, and box obstacles that carve it.
#pragma once

#include <memory>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>

#include "platform/core/Math.h"
#include "platform/navigation/NavBake.h"
#include "platform/navigation/NavSettings.h"

namespace engine {

class TiledNavMesh {
public:
    struct BuildStats {
        int tilesX = 0, tilesZ = 0;
        int layers = 0;             // compressed layers across all tiles (storeys count twice)
        int polygons = 0;
        int trianglesUsed = 0;
        int trianglesSkipped = 0;   // degenerate, non-finite or out-of-range indices
        double milliseconds = 0;
        uint64_t geometryHash = 0;  // NavBake::HashOf the inputs
        bool fromBake = false;      // the layers came from a matching bake, not from Recast
    };

    TiledNavMesh();
    ~TiledNavMesh();
    TiledNavMesh(const TiledNavMesh&) = delete;
    TiledNavMesh& operator=(const TiledNavMesh&) = delete;

    // Builds every tile from the triangle soup. False (and an empty mesh) when nothing walkable
    // came out or Detour refused the parameters; bad triangles are skipped, not fatal.
    // With a bake whose hash matches the inputs, its layers stand in for the voxelisation.
    bool Build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& s,
               BuildStats& stats, const NavBake* bake = nullptr);
    // The tile cache's layers with the hash of what they were built from; empty without a mesh.
    NavBake Bake() const;
    void Clear();
    bool valid() const { return navMesh_ != nullptr; }

    dtNavMesh* navMesh() const { return navMesh_; }
    dtNavMeshQuery* query() const { return query_; }
    const dtQueryFilter* filter() const { return &filter_; }
    const NavSettings& settings() const { return settings_; }

    // Obstacles: an axis-aligned box, or a box turned about Y. 0 when the cache is full.
    dtObstacleRef AddBox(Vec3 bmin, Vec3 bmax);
    dtObstacleRef AddOrientedBox(Vec3 center, Vec3 halfExtents, float yawRadians);
    void RemoveObstacle(dtObstacleRef ref);
    // Rebuilds the tiles touched by pending obstacle changes; the cache rebuilds one tile per
    // call, so this loops until it reports up to date (bounded against a stuck cache).
    void UpdateObstacles();

    // Nearest polygon within the half extents; false when there is none.
    bool FindNearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& nearest) const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    dtNavMesh* navMesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    dtTileCache* tileCache_ = nullptr;
    dtQueryFilter filter_;
    NavSettings settings_;
    uint64_t geometryHash_ = 0;
};

}  // namespace engine
