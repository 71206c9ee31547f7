// UIJoystick.h -- the on-screen joystick: a fixed ring with a knob dragged inside it.
#pragma once

#include "platform/core/Reflect.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIElement.h"

namespace engine {

class UIRect;

enum class JoystickAxes { Both, Horizontal, Vertical };
template <> struct EnumNames<JoystickAxes> { static constexpr const char* names[] = {"Both", "Horizontal", "Vertical"}; };

// On the ring object (its UIRect is the ring). The finger's travel from the ring's centre, in
// canvas units (screen pixels divided by the canvas scale), over the ring's radius gives the
// input; the knob follows up to handleRange radii.
class UIJoystick : public UIElement, public IPointerHandler {
    ENGINE_COMPONENT(UIJoystick)
public:
    Ref<UIRect> handle;     // the knob, a child of the ring
    float handleRange = 1;  // knob travel in ring radii
    float deadZone = 0;     // input magnitudes at or below it read 0
    JoystickAxes axes = JoystickAxes::Both;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vec2 Direction() const { return input_; }
    bool held() const { return pointerId_ != kNoPointer; }
    // Zero input and the knob centred; a finger still down is ignored until it lifts and presses again.
    void Reset();

    uint32_t pointerEvents() const override { return kPointerDown | kPointerUp | kBeginDrag | kDrag | kEndDrag; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;
    void OnDisable() override;
    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kNoHooks; }

private:
    static constexpr int kNoPointer = -1000;
    void Follow(const PointerEvent& e);
    void PlaceHandle();
    Vec2 input_{};
    int pointerId_ = kNoPointer;
    bool ignoring_ = false;  // reset while held: wait for the finger to lift
};

}  // namespace engine
