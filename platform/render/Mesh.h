// Mesh.h -- triangle meshes with normals and UVs, and the primitives built in code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

enum class PrimitiveType { Box, Plane, Cylinder, Sphere, Capsule, Wedge };

// CPU-side geometry; the renderer uploads it on first draw and again after MarkChanged().
// Front faces wind counter-clockwise as seen on screen (the builders guarantee it).
class Mesh {
public:
    Mesh();
    std::string name;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // triangles

    // Call after editing vertices or indices: recomputes bounds and re-uploads on next draw.
    void MarkChanged();
    const Bounds& bounds() const { return bounds_; }
    uint64_t id() const { return id_; }
    uint64_t revision() const { return revision_; }
    size_t triangleCount() const { return indices.size() / 3; }
    // Flips triangles whose winding disagrees with their vertex normals.
    void FixWinding();

    // Primitives centred on the origin, `size` the full extent along each axis:
    // box; plane (XZ, facing +Y, size.y unused); cylinder and capsule along Y (diameter size.x
    // by size.z, height size.y; a capsule's height includes its caps); sphere (ellipsoid of
    // diameters `size`); wedge (a ramp rising from the -Z edge at the bottom to the +Z edge at
    // the top). With `worldUV` the UVs are in metres of the face, so a material's tiling means
    // repeats per metre; otherwise each face spans 0..1.
    // `coarse` builds round primitives with half the facets (at least 6): the level
    // of detail drawn at a distance, where the silhouette is some ten pixels across.
    static std::shared_ptr<Mesh> Build(PrimitiveType type, Vec3 size, bool worldUV = false, bool coarse = false);
    // Shared, cached instance of a primitive; do not edit it.
    static std::shared_ptr<Mesh> Primitive(PrimitiveType type, Vec3 size = Vec3::One(), bool worldUV = false,
                                           bool coarse = false);
    // "box", "cube", "plane", "cylinder", "sphere", "capsule", "wedge" / "ramp".
    static bool ParsePrimitive(std::string_view name, PrimitiveType& out);
    static const char* PrimitiveName(PrimitiveType type);
    // Drops cached primitives no renderer uses any more.
    static void TrimCache();

private:
    uint64_t id_;
    uint64_t revision_ = 1;
    Bounds bounds_;
};

}  // namespace engine
