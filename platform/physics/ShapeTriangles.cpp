// ShapeTriangles.cpp -- triangle approximations of boxes, spheres and capsules.
#include "platform/physics/ShapeTriangles.h"

namespace engine::shapes {

namespace {
// Appends triangle approximations to shared vertex and index vectors, so several shapes can build
// up in one mesh. Each Append function places its vertices, lists its triangles, then has
// OrientOutward turn the inward-facing ones around. "Outward" is measured from the nearest point
// of an inner segment: a single point for a box, the core axis for a capsule. A segment shorter
// than about 1e-6 counts as its first end, which avoids dividing by zero.
Vec3 ClosestOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float len2 = ab.SqrLength();
    if (len2 < 1e-12f) return a;
    float t = Clamp01(Dot(p - a, ab) / len2);
    return a + ab * t;
}
}  // namespace

// Swapping two corners reverses the face normal. With the origin inside, (0,0,1), (0,1,1), (1,0,1)
// has normal (0,0,-1) against an outward z of 1, so the dot product is -1 and the last two indices
// swap. The test needs a shape that is convex around the inner segment. Triangles before firstTri
// belong to earlier shapes and are left alone.
void OrientOutward(const std::vector<Vec3>& verts, std::vector<int>& tris, size_t firstTri, Vec3 insideA,
                   Vec3 insideB) {
    for (size_t t = firstTri; t + 2 < tris.size(); t += 3) {
        Vec3 a = verts[static_cast<size_t>(tris[t])], b = verts[static_cast<size_t>(tris[t + 1])],
             c = verts[static_cast<size_t>(tris[t + 2])];
        Vec3 centroid = (a + b + c) / 3.0f;
        Vec3 out = centroid - ClosestOnSegment(centroid, insideA, insideB);
        if (Dot(Cross(b - a, c - a), out) < 0) std::swap(tris[t + 1], tris[t + 2]);
    }
}

void AppendBox(const Mat4& m, Vec3 center, Vec3 size, std::vector<Vec3>& verts, std::vector<int>& tris) {
    // Indices are offset by the vertices already present: if 8 exist, this box's corners are
    // numbered 8 to 15.
    const int base = static_cast<int>(verts.size());
    const Vec3 h = size * 0.5f;
    // For example, i = 5 (binary 101) gives the corner at +x, -y, +z.
    for (int i = 0; i < 8; ++i)
        verts.push_back(m.MultiplyPoint3x4({center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                                            center.z + ((i & 4) ? h.z : -h.z)}));
    // Corner bit 0 is +x, bit 1 +y, bit 2 +z; each face as two triangles.
    static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                    {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    const size_t first = tris.size();
    for (auto& f : faces) {
        tris.insert(tris.end(), {base + f[0], base + f[1], base + f[2], base + f[0], base + f[2], base + f[3]});
    }
    Vec3 c = m.MultiplyPoint3x4(center);
    // Runs on the transformed corners because a matrix that mirrors, such as one with a negative
    // scale on one axis, reverses the winding of every face.
    OrientOutward(verts, tris, first, c, c);
}

void AppendCapsule(Vec3 center, Vec3 axis, float halfHeight, float radius, std::vector<Vec3>& verts,
                   std::vector<int>& tris, int segments) {
    if (segments < 3) segments = 3;
    // Two directions perpendicular to the axis.
    Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3::Up() : Vec3::Right();
    // A near-vertical axis would make the cross product with Up almost vanish, hence the switch to
    // Right. `axis` must have unit length: w is not normalised, and a longer axis would stretch
    // the rings.
    Vec3 u = Cross(axis, ref).Normalized();
    Vec3 w = Cross(axis, u);
    // Profile from the bottom pole to the top pole: (offset along the axis, ring radius).
    const float s45 = 0.70710678f;
    struct P { float along, r; };
    // halfHeight covers the cylindrical part only. With halfHeight 1 and radius 0.5 the offsets
    // run -1.5, -1.354, -1, 1, 1.354, 1.5.
    std::vector<P> profile = {{-halfHeight - radius, 0}, {-halfHeight - radius * s45, radius * s45},
                              {-halfHeight, radius}};
    // At zero height the two equator rings would coincide and give triangles without area, so one
    // is left out and the result is a sphere. With 8 segments that is 2 poles and 3 rings: 26
    // vertices and 48 triangles.
    if (halfHeight > 1e-5f) profile.push_back({halfHeight, radius});
    profile.push_back({halfHeight + radius * s45, radius * s45});
    profile.push_back({halfHeight + radius, 0});

    const size_t first = tris.size();
    std::vector<int> ringStart;
    for (const P& p : profile) {
        ringStart.push_back(static_cast<int>(verts.size()));
        Vec3 c = center + axis * p.along;
        // A pole is one shared vertex instead of a ring, so ringStart must be used to find each
        // profile entry; the entries differ in size.
        if (p.r <= 0) {
            verts.push_back(c);
            continue;
        }
        for (int i = 0; i < segments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
            verts.push_back(c + (u * std::cos(a) + w * std::sin(a)) * p.r);
        }
    }
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        bool poleA = profile[k].r <= 0, poleB = profile[k + 1].r <= 0;
        int a0 = ringStart[k], b0 = ringStart[k + 1];
        for (int i = 0; i < segments; ++i) {
            // Wraps the last segment back to the first: with 8 segments, i = 7 joins vertex 0 and
            // closes the ring.
            int j = (i + 1) % segments;
            if (poleA) {
                tris.insert(tris.end(), {a0, b0 + i, b0 + j});
            } else if (poleB) {
                tris.insert(tris.end(), {a0 + i, a0 + j, b0});
            } else {
                tris.insert(tris.end(), {a0 + i, a0 + j, b0 + j, a0 + i, b0 + j, b0 + i});
            }
        }
    }
    // Measuring from the core axis makes the outward direction on the cylinder wall close to
    // radial. At zero halfHeight both ends fall on the centre, which suits a sphere.
    OrientOutward(verts, tris, first, center - axis * halfHeight, center + axis * halfHeight);
}

}  // namespace engine::shapes
