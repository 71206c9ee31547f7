// StaticBatcher.cpp -- grouping by material and baking transforms into merged vertices.
#include "platform/render/StaticBatcher.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/MeshRenderer.h"

namespace engine {

bool StaticBatcher::Stale() const {
    if (epoch_ != MeshRenderer::staticEpoch()) return true;
    for (auto& [r, version] : members_)
        if (r->transform().version() != version) return true;
    return false;
}

bool StaticBatcher::Update() {
    if (!Stale()) return false;
    Rebuild();
    return true;
}

void StaticBatcher::Rebuild() {
    epoch_ = MeshRenderer::staticEpoch();
    ++generation_;
    batches_.clear();
    members_.clear();
    // One batch per material and square cell of the ground, so frustum and shadow culling
    // can drop the parts of the compound out of view.
    std::map<std::tuple<uint64_t, bool, int, int>, StaticBatch*> byKey;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isStatic) continue;
        const auto& mesh = r->mesh();
        const auto& mat = r->sharedMaterialPtr();
        if (!mesh || mesh->indices.empty()) continue;
        members_.emplace_back(r, r->transform().version());
        const Vec3 c = r->worldBounds().Center();
        auto key = std::make_tuple(mat->id(), r->castShadows, static_cast<int>(std::floor(c.x / kCellSize)),
                                   static_cast<int>(std::floor(c.z / kCellSize)));
        StaticBatch*& b = byKey[key];
        if (!b) {
            batches_.push_back(std::make_unique<StaticBatch>());
            b = batches_.back().get();
            b->material = mat;
            b->castShadows = r->castShadows;
            b->mesh.name = "static:" + mat->name;
        }
        b->members.push_back(r);
        const Mat4& w = r->transform().localToWorldMatrix();
        // Normals go through the inverse transpose so non-uniform scale keeps them perpendicular.
        Mat4 nm = w.Inverse().Transposed();
        // A mirroring scale flips winding.
        Vec3 c0 = w.MultiplyVector({1, 0, 0}), c1 = w.MultiplyVector({0, 1, 0}), c2 = w.MultiplyVector({0, 0, 1});
        bool mirrored = Dot(Cross(c0, c1), c2) < 0;
        auto base = static_cast<uint32_t>(b->mesh.vertices.size());
        for (const MeshVertex& v : mesh->vertices)
            b->mesh.vertices.push_back({w.MultiplyPoint3x4(v.position), nm.MultiplyVector(v.normal).Normalized(), v.uv});
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            uint32_t a = mesh->indices[i], bb = mesh->indices[i + 1], c = mesh->indices[i + 2];
            if (mirrored) std::swap(bb, c);
            b->mesh.indices.insert(b->mesh.indices.end(), {base + a, base + bb, base + c});
        }
    }
    for (auto& b : batches_) b->mesh.MarkChanged();
}

}  // namespace engine
