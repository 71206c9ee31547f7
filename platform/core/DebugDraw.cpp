// DebugDraw.cpp -- wire shapes for the debug overlay.
#include "platform/core/DebugDraw.h"

namespace engine {

void DebugDraw::AddBox(const Mat4& m, Vec3 c, Vec3 s, Color col) {
    if (!enabled_) return;
    Vec3 h = s * 0.5f;
    Vec3 p[8];
    // Bits 0, 1 and 2 of i pick the positive side on x, y and z: corner 5 (binary 101) is +x, -y,
    // +z.
    for (int i = 0; i < 8; ++i)
        p[i] = m.MultiplyPoint3x4({c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y),
                                   c.z + ((i & 4) ? h.z : -h.z)});
    // The two corners of an edge differ in one bit: four edges along x, then four along y, then
    // four along z.
    static const int e[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                 {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (auto& ed : e) lines_.push_back({p[ed[0]], p[ed[1]], col});
}

// Three rings, one around each axis, of 16 segments each, so 48 lines per call.
void DebugDraw::AddSphere(Vec3 c, float r, Color col) {
    if (!enabled_) return;
    const int n = 16;
    for (int axis = 0; axis < 3; ++axis)
        for (int i = 0; i < n; ++i) {
            float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
            auto pt = [&](float a) {
                float u = std::cos(a) * r, v = std::sin(a) * r;
                return axis == 0 ? c + Vec3{0, u, v} : axis == 1 ? c + Vec3{u, 0, v} : c + Vec3{u, v, 0};
            };
            lines_.push_back({pt(a0), pt(a1), col});
        }
}

}  // namespace engine
