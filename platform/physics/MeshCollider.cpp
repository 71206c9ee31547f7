// MeshCollider.cpp -- the triangle mesh collider's data and scene fields.
#include "platform/physics/MeshCollider.h"

#include "platform/core/Reflect.h"

namespace engine {

void MeshCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.Field("vertices", vertices_);
    r.Field("indices", indices_);
    // A visitor may have written the arrays; the shape is rebuilt on the next sync.
    ++meshVersion_;
    gColliderShapeEdits.fetch_add(1, std::memory_order_relaxed);
}

void MeshCollider::SetMesh(std::vector<Vec3> vertices, std::vector<int> indices) {
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    ++meshVersion_;
    gColliderShapeEdits.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace engine
