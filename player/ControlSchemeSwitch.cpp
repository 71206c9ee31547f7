// ControlSchemeSwitch.cpp -- a finger on the screen hands movement and look to the joystick and
// the look field; a key or a mouse move with no finger down hands them back. The controller reads
// one scheme or the other, so on a desktop with a touch screen the on-screen controls would
// otherwise be dead. Mouse events that the system makes up from a finger arrive while the finger
// is down, so they never switch back.
#include "player/ControlSchemeSwitch.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "player/FirstPersonController.h"
#include "player/FirstPersonController01.h"

namespace captive {

void ControlSchemeSwitch::reflect(engine::Reflector& r) { r.Field("keyHints", keyHints); }

void ControlSchemeSwitch::Start() {
    controller_ = GetComponent<FirstPersonController>();
    if (!controller_) controller01_ = GetComponent<FirstPersonController01>();
    if (!controller_ && !controller01_) engine::Log::Warning("ControlSchemeSwitch: no movement controller on " + name());
    // Until a device is used the controller's own scheme says which one the player has.
    const FirstPersonController* c = controller_.get();
    const FirstPersonController01* c01 = controller01_.get();
    ShowKeys(c ? c->useKeyboard : c01 ? c01->useKeyboard : false);
}

void ControlSchemeSwitch::ShowKeys(bool show) {
    if (keysShown_ == int(show)) return;
    keysShown_ = int(show);
    for (auto& k : keyHints)
        if (engine::GameObject* g = k.get()) g->SetActive(show);
}

void ControlSchemeSwitch::Use(bool keyboard) {
    if (FirstPersonController* c = controller_.get()) c->useKeyboard = keyboard;
    else if (FirstPersonController01* c01 = controller01_.get()) c01->useKeyboard = keyboard;
    ShowKeys(keyboard);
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
