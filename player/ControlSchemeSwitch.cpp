// ControlSchemeSwitch.cpp -- a finger on the screen hands movement and look to the joystick and
// the look field; a key or a mouse move with no finger down hands them back. The controller reads
// one scheme or the other, so on a desktop with a touch screen the on-screen controls would
// otherwise be dead. Mouse events that the system makes up from a finger arrive while the finger
// is down, so they never switch back.
#include "player/ControlSchemeSwitch.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "player/FirstPersonController.h"
#include "player/FirstPersonController01.h"

namespace captive {

void ControlSchemeSwitch::Start() {
    controller_ = GetComponent<FirstPersonController>();
    if (!controller_) controller01_ = GetComponent<FirstPersonController01>();
    if (!controller_ && !controller01_) engine::Log::Warning("ControlSchemeSwitch: no movement controller on " + name());
}

void ControlSchemeSwitch::Use(bool keyboard) {
    if (FirstPersonController* c = controller_.get()) c->useKeyboard = keyboard;
    else if (FirstPersonController01* c01 = controller01_.get()) c01->useKeyboard = keyboard;
}

void ControlSchemeSwitch::Update() {
    using engine::Input;
    if (Input::touchCount() > 0) {
        Use(false);
        return;
    }
    const engine::Vec2 mouse = Input::mouseDelta();
    if (Input::anyKeyDown() || mouse.x != 0 || mouse.y != 0) Use(true);
}

}  // namespace captive
