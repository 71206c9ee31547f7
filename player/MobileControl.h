// MobileControl.h -- copies the on-screen joystick and the look field into the movement
// controller on the same object every frame.
#pragma once

#include "platform/core/Object.h"

namespace engine {
class UIJoystick;
}

namespace captive {

class FixedTouchField;
class FirstPersonController;
class FirstPersonController01;

class MobileControl final : public engine::Component {
    ENGINE_COMPONENT(MobileControl)
public:
    engine::Ref<engine::UIJoystick> MoveJoystick;
    engine::Ref<FixedTouchField> Touchfield;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    engine::Ref<FirstPersonController> controller_;
    engine::Ref<FirstPersonController01> controller01_;
};

}  // namespace captive
