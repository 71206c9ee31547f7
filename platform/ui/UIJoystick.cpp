// UIJoystick.cpp -- finger travel to axis values, dead zone, knob placement and reset.
#include "platform/ui/UIJoystick.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace engine {

// Turns one finger's position over the ring into an input vector no longer than 1, and places the
// knob to match. A press claims the pointer, and other pointers are ignored until it lifts. Input
// comes from the absolute position, not from summed deltas, so a skipped move leaves no drift.
// Release, disable and Reset zero the input, but Reset keeps the pointer claimed and ignored, so a
// finger still down cannot move the knob again.
void UIJoystick::Follow(const PointerEvent& e) {
    UIRect* ring = GetComponent<UIRect>();
    if (!ring) return;
    Vec2 local;
    if (!ring->ScreenToLocal(e.position, local)) return;
    Rect r = ring->rect();
    Vec2 center{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    Vec2 radius{r.width * 0.5f, r.height * 0.5f};
    if (radius.x <= 0 || radius.y <= 0) return;
    // Local units are canvas units: the screen travel divided by the canvas scale.
    Vec2 v{(local.x - center.x) / radius.x, (local.y - center.y) / radius.y};
    // Done before the length is taken, so travel on the locked axis cannot weaken the other: (1,
    // 1) locked to horizontal reads 1, not 0.71.
    if (axes == JoystickAxes::Horizontal) v.y = 0;
    if (axes == JoystickAxes::Vertical) v.x = 0;
    float m = v.Length();
    if (m > 1) v = v / m, m = 1;
    // A cut without rescaling: with a dead zone of 0.2, a magnitude of 0.2 reads 0 and 0.21 stays
    // 0.21.
    if (m <= deadZone) v = {};
    input_ = v;
    PlaceHandle();
}

void UIJoystick::PlaceHandle() {
    UIRect* ring = GetComponent<UIRect>();
    UIRect* h = handle.get();
    if (!ring || !h) return;
    Rect r = ring->rect();
    // In a ring 200 wide with handleRange 1, an input of 0.5 puts the knob 50 units out.
    h->SetAnchoredPosition({input_.x * r.width * 0.5f * handleRange, input_.y * r.height * 0.5f * handleRange});
}

void UIJoystick::OnPointerDown(const PointerEvent& e) {
    if (pointerId_ != kNoPointer) return;  // one finger drives it
    pointerId_ = e.pointerId;
    ignoring_ = false;
    Follow(e);
}

void UIJoystick::OnDrag(const PointerEvent& e) {
    if (e.pointerId != pointerId_ || ignoring_) return;
    Follow(e);
}

void UIJoystick::OnPointerUp(const PointerEvent& e) {
    if (e.pointerId != pointerId_) return;
    pointerId_ = kNoPointer;
    ignoring_ = false;
    input_ = {};
    PlaceHandle();
}

void UIJoystick::Reset() {
    input_ = {};
    if (pointerId_ != kNoPointer) ignoring_ = true;
    PlaceHandle();
}

void UIJoystick::OnDisable() {
    UIElement::OnDisable();
    pointerId_ = kNoPointer;
    ignoring_ = false;
    input_ = {};
    PlaceHandle();
}

void UIJoystick::reflect(Reflector& r) {
    r.Field("handle", handle);
    r.Field("handleRange", handleRange);
    r.Field("deadZone", deadZone);
    r.Field("axes", axes);
}

}  // namespace engine
