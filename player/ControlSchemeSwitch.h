// ControlSchemeSwitch.h -- lets one scene play by keyboard and mouse or by the touch controls:
// the movement controller's useKeyboard follows the device the player used last.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class FirstPersonController;
class FirstPersonController01;

class ControlSchemeSwitch final : public engine::Component {
    ENGINE_COMPONENT(ControlSchemeSwitch)
public:
    void reflect(engine::Reflector&) override {}
    void Start() override;
    void Update() override;

private:
    void Use(bool keyboard);
    engine::Ref<FirstPersonController> controller_;
    engine::Ref<FirstPersonController01> controller01_;
};

}  // namespace captive
