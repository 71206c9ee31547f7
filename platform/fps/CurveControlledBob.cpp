// CurveControlledBob.cpp -- the distance-driven head bob.
#include "platform/fps/CurveControlledBob.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace engine {

// Offsets a camera's rest position by a looping curve that advances with distance travelled. Setup
// comes first: it stores the rest position, the interval and the curve's end time. DoHeadBob then
// samples the curve at two phases, one for x and one for y, and moves both on for the next call.
Curve CurveControlledBob::DefaultCurve() {
    Curve c = Curve::Smooth({{0, 0}, {0.5f, 1}, {1, 0}, {1.5f, -1}, {2, 0}});
    c.preWrap = c.postWrap = CurveWrap::Loop;
    return c;
}

void CurveControlledBob::Setup(const Transform& camera, float bobBaseInterval) {
    // Written as a negated comparison so NaN is caught too; DoHeadBob divides by this value.
    if (!(bobBaseInterval > 0) || !std::isfinite(bobBaseInterval)) {
        Log::Warning("CurveControlledBob: the bob interval must be above 0; using 1");
        bobBaseInterval = 1;
    }
    bobBaseInterval_ = bobBaseInterval;
    original_ = camera.localPosition();
    time_ = Bobcurve.empty() ? 0.0f : Bobcurve.endTime();
    cyclePositionX_ = cyclePositionY_ = 0;
}

Vec3 CurveControlledBob::DoHeadBob(float speed) {
    if (!std::isfinite(speed)) speed = 0;
    // Sampled before the phases advance, so the first call after Setup reads the curve at 0, which
    // is the rest position with the default curve.
    const float x = original_.x + Bobcurve.Evaluate(cyclePositionX_) * HorizontalBobRange;
    const float y = original_.y + Bobcurve.Evaluate(cyclePositionY_) * VerticalBobRange;
    const float step = speed * Time::deltaTime() / bobBaseInterval_;
    cyclePositionX_ += step;
    cyclePositionY_ += step * VerticalToHorizontalRatio;
    if (time_ > 0) {
        // fmod keeps the overshoot, so the motion doesn't jump: with an end time of 2, a phase of
        // 2.3 continues at 0.3.
        if (cyclePositionX_ > time_) cyclePositionX_ = std::fmod(cyclePositionX_, time_);
        if (cyclePositionY_ > time_) cyclePositionY_ = std::fmod(cyclePositionY_, time_);
    } else {
        cyclePositionX_ = cyclePositionY_ = 0;
    }
    return {x, y, original_.z};
}

void CurveControlledBob::reflect(Reflector& r) {
    r.Field("HorizontalBobRange", HorizontalBobRange);
    r.Field("VerticalBobRange", VerticalBobRange);
    r.Field("Bobcurve", Bobcurve);
    r.Field("VerticalToHorizontalRatio", VerticalToHorizontalRatio);
}

}  // namespace engine
