// DetectTouchMovement.cpp -- each finger's earlier position is its position minus its movement.
#include "kit/ui/DetectTouchMovement.h"

#include <cmath>

#include "platform/input/Input.h"

namespace BrennoUtils::MobileTouch {

using engine::Vec2;

// Derives pinch and turn from two touches and leaves the results in static fields, which each
// Calculate call clears first. It rebuilds both earlier positions, compares the distances between
// the fingers for the zoom, and compares the angles through Angle and DeltaAngle for the turn.
// Readers must call Calculate first; without exactly two touches, at least one of them moving, the
// results stay zero.
float DetectTouchMovement::Angle(Vec2 pos1, Vec2 pos2) {
    const Vec2 from = pos2 - pos1;
    const float len = from.Length();
    if (len < 1e-15f) return 0;
    const float cosA = engine::Clamp(from.x / len, -1.0f, 1.0f);
    float angle = std::acos(cosA) * engine::kRad2Deg;
    if (from.y < 0) angle = 360.0f - angle;
    // A vector just below the axis rounds to 360.
    return angle >= 360.0f ? 0.0f : angle;
}

// From 350 to 10 the remainder is -340, which becomes 20; from 10 to 350 it is 340, which becomes
// -20.
float DetectTouchMovement::DeltaAngle(float current, float target) {
    float d = std::fmod(target - current, 360.0f);
    if (d < 0) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

void DetectTouchMovement::Calculate() { Calculate(engine::Input::touches()); }

void DetectTouchMovement::Calculate(const std::vector<engine::Touch>& touches) {
    pinchDistance = pinchDistanceDelta = 0;
    turnAngle = turnAngleDelta = 0;
    zoomAmount = 0;
    if (touches.size() != 2) return;
    const engine::Touch& a = touches[0];
    const engine::Touch& b = touches[1];
    if (a.phase != engine::TouchPhase::Moved && b.phase != engine::TouchPhase::Moved) return;
    const Vec2 aPrev = a.position - a.deltaPosition, bPrev = b.position - b.deltaPosition;
    pinchDistanceDelta = (a.position - b.position).Length() - (aPrev - bPrev).Length();
    // Fingers going from 100 to 120 pixels apart give a delta of 20 and a zoom of 0.1.
    if (std::fabs(pinchDistanceDelta) > minPinchDistance) {
        zoomAmount = pinchDistanceDelta * pinchRatio;
    } else {
        pinchDistance = pinchDistanceDelta = 0;
        zoomAmount = 0;
    }
    turnAngle = Angle(a.position, b.position);
    turnAngleDelta = DeltaAngle(Angle(aPrev, bPrev), turnAngle);
    if (std::fabs(turnAngleDelta) > minTurnAngle) {
        turnAngleDelta *= pinchTurnRatio;
    } else {
        turnAngle = turnAngleDelta = 0;
    }
}

}  // namespace BrennoUtils::MobileTouch
