// PadActions.h -- the play keys with their gamepad buttons beside them, so a pad can do what the
// keyboard does: X uses (E), left shoulder drops (T, held), Y hides (R), right shoulder shoots
// (Q), B crouches (C). The sticks and A (jump) come through the engine's named axes and buttons.
#pragma once

#include "platform/input/Input.h"

namespace captive::pad {

inline bool UseDown() {
    return engine::Input::GetKeyDown(engine::Key::E) || engine::Input::GetGamepadButtonDown(engine::GamepadButton::X);
}
inline bool DropHeld() {
    return engine::Input::GetKey(engine::Key::T) || engine::Input::GetGamepadButton(engine::GamepadButton::LeftShoulder);
}
inline bool HideDown() {
    return engine::Input::GetKeyDown(engine::Key::R) || engine::Input::GetGamepadButtonDown(engine::GamepadButton::Y);
}
inline bool ShootDown() {
    return engine::Input::GetKeyDown(engine::Key::Q) ||
           engine::Input::GetGamepadButtonDown(engine::GamepadButton::RightShoulder);
}
inline bool CrouchDown() {
    return engine::Input::GetKeyDown(engine::Key::C) || engine::Input::GetGamepadButtonDown(engine::GamepadButton::B);
}

}  // namespace captive::pad
