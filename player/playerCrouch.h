// playerCrouch.h -- the crouch toggle (key C and the on-screen button): a smaller, slower, quieter body.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace engine {
class UIButton;
}

namespace captive {

class startDay;

class playerCrouch final : public engine::Component {
    ENGINE_COMPONENT(playerCrouch)
public:
    bool playerCrouching = false;
    engine::Ref<engine::UIButton> crouchBtn;
    engine::Ref<engine::GameObject> player;
    // Sprite names for the button's image.
    std::string standImg;
    std::string crouchImg;
    engine::Ref<startDay> speedController;

    static constexpr float kStandHeight = 1.8f;
    static constexpr float kCrouchAnimSpeed = 0.5f;
    static constexpr float kCrouchVolume = 0.75f;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Also called by the enemy's and the scorpion's catch to stand the player up.
    void Crouch();
};

}  // namespace captive
