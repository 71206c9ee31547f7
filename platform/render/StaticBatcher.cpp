// StaticBatcher.cpp -- grouping by material and baking transforms into merged vertices.
#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/MeshRenderer.h"

namespace engine {

float StaticChunk::VisibleSize(const Bounds& b) {
    Vec3 e = b.Size();
    float lo = std::min({e.x, e.y, e.z}), hi = std::max({e.x, e.y, e.z});
    return e.x + e.y + e.z - lo - hi;
}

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

namespace {

// Appends `m` under `w` to the vertices of `out` and its triangles to `idx`.
void Bake(const Mesh& m, const Mat4& w, Mesh& out, std::vector<uint32_t>& idx) {
    // Normals go through the inverse transpose so non-uniform scale keeps them perpendicular.
    Mat4 nm = w.Inverse().Transposed();
    // A mirroring scale flips winding.
    Vec3 c0 = w.MultiplyVector({1, 0, 0}), c1 = w.MultiplyVector({0, 1, 0}), c2 = w.MultiplyVector({0, 0, 1});
    bool mirrored = Dot(Cross(c0, c1), c2) < 0;
    auto base = static_cast<uint32_t>(out.vertices.size());
    for (const MeshVertex& v : m.vertices)
        out.vertices.push_back({w.MultiplyPoint3x4(v.position), nm.MultiplyVector(v.normal).Normalized(), v.uv});
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (mirrored) std::swap(b, c);
        idx.insert(idx.end(), {base + a, base + b, base + c});
    }
}

// Small props are dropped by distance long before walls: three classes by visible size.
int SizeClass(float size) { return size < 0.3f ? 0 : size < 1.0f ? 1 : 2; }

}  // namespace

void StaticBatcher::Rebuild() {
    epoch_ = MeshRenderer::staticEpoch();
    ++generation_;
    batches_.clear();
    members_.clear();
    // One batch per material and square cell of the ground, so frustum and shadow culling
    // can drop the parts of the compound out of view; inside it, chunks by smaller square
    // and size class for the distance culling and level of detail.
    using ChunkKey = std::tuple<int, int, int>;
    struct Building {
        StaticBatch* batch;
        std::map<ChunkKey, std::vector<MeshRenderer*>> chunks;
    };
    std::map<std::tuple<uint64_t, bool, int, int>, Building> byKey;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isStatic) continue;
        const auto& mesh = r->mesh();
        const auto& mat = r->sharedMaterialPtr();
        if (!mesh || mesh->indices.empty()) continue;
        members_.emplace_back(r, r->transform().version());
        const Bounds wb = r->worldBounds();
        const Vec3 c = wb.Center();
        auto key = std::make_tuple(mat->id(), r->castShadows, static_cast<int>(std::floor(c.x / kCellSize)),
                                   static_cast<int>(std::floor(c.z / kCellSize)));
        auto [it, added] = byKey.try_emplace(key, Building{nullptr, {}});
        Building& bd = it->second;
        if (added) {
            batches_.push_back(std::make_unique<StaticBatch>());
            bd.batch = batches_.back().get();
            bd.batch->material = mat;
            bd.batch->castShadows = r->castShadows;
            bd.batch->mesh.name = "static:" + mat->name;
        }
        bd.batch->members.push_back(r);
        bd.chunks[{static_cast<int>(std::floor(c.x / kChunkSize)), static_cast<int>(std::floor(c.z / kChunkSize)),
                   SizeClass(StaticChunk::VisibleSize(wb))}]
            .push_back(r);
    }
    std::vector<uint32_t> coarse;
    for (auto& [key, bd] : byKey) {
        StaticBatch& b = *bd.batch;
        coarse.clear();
        for (auto& [ck, members] : bd.chunks) {
            StaticChunk ch;
            ch.first = static_cast<uint32_t>(b.mesh.indices.size());
            ch.coarseFirst = static_cast<uint32_t>(coarse.size());
            ch.bounds = members.front()->worldBounds();
            for (MeshRenderer* r : members) {
                const Bounds wb = r->worldBounds();
                ch.bounds.Encapsulate(wb.min);
                ch.bounds.Encapsulate(wb.max);
                ch.size = std::max(ch.size, StaticChunk::VisibleSize(wb));
                const Mat4& w = r->transform().localToWorldMatrix();
                const size_t from = b.mesh.indices.size();
                Bake(*r->mesh(), w, b.mesh, b.mesh.indices);
                // Without a coarser form the far range reuses the same vertices.
                auto far = r->coarseMesh();
                if (far == r->mesh()) coarse.insert(coarse.end(), b.mesh.indices.begin() + static_cast<std::ptrdiff_t>(from), b.mesh.indices.end());
                else Bake(*far, w, b.mesh, coarse);
            }
            ch.count = static_cast<uint32_t>(b.mesh.indices.size()) - ch.first;
            ch.coarseCount = static_cast<uint32_t>(coarse.size()) - ch.coarseFirst;
            b.chunks.push_back(ch);
        }
        b.fullCount = static_cast<uint32_t>(b.mesh.indices.size());
        for (StaticChunk& ch : b.chunks) ch.coarseFirst += b.fullCount;
        b.mesh.indices.insert(b.mesh.indices.end(), coarse.begin(), coarse.end());
    }
    for (auto& b : batches_) b->mesh.MarkChanged();
}

}  // namespace engine
