// ShapeTriangles.h -- world-space triangle and wireframe approximations of collider shapes,
// for the navigation geometry and the debug overlay.
#pragma once

#include <vector>

#include "platform/core/Math.h"

namespace engine::shapes {

// Appends a box (12 triangles) given by its local centre and size under `localToWorld`.
void AppendBox(const Mat4& localToWorld, Vec3 center, Vec3 size, std::vector<Vec3>& verts, std::vector<int>& tris);
// Appends a capsule around the segment centre +- axis * halfHeight (halfHeight 0: a sphere),
// as a lathe of `segments` sides. `axis` must be unit length.
void AppendCapsule(Vec3 center, Vec3 axis, float halfHeight, float radius, std::vector<Vec3>& verts,
                   std::vector<int>& tris, int segments = 8);
// Turns every triangle appended from `firstTri` on so that cross(b - a, c - a) points away
// from `inside` (a point inside the convex solid those triangles bound).
void OrientOutward(const std::vector<Vec3>& verts, std::vector<int>& tris, size_t firstTri, Vec3 insideA,
                   Vec3 insideB);

}  // namespace engine::shapes
