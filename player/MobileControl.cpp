// MobileControl.cpp -- joystick to RunAxis, look field to the mouse-look vector.
#include "player/MobileControl.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIJoystick.h"
#include "player/FirstPersonController.h"
#include "player/FirstPersonController01.h"
#include "player/FixedTouchField.h"

namespace captive {

namespace {
// Copies the stick's axes and the touch field's drag into whichever movement controller Start
// found on this object. Update does nothing until Start has filled one of the two references. A
// missing stick or field writes zero, so no old movement or turn persists in the controller.
template <class C>
void Feed(C& c, const engine::UIJoystick* stick, const FixedTouchField* field) {
    c.RunAxis = stick ? engine::Vec2{stick->Horizontal(), stick->Vertical()} : engine::Vec2{};
    c.mouseLook.lookAxis = field ? field->TouchDist : engine::Vec2{};
}
}  // namespace

void MobileControl::reflect(engine::Reflector& r) {
    r.Field("MoveJoystick", MoveJoystick);
    r.Field("Touchfield", Touchfield);
}

void MobileControl::Start() {
    controller_ = GetComponent<FirstPersonController>();
    // The second type is looked up only when the first is absent, so Start fills at most one
    // reference.
    if (!controller_) controller01_ = GetComponent<FirstPersonController01>();
    if (!controller_ && !controller01_) engine::Log::Warning("MobileControl: no movement controller on " + name());
}

void MobileControl::Update() {
    if (FirstPersonController* c = controller_.get())
        Feed(*c, MoveJoystick.get(), Touchfield.get());
    else if (FirstPersonController01* c01 = controller01_.get())
        Feed(*c01, MoveJoystick.get(), Touchfield.get());
}

}  // namespace captive
