// FixedTouchField.cpp -- the look delta from the pressing finger, or from the mouse.
#include "player/FixedTouchField.h"

#include "platform/input/Input.h"

namespace captive {

void FixedTouchField::OnPointerDown(const engine::PointerEvent& e) {
    Pressed = true;
    PointerId = e.pointerId;
    PointerOld = e.position;
}

void FixedTouchField::OnPointerUp(const engine::PointerEvent&) { Pressed = false; }

void FixedTouchField::OnDisable() {
    Pressed = false;
    TouchDist = {};
}

void FixedTouchField::Update() {
    if (!Pressed) {
        TouchDist = {};
        return;
    }
    // The finger is found by its id, not by its place in the list: ids are reused and the list
    // is in press order, so after the joystick finger lifts and presses again the two differ.
    if (PointerId >= 0) {
        for (const engine::Touch& t : engine::Input::touches()) {
            if (t.fingerId != PointerId) continue;
            TouchDist = t.position - PointerOld;
            PointerOld = t.position;
            return;
        }
    }
    const engine::Vec2 mouse = engine::Input::mousePosition();
    TouchDist = mouse - PointerOld;
    PointerOld = mouse;
}

}  // namespace captive
