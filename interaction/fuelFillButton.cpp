// fuelFillButton.cpp -- held means between pointer down and up on the button.
#include "interaction/fuelFillButton.h"

#include "interaction/fuelControl.h"
#include "platform/core/Reflect.h"

namespace captive {

void fuelFillButton::reflect(engine::Reflector& r) { r.Field("tank", tank); }

void fuelFillButton::Update() {
    if (held && tank) tank->FillTank();
}

// A button hidden mid-press never sees its pointer up.
void fuelFillButton::OnDisable() { held = false; }

}  // namespace captive
