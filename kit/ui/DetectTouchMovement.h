// DetectTouchMovement.h -- the two-finger pinch and turn of this frame's touches.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Touch.h"

namespace BrennoUtils::MobileTouch {

class DetectTouchMovement {
public:
    static constexpr float pinchTurnRatio = 1.5707964f;  // pi / 2
    static constexpr float minTurnAngle = 0;
    static constexpr float pinchRatio = 0.005f;
    static constexpr float minPinchDistance = 0;
    static constexpr float panRatio = 1;
    static constexpr float minPanDistance = 0;

    static inline float turnAngleDelta = 0;
    static inline float turnAngle = 0;
    static inline float zoomAmount = 0;
    static inline float pinchDistanceDelta = 0;
    static inline float pinchDistance = 0;

    // Unsigned degrees from (1, 0) to pos2 - pos1, counted the other way round below the x axis:
    // in [0, 360).
    static float Angle(engine::Vec2 pos1, engine::Vec2 pos2);
    // From engine::Input's touches.
    static void Calculate();
    static void Calculate(const std::vector<engine::Touch>& touches);
    // Shortest signed difference in degrees from `current` to `target`.
    static float DeltaAngle(float current, float target);
};

}  // namespace BrennoUtils::MobileTouch
