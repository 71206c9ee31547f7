// Mesh.cpp -- primitive builders, winding repair and the primitive cache.
#include "platform/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Log.h"

namespace engine {

namespace {

std::atomic<uint64_t> g_nextMeshId{1};

struct Builder {
    Mesh& m;
    void Quad(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 p3, Vec3 n, Vec2 t0, Vec2 t1, Vec2 t2, Vec2 t3) {
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({p0, n, t0});
        m.vertices.push_back({p1, n, t1});
        m.vertices.push_back({p2, n, t2});
        m.vertices.push_back({p3, n, t3});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void Tri(Vec3 p0, Vec3 p1, Vec3 p2, Vec3 n, Vec2 t0, Vec2 t1, Vec2 t2) {
        auto base = static_cast<uint32_t>(m.vertices.size());
        m.vertices.push_back({p0, n, t0});
        m.vertices.push_back({p1, n, t1});
        m.vertices.push_back({p2, n, t2});
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
    }
    // A grid of (cols+1) x (rows+1) vertices from f(col, row), triangulated.
    template <class F> void Grid(int cols, int rows, F&& f) {
        auto base = static_cast<uint32_t>(m.vertices.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) m.vertices.push_back(f(c, r));
        auto at = [&](int c, int r) { return base + static_cast<uint32_t>(r * (cols + 1) + c); };
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                m.indices.insert(m.indices.end(),
                                 {at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r), at(c + 1, r + 1), at(c, r + 1)});
    }
};

// Face spanning 2*hu along u and 2*hv along v, centred at c.
void BoxFace(Builder& b, Vec3 c, Vec3 u, Vec3 v, float hu, float hv, Vec3 n, bool worldUV) {
    float su = worldUV ? 2 * hu : 1.0f, sv = worldUV ? 2 * hv : 1.0f;
    b.Quad(c - u * hu - v * hv, c + u * hu - v * hv, c + u * hu + v * hv, c - u * hu + v * hv, n, {0, 0}, {su, 0},
           {su, sv}, {0, sv});
}

void BuildBox(Builder& b, Vec3 h, bool w) {
    BoxFace(b, {h.x, 0, 0}, {0, 0, 1}, {0, 1, 0}, h.z, h.y, {1, 0, 0}, w);
    BoxFace(b, {-h.x, 0, 0}, {0, 0, -1}, {0, 1, 0}, h.z, h.y, {-1, 0, 0}, w);
    BoxFace(b, {0, h.y, 0}, {1, 0, 0}, {0, 0, 1}, h.x, h.z, {0, 1, 0}, w);
    BoxFace(b, {0, -h.y, 0}, {1, 0, 0}, {0, 0, -1}, h.x, h.z, {0, -1, 0}, w);
    BoxFace(b, {0, 0, h.z}, {-1, 0, 0}, {0, 1, 0}, h.x, h.y, {0, 0, 1}, w);
    BoxFace(b, {0, 0, -h.z}, {1, 0, 0}, {0, 1, 0}, h.x, h.y, {0, 0, -1}, w);
}

// Facets around Y by diameter: a can or a stone gets 8, a barrel 12, a metre 20 and up to 24.
// Small round props are the bulk of a yard's triangles, and a software rasteriser pays for
// every triangle in every tile it touches.
thread_local bool t_coarse = false;  // set by Build while it builds a coarse level of detail

int RoundSegments(Vec3 h) {
    float d = 2 * std::max(h.x, h.z);
    int seg = 4 * static_cast<int>(std::lround((4.0f + 16.0f * d) / 4.0f));
    seg = std::clamp(seg, 8, 24);
    // The coarse form is drawn where the prop is a dozen pixels across: half the facets
    // (at least 6) keep the silhouette round enough there.
    return t_coarse ? std::max(6, seg / 4 * 2) : seg;
}

// Ellipsoidal rings around Y: ring k at polar angle theta[k] with a vertical offset[k].
void BuildRound(Builder& b, Vec3 h, float capRadiusY, const std::vector<float>& theta,
                const std::vector<float>& offset, bool worldUV) {
    const int seg = RoundSegments(h);
    const float rows = static_cast<float>(theta.size() - 1);
    const float circumference = kPi * (h.x + h.z);
    b.Grid(seg, static_cast<int>(theta.size()) - 1, [&](int c, int r) {
        float phi = 2 * kPi * static_cast<float>(c) / seg;
        float th = theta[static_cast<size_t>(r)];
        float st = std::sin(th), ct = std::cos(th);
        Vec3 p{h.x * st * std::cos(phi), capRadiusY * ct + offset[static_cast<size_t>(r)], h.z * st * std::sin(phi)};
        auto inv2 = [](float a) { return a > kEpsilon ? 1.0f / (a * a) : 0.0f; };
        Vec3 local{p.x, capRadiusY * ct, p.z};
        Vec3 n = Vec3{local.x * inv2(h.x), local.y * inv2(capRadiusY), local.z * inv2(h.z)}.Normalized();
        if (n.SqrLength() < 0.5f) n = Vec3{std::cos(phi), 0, std::sin(phi)};
        float u = static_cast<float>(c) / seg, v = 1.0f - static_cast<float>(r) / rows;
        if (worldUV) {
            u *= circumference;
            v = p.y + h.y;
        }
        return MeshVertex{p, n, {u, v}};
    });
}

void BuildSphere(Builder& b, Vec3 h, bool w) {
    // Rows half the facets around (at least 4): shading hides the rows' steps far better than
    // the silhouette hides the facets, and the yard's stones are a third of its triangles.
    const int lat = std::max(4, RoundSegments(h) / 2);
    std::vector<float> th, off;
    for (int k = 0; k <= lat; ++k) {
        th.push_back(kPi * static_cast<float>(k) / lat);
        off.push_back(0);
    }
    BuildRound(b, h, h.y, th, off, w);
}

void BuildCapsule(Builder& b, Vec3 h, bool w) {
    const int lat = RoundSegments(h) * 2 / 3 / 2 * 2;  // even: half for each cap
    float r = std::min(h.x, h.z);
    r = std::min(r, h.y);
    float hc = std::max(0.0f, h.y - r);
    std::vector<float> th, off;
    for (int k = 0; k <= lat / 2; ++k) {
        th.push_back(kPi * static_cast<float>(k) / lat);
        off.push_back(hc);
    }
    for (int k = lat / 2; k <= lat; ++k) {
        th.push_back(kPi * static_cast<float>(k) / lat);
        off.push_back(-hc);
    }
    BuildRound(b, {h.x, h.y, h.z}, r, th, off, w);
}

void BuildCylinder(Builder& b, Vec3 h, bool w) {
    const int seg = RoundSegments(h);
    const float circumference = kPi * (h.x + h.z);
    b.Grid(seg, 1, [&](int c, int r) {
        float phi = 2 * kPi * static_cast<float>(c) / seg;
        float cx = std::cos(phi), sz = std::sin(phi);
        Vec3 p{h.x * cx, r == 0 ? -h.y : h.y, h.z * sz};
        Vec3 n = Vec3{h.x > kEpsilon ? cx / h.x : 0, 0, h.z > kEpsilon ? sz / h.z : 0}.Normalized();
        float u = static_cast<float>(c) / seg;
        float v = static_cast<float>(r);
        if (w) {
            u *= circumference;
            v *= 2 * h.y;
        }
        return MeshVertex{p, n, {u, v}};
    });
    for (int cap = 0; cap < 2; ++cap) {
        float y = cap ? h.y : -h.y;
        Vec3 n{0, cap ? 1.0f : -1.0f, 0};
        auto base = static_cast<uint32_t>(b.m.vertices.size());
        auto uvOf = [&](float x, float z) {
            return w ? Vec2{x + h.x, z + h.z} : Vec2{0.5f + 0.5f * (h.x > 0 ? x / h.x : 0), 0.5f + 0.5f * (h.z > 0 ? z / h.z : 0)};
        };
        // A fan from the first rim vertex: two triangles and a vertex fewer than one from
        // the centre, the same pixels.
        for (int c = 0; c < seg; ++c) {
            float phi = 2 * kPi * static_cast<float>(c) / seg;
            float x = h.x * std::cos(phi), z = h.z * std::sin(phi);
            b.m.vertices.push_back({{x, y, z}, n, uvOf(x, z)});
        }
        for (uint32_t c = 1; c + 1 < static_cast<uint32_t>(seg); ++c)
            b.m.indices.insert(b.m.indices.end(), {base, base + c, base + c + 1});
    }
}

void BuildPlane(Builder& b, Vec3 h, bool w) {
    BoxFace(b, {0, 0, 0}, {1, 0, 0}, {0, 0, 1}, h.x, h.z, {0, 1, 0}, w);
}

void BuildWedge(Builder& b, Vec3 h, bool w) {
    Vec3 A{-h.x, -h.y, -h.z}, B{h.x, -h.y, -h.z}, C{h.x, -h.y, h.z}, D{-h.x, -h.y, h.z};
    Vec3 E{-h.x, h.y, h.z}, F{h.x, h.y, h.z};
    float sx = w ? 2 * h.x : 1, sy = w ? 2 * h.y : 1, sz = w ? 2 * h.z : 1;
    float slopeLen = w ? std::sqrt(4 * h.y * h.y + 4 * h.z * h.z) : 1;
    b.Quad(A, B, C, D, {0, -1, 0}, {0, 0}, {sx, 0}, {sx, sz}, {0, sz});
    b.Quad(C, D, E, F, {0, 0, 1}, {0, 0}, {sx, 0}, {sx, sy}, {0, sy});
    Vec3 slopeN = Vec3{0, 2 * h.z, -2 * h.y}.Normalized();
    b.Quad(A, B, F, E, slopeN, {0, 0}, {sx, 0}, {sx, slopeLen}, {0, slopeLen});
    b.Tri(A, D, E, {-1, 0, 0}, {0, 0}, {sz, 0}, {sz, sy});
    b.Tri(B, C, F, {1, 0, 0}, {0, 0}, {sz, 0}, {sz, sy});
}

using CacheKey = std::tuple<int, float, float, float, bool>;
std::map<CacheKey, std::shared_ptr<Mesh>>& Cache() {
    static std::map<CacheKey, std::shared_ptr<Mesh>> cache;
    return cache;
}

}  // namespace

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::MarkChanged() {
    ++revision_;
    if (vertices.empty()) {
        bounds_ = {};
        return;
    }
    bounds_.min = bounds_.max = vertices[0].position;
    for (const MeshVertex& v : vertices) bounds_.Encapsulate(v.position);
}

void Mesh::FixWinding() {
    // Seen on screen, GL's front faces are counter-clockwise; in the engine's left-handed view
    // space that means the triangle's cross product points away from the viewer.
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const MeshVertex& a = vertices[indices[i]];
        const MeshVertex& b = vertices[indices[i + 1]];
        const MeshVertex& c = vertices[indices[i + 2]];
        Vec3 n = a.normal + b.normal + c.normal;
        if (Dot(Cross(b.position - a.position, c.position - a.position), n) > 0) std::swap(indices[i + 1], indices[i + 2]);
    }
}

std::shared_ptr<Mesh> Mesh::Build(PrimitiveType type, Vec3 size, bool worldUV, bool coarse) {
    auto mesh = std::make_shared<Mesh>();
    mesh->name = PrimitiveName(type);
    if (!size.IsFinite()) {
        Log::Warning(std::string("Mesh: non-finite size for a ") + mesh->name + "; using 1 x 1 x 1");
        size = Vec3::One();
    }
    Vec3 h{std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f, std::fabs(size.z) * 0.5f};
    Builder b{*mesh};
    t_coarse = coarse;
    switch (type) {
        case PrimitiveType::Box: BuildBox(b, h, worldUV); break;
        case PrimitiveType::Plane: BuildPlane(b, h, worldUV); break;
        case PrimitiveType::Cylinder: BuildCylinder(b, h, worldUV); break;
        case PrimitiveType::Sphere: BuildSphere(b, h, worldUV); break;
        case PrimitiveType::Capsule: BuildCapsule(b, h, worldUV); break;
        case PrimitiveType::Wedge: BuildWedge(b, h, worldUV); break;
    }
    t_coarse = false;
    if (coarse) mesh->name += ":coarse";
    // The pole rows of spheres and capsules collapse half their triangles to lines: each
    // still costs a software rasteriser its setup.
    auto& idx = mesh->indices;
    size_t kept = 0;
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 a = mesh->vertices[idx[i]].position, bb = mesh->vertices[idx[i + 1]].position,
                   c = mesh->vertices[idx[i + 2]].position;
        if (Cross(bb - a, c - a).SqrLength() <= 1e-14f) continue;
        std::copy_n(&idx[i], 3, &idx[kept]);
        kept += 3;
    }
    idx.resize(kept);
    mesh->FixWinding();
    mesh->MarkChanged();
    return mesh;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type, Vec3 size, bool worldUV, bool coarse) {
    // Boxes, planes and wedges have no coarser form.
    coarse = coarse && (type == PrimitiveType::Cylinder || type == PrimitiveType::Sphere || type == PrimitiveType::Capsule);
    CacheKey key{static_cast<int>(type) | (coarse ? 0x100 : 0), size.x, size.y, size.z, worldUV};
    auto& cache = Cache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = Build(type, size, worldUV, coarse);
    cache.emplace(key, mesh);
    return mesh;
}

void Mesh::TrimCache() {
    std::erase_if(Cache(), [](const auto& kv) { return kv.second.use_count() == 1; });
}

bool Mesh::ParsePrimitive(std::string_view name, PrimitiveType& out) {
    static const std::pair<const char*, PrimitiveType> names[] = {
        {"box", PrimitiveType::Box},         {"cube", PrimitiveType::Box},
        {"plane", PrimitiveType::Plane},     {"quad", PrimitiveType::Plane},
        {"cylinder", PrimitiveType::Cylinder}, {"sphere", PrimitiveType::Sphere},
        {"capsule", PrimitiveType::Capsule}, {"wedge", PrimitiveType::Wedge},
        {"ramp", PrimitiveType::Wedge}};
    for (auto& [n, t] : names)
        if (name == n) {
            out = t;
            return true;
        }
    return false;
}

const char* Mesh::PrimitiveName(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Box: return "box";
        case PrimitiveType::Plane: return "plane";
        case PrimitiveType::Cylinder: return "cylinder";
        case PrimitiveType::Sphere: return "sphere";
        case PrimitiveType::Capsule: return "capsule";
        case PrimitiveType::Wedge: return "wedge";
    }
    return "box";
}

}  // namespace engine
