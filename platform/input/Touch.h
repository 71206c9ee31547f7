// Touch.h -- one finger on the screen this frame.
#pragma once

#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;      // small and stable while the finger is down; the emulated mouse is 0
    Vec2 position{};       // pixels, origin bottom-left
    Vec2 deltaPosition{};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine
