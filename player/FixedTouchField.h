// FixedTouchField.h -- the full-screen look area: turns a drag into a per-frame look delta in
// screen pixels. Needs a raycast-target graphic on its object to take pointer presses.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/IPointerHandler.h"

namespace captive {

class FixedTouchField final : public engine::Component, public engine::IPointerHandler {
    ENGINE_COMPONENT(FixedTouchField)
public:
    engine::Vec2 TouchDist{};
    engine::Vec2 PointerOld{};
    int PointerId = 0;
    bool Pressed = false;

    void Update() override;
    // Hidden while pressed (the capture hides the controls): the up never arrives, so this is
    // the release, and the last delta does not keep turning the view.
    void OnDisable() override;
    uint32_t pointerEvents() const override { return engine::kPointerDown | engine::kPointerUp; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;
};

}  // namespace captive
