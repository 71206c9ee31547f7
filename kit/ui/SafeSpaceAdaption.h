// SafeSpaceAdaption.h -- fits a full-screen rect's anchors to the screen's safe area, once at wake-up.
#pragma once

#include "platform/core/Reflect.h"

namespace engine {
class UIRect;
}

namespace captive {

// Not redone when the screen turns (UISafeArea follows every frame where that matters).
class SafeSpaceAdaption final : public engine::Component {
    ENGINE_COMPONENT(SafeSpaceAdaption)
public:
    engine::Rect safeArea;  // screen pixels
    engine::Vec2 minAnchor, maxAnchor;

    // The anchors for a safe area on a screen of the given size (pixels).
    static void Anchors(const engine::Rect& safe, engine::Vec2 screen, engine::Vec2& minAnchor, engine::Vec2& maxAnchor);

    void Awake() override;
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
