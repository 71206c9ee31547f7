// ControlSchemeSwitch.h -- lets one scene play by keyboard and mouse or by the touch controls:
// the movement controller's useKeyboard follows the device the player used last, and the key
// letters on the on-screen buttons show only while that device is the keyboard.
#pragma once

#include <vector>

#include "platform/core/Object.h"

namespace captive {

class FirstPersonController;
class FirstPersonController01;

class ControlSchemeSwitch final : public engine::Component {
    ENGINE_COMPONENT(ControlSchemeSwitch)
public:
    // The key letters (and the keys' help line): shown while the keyboard was used last.
    std::vector<engine::Ref<engine::GameObject>> keyHints;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    void Use(bool keyboard);
    void ShowKeys(bool show);
    int keysShown_ = -1;  // unknown until the first frame
    engine::Ref<FirstPersonController> controller_;
    engine::Ref<FirstPersonController01> controller01_;
};

}  // namespace captive
