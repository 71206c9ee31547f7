// NavTestGeometry.h -- triangle-soup fixtures for navigation tests and benchmarks.
#pragma once

#include <cmath>
#include <vector>

#include "platform/core/Math.h"

namespace navtest {

using engine::Vec3;

struct TriangleSoup {
    std::vector<Vec3> verts;
    std::vector<int> tris;

    // An axis-aligned box as 12 triangles (the winding of a box collider's faces).
    void AddBox(Vec3 center, Vec3 size) {
        const Vec3 h = size * 0.5f;
        const int base = static_cast<int>(verts.size());
        for (int i = 0; i < 8; ++i)
            verts.push_back({center.x + (i & 1 ? h.x : -h.x), center.y + (i & 2 ? h.y : -h.y),
                             center.z + (i & 4 ? h.z : -h.z)});
        static const int faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                         {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
        for (const auto& f : faces)
            for (int k : f) tris.push_back(base + k);
    }
    // A box turned `yawDegrees` about +Y around its centre.
    void AddTurnedBox(Vec3 center, Vec3 size, float yawDegrees) {
        const int base = static_cast<int>(verts.size());
        AddBox({0, 0, 0}, size);
        const engine::Quat q = engine::Quat::AngleAxis(yawDegrees, Vec3::Up());
        for (size_t i = static_cast<size_t>(base); i < verts.size(); ++i) verts[i] = center + q * verts[i];
    }
    // A box given by its min and max corners.
    void AddSpan(Vec3 lo, Vec3 hi) { AddBox((lo + hi) * 0.5f, hi - lo); }
};

// 20 m x 20 m floor (top at y = 0) with a wall along z = 0 from x = -10 to x = 6, leaving a
// 4 m gap at the east end: a walk from z < 0 to z > 0 on the west side goes round it.
inline TriangleSoup FloorWithWall() {
    TriangleSoup s;
    s.AddSpan({-10, -0.2f, -10}, {10, 0, 10});
    s.AddSpan({-10, 0, -0.2f}, {6, 2.5f, 0.2f});
    return s;
}

// Two 10 m x 10 m rooms side by side along z, joined by one 1.6 m doorway at x = 0 in the wall
// at z = 0. The doorway's opening spans x in [-0.8, 0.8].
inline TriangleSoup TwoRoomsWithDoorway() {
    TriangleSoup s;
    s.AddSpan({-5, -0.2f, -10}, {5, 0, 10});
    s.AddSpan({-5, 0, -0.2f}, {-0.8f, 2.5f, 0.2f});
    s.AddSpan({0.8f, 0, -0.2f}, {5, 2.5f, 0.2f});
    // Outer walls keep the rooms closed.
    s.AddSpan({-5.4f, 0, -10}, {-5, 2.5f, 10});
    s.AddSpan({5, 0, -10}, {5.4f, 2.5f, 10});
    s.AddSpan({-5, 0, -10.4f}, {5, 2.5f, -10});
    s.AddSpan({-5, 0, 10}, {5, 2.5f, 10.4f});
    return s;
}

// A compound: a 60 m x 60 m walled yard, a two-storey house with a stair ramp to its upper
// floor, and crates and pillars scattered over the yard (about 500 boxes in all).
inline TriangleSoup Compound(int props = 480) {
    TriangleSoup s;
    s.AddSpan({-30, -0.5f, -30}, {30, 0, 30});
    // Yard walls, 3 m high, with a gate gap in the south wall.
    s.AddSpan({-30.5f, 0, -30.5f}, {-30, 3, 30.5f});
    s.AddSpan({30, 0, -30.5f}, {30.5f, 3, 30.5f});
    s.AddSpan({-30, 0, 30}, {30, 3, 30.5f});
    s.AddSpan({-30, 0, -30.5f}, {-2, 3, -30});
    s.AddSpan({2, 0, -30.5f}, {30, 3, -30});
    // House: 12 m x 10 m at x in [5, 17], z in [5, 15]; door gap in its south wall.
    s.AddSpan({5, 0, 5}, {9.5f, 6, 5.3f});
    s.AddSpan({11, 0, 5}, {17, 6, 5.3f});
    s.AddSpan({5, 0, 14.7f}, {17, 6, 15});
    s.AddSpan({5, 0, 5}, {5.3f, 6, 15});
    s.AddSpan({16.7f, 0, 5}, {17, 6, 15});
    // Upper floor over the south half at 3 m; the north half is the stairwell.
    s.AddSpan({5.3f, 2.8f, 5.3f}, {16.7f, 3, 10});
    // Stair ramp (about 40 degrees) from the ground at z = 13.5 up to the floor's edge at z = 10.
    {
        const int base = static_cast<int>(s.verts.size());
        s.verts.push_back({13.5f, 0, 13.5f});
        s.verts.push_back({15.5f, 0, 13.5f});
        s.verts.push_back({15.5f, 3, 10});
        s.verts.push_back({13.5f, 3, 10});
        for (int k : {0, 1, 2, 0, 2, 3}) s.tris.push_back(base + k);
    }
    // Upstairs, a partition wall with a doorway splits the floor into east and west rooms.
    s.AddSpan({12, 3, 5.3f}, {12.2f, 5.8f, 7});
    s.AddSpan({12, 3, 8.4f}, {12.2f, 5.8f, 10});
    s.AddSpan({5, 5.8f, 5}, {17, 6.2f, 15});  // roof
    // Props on a fixed pseudo-random layout, kept off the house and the gate.
    unsigned seed = 12345u;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    int placed = 0;
    while (placed < props) {
        float x = -28 + next() * 56, z = -28 + next() * 56;
        float w = 0.4f + next() * 1.2f, d = 0.4f + next() * 1.2f, h = 0.5f + next() * 2.0f;
        if (x > 3 && x < 19 && z > 3 && z < 17) continue;
        if (std::abs(x) < 4 && z < -24) continue;
        s.AddBox({x, h * 0.5f, z}, {w, h, d});
        ++placed;
    }
    return s;
}

}  // namespace navtest
