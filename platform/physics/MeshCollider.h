// MeshCollider.h -- a static triangle mesh collider (vertices plus three indices a triangle).
//
// Meshes never move as dynamic bodies: on an object with a non-kinematic Rigidbody the mesh
// stays a separate static shape that follows the transform. Rays do not hit back faces.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class MeshCollider final : public Collider {
    ENGINE_COMPONENT(MeshCollider)
public:
    ColliderType colliderType() const override { return ColliderType::Mesh; }
    void reflect(Reflector& r) override;

    // Replaces the mesh. Triangles with an out-of-range or repeated index, or no area, are
    // dropped with a warning when the shape is built.
    void SetMesh(std::vector<Vec3> vertices, std::vector<int> indices);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    // Bumped whenever the mesh data may have changed.
    uint64_t meshVersion() const { return meshVersion_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
    uint64_t meshVersion_ = 1;
};

}  // namespace engine
