// Vectors.cpp -- squared distances, so the checks cost no square root.
#include "kit/utils/Vectors.h"

#include "platform/core/Object.h"

namespace BrennoUtils::TwoDimesional {

using engine::Vec2;
using engine::Vec3;

// Everything here works on the difference of two positions. No time enters the velocity functions,
// which return plain or squared distances.
float Vectors::GetSquaredVelocity(Vec3 basePos, Vec3 finalPos) { return (finalPos - basePos).SqrLength(); }
float Vectors::GetVelocity(Vec3 basePos, Vec3 finalPos) { return (finalPos - basePos).Length(); }
float Vectors::GetNormalizedVelocity(Vec3 basePos, Vec3 finalPos) { return (finalPos - basePos).Normalized().Length(); }

bool Vectors::HasReached(Vec2 currentPos, Vec2 targetPos, float reachedGap) {
    // An offset of (3, 4) with gap 5 compares 25 < 25 and fails; a gap of 0 is never reached.
    return (currentPos - targetPos).SqrLength() < reachedGap * reachedGap;
}

bool Vectors::HasReached(const engine::Transform& currentPos, Vec2 targetPos, float reachedGap) {
    const Vec3 p = currentPos.position();
    // Borrowing p.z makes the z difference 0, so only x and y count.
    return (p - Vec3{targetPos.x, targetPos.y, p.z}).SqrLength() < reachedGap * reachedGap;
}

bool Vectors::HasReached(const engine::Transform& currentPos, const engine::Transform& targetPos, float reachedGap) {
    // Depth counts here, unlike in the overload with a flat target.
    return (currentPos.position() - targetPos.position()).SqrLength() < reachedGap * reachedGap;
}

}  // namespace BrennoUtils::TwoDimesional
