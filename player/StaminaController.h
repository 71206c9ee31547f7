// StaminaController.h -- the pause menu's stamina switch; remembers the choice in "Stamina".
#pragma once

#include "platform/core/Object.h"

namespace engine {
class UIImage;
}

namespace captive {

class StaminaController final : public engine::Component {
    ENGINE_COMPONENT(StaminaController)
public:
    engine::Ref<engine::UIImage> staminaMeter01;
    engine::Ref<engine::UIImage> staminaMeter02;
    // Optional words on the switch: exactly one is shown, so the state reads without comparing shades.
    engine::Ref<engine::GameObject> onLabel;
    engine::Ref<engine::GameObject> offLabel;
    // On until the first frame reads the stored choice.
    bool _useStamina = true;

    bool UseStamina() const { return _useStamina; }

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void OnClick_StaminaToggle();
    // Both images keep their colour at full (on) or half (off) opacity, the matching word shows;
    // the choice is stored.
    void UpdateStaminaButton();
};

}  // namespace captive
