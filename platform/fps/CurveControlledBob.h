// CurveControlledBob.h -- camera head bob: a looping curve advanced by distance travelled.
#pragma once

#include "platform/anim/Curve.h"
#include "platform/core/Math.h"

namespace engine {

class Transform;
class Reflector;

class CurveControlledBob {
public:
    float HorizontalBobRange = 0.33f;
    float VerticalBobRange = 0.33f;
    // One bob cycle: up, down, and back, over two units of "distance"; wraps around.
    Curve Bobcurve = DefaultCurve();
    float VerticalToHorizontalRatio = 1.0f;

    // Takes the camera's local position as the rest position; `bobBaseInterval` is the
    // distance (speed x seconds) of one step.
    void Setup(const Transform& camera, float bobBaseInterval);
    // The camera's bobbed local position for this step at `speed` (rest z is kept).
    // Advances by speed x Time::deltaTime() / interval.
    Vec3 DoHeadBob(float speed);

    Vec3 originalCameraPosition() const { return original_; }
    static Curve DefaultCurve();
    void reflect(Reflector& r);

private:
    float cyclePositionX_ = 0, cyclePositionY_ = 0;
    float bobBaseInterval_ = 1;
    Vec3 original_{};
    float time_ = 2;  // the curve's last key time
};

}  // namespace engine
