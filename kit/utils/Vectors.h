// Vectors.h -- distance tests and mirroring for flat (2D) scenes.
#pragma once

#include "platform/core/Math.h"

namespace engine {
class Transform;
}

namespace BrennoUtils::TwoDimesional {

class Vectors {
public:
    static float GetSquaredVelocity(engine::Vec3 basePos, engine::Vec3 finalPos);
    static float GetVelocity(engine::Vec3 basePos, engine::Vec3 finalPos);
    // 1 for distinct points, 0 for equal ones.
    static float GetNormalizedVelocity(engine::Vec3 basePos, engine::Vec3 finalPos);
    // Strictly closer than reachedGap.
    static bool HasReached(engine::Vec2 currentPos, engine::Vec2 targetPos, float reachedGap);
    // The node's world position against the target at the node's own depth.
    static bool HasReached(const engine::Transform& currentPos, engine::Vec2 targetPos, float reachedGap);
    static bool HasReached(const engine::Transform& currentPos, const engine::Transform& targetPos, float reachedGap);
    static engine::Vec3 Flip2D(engine::Vec3 currentScale) { return {-currentScale.x, currentScale.y, currentScale.z}; }
};

}  // namespace BrennoUtils::TwoDimesional
