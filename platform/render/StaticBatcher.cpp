// StaticBatcher.cpp -- grouping by material and baking transforms into merged vertices.
#include "platform/render/StaticBatcher.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <unordered_map>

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

// A static opaque box: what lies inside it can never be seen.
struct Occluder {
    MeshRenderer* r;
    Mat4 toLocal;
    Bounds local;  // the box mesh's own extent
    Bounds world;
    float size;  // StaticChunk::VisibleSize of its world bounds
    bool Inside(Vec3 p) const {
        constexpr float kTol = 1e-3f;  // flush faces of adjoining boxes count as inside
        Vec3 q = toLocal.MultiplyPoint3x4(p);
        return q.x >= local.min.x - kTol && q.x <= local.max.x + kTol && q.y >= local.min.y - kTol &&
               q.y <= local.max.y + kTol && q.z >= local.min.z - kTol && q.z <= local.max.z + kTol;
    }
};

bool Overlap(const Bounds& a, const Bounds& b, float margin) {
    return a.min.x <= b.max.x + margin && b.min.x <= a.max.x + margin && a.min.y <= b.max.y + margin &&
           b.min.y <= a.max.y + margin && a.min.z <= b.max.z + margin && b.min.z <= a.max.z + margin;
}

// The static opaque boxes by the squares of the ground they overlap.
class OccluderGrid {
public:
    static constexpr float kCell = 4.0f;
    static constexpr float kProbe = 0.01f;  // how far in front of a face is looked for a box

    void Add(MeshRenderer* r) {
        PrimitiveType type;
        if (!r->primitiveType(type) || type != PrimitiveType::Box || r->sharedMaterial()->transparent()) return;
        const Bounds wb = r->worldBounds();
        boxes_.push_back({r, r->transform().localToWorldMatrix().Inverse(), r->mesh()->bounds(), wb,
                          StaticChunk::VisibleSize(wb)});
        const auto id = static_cast<uint32_t>(boxes_.size() - 1);
        if (Huge(wb)) huge_.push_back(id);
        else ForCells(wb, [&](int64_t key) { cells_[key].push_back(id); });
    }

    // Boxes that may hide part of `r`: overlapping it, not itself, and at least as large, so
    // never dropped by distance or frustum while the hidden part would show.
    void Candidates(const MeshRenderer* r, const Bounds& wb, std::vector<const Occluder*>& out) const {
        out.clear();
        const float size = StaticChunk::VisibleSize(wb);
        auto consider = [&](uint32_t id) {
            const Occluder& o = boxes_[id];
            if (o.r == r || o.size < size || !Overlap(o.world, wb, kProbe * 2)) return;
            if (std::find(out.begin(), out.end(), &o) == out.end()) out.push_back(&o);
        };
        for (uint32_t id : huge_) consider(id);
        if (Huge(wb)) {
            for (uint32_t id = 0; id < boxes_.size(); ++id) consider(id);
            return;
        }
        ForCells(wb, [&](int64_t key) {
            auto it = cells_.find(key);
            if (it != cells_.end())
                for (uint32_t id : it->second) consider(id);
        });
    }

private:
    // Too many squares to list it in (or look it up by) each: a ground of kilometres.
    static bool Huge(const Bounds& b) {
        const Vec3 e = b.Size();
        return !(e.x < 64 * kCell && e.z < 64 * kCell);
    }
    template <class F> static void ForCells(const Bounds& b, F&& f) {
        const int x0 = static_cast<int>(std::floor((b.min.x - kProbe) / kCell));
        const int x1 = static_cast<int>(std::floor((b.max.x + kProbe) / kCell));
        const int z0 = static_cast<int>(std::floor((b.min.z - kProbe) / kCell));
        const int z1 = static_cast<int>(std::floor((b.max.z + kProbe) / kCell));
        for (int x = x0; x <= x1; ++x)
            for (int z = z0; z <= z1; ++z) f(static_cast<int64_t>(x) << 32 ^ static_cast<uint32_t>(z));
    }
    std::vector<Occluder> boxes_;
    std::vector<uint32_t> huge_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;
};

// Appends `m` under `w` to the vertices of `out` and its triangles to `idx`, leaving out the
// triangles that face into one of `hiders` from just in front (a prop's bottom on the ground,
// the end of a wall panel against the next) and the vertices only they used. Returns how
// many triangles were left out.
size_t Bake(const Mesh& m, const Mat4& w, const std::vector<const Occluder*>& hiders, Mesh& out,
            std::vector<uint32_t>& idx) {
    // Normals go through the inverse transpose so non-uniform scale keeps them perpendicular.
    Mat4 nm = w.Inverse().Transposed();
    // A mirroring scale flips winding.
    Vec3 c0 = w.MultiplyVector({1, 0, 0}), c1 = w.MultiplyVector({0, 1, 0}), c2 = w.MultiplyVector({0, 0, 1});
    bool mirrored = Dot(Cross(c0, c1), c2) < 0;
    thread_local std::vector<MeshVertex> world;
    thread_local std::vector<uint32_t> remap;
    world.clear();
    for (const MeshVertex& v : m.vertices)
        world.push_back({w.MultiplyPoint3x4(v.position), nm.MultiplyVector(v.normal).Normalized(), v.uv});
    remap.assign(world.size(), ~0u);
    auto hidden = [&](const MeshVertex& a, const MeshVertex& b, const MeshVertex& c) {
        // Offset along the vertex normals: they point out of the face whatever the winding.
        Vec3 n = a.normal + b.normal + c.normal;
        if (n.SqrLength() < 1e-8f) return false;
        n = n.Normalized() * OccluderGrid::kProbe;
        for (const Occluder* o : hiders)
            if (o->Inside(a.position + n) && o->Inside(b.position + n) && o->Inside(c.position + n)) return true;
        return false;
    };
    auto use = [&](uint32_t i) {
        if (remap[i] == ~0u) {
            remap[i] = static_cast<uint32_t>(out.vertices.size());
            out.vertices.push_back(world[i]);
        }
        return remap[i];
    };
    size_t dropped = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        uint32_t a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
        if (a >= world.size() || b >= world.size() || c >= world.size()) continue;
        if (!hiders.empty() && hidden(world[a], world[b], world[c])) {
            ++dropped;
            continue;
        }
        if (mirrored) std::swap(b, c);
        const uint32_t ua = use(a), ub = use(b), uc = use(c);
        idx.insert(idx.end(), {ua, ub, uc});
    }
    return dropped;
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
    OccluderGrid occluders;
    for (auto& [r, version] : members_) occluders.Add(r);
    std::vector<const Occluder*> hiders;
    hidden_ = 0;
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
                occluders.Candidates(r, wb, hiders);
                hidden_ += Bake(*r->mesh(), w, hiders, b.mesh, b.mesh.indices);
                // Without a coarser form the far range reuses the same vertices.
                auto far = r->coarseMesh();
                if (far == r->mesh()) coarse.insert(coarse.end(), b.mesh.indices.begin() + static_cast<std::ptrdiff_t>(from), b.mesh.indices.end());
                else hidden_ += Bake(*far, w, hiders, b.mesh, coarse);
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
