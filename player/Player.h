// Player.h -- the player's body: hiding in hiding places and holes, read by the movement
// controller and the hunters.
#pragma once

#include "platform/core/Object.h"

namespace engine {
class UIText;
}

namespace captive {

class Player final : public engine::Component {
    ENGINE_COMPONENT(Player)
public:
    engine::Ref<engine::GameObject> Enemy;
    engine::Ref<engine::GameObject> Scorpion;
    bool hiddenFromEnemy = false;
    bool isHiding = false;
    engine::Ref<engine::GameObject> nearObject;
    engine::Ref<engine::GameObject> gameManager;
    engine::Ref<engine::GameObject> hiddenObject;
    engine::Ref<engine::UIText> hideBtnText;

    void reflect(engine::Reflector& r) override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // The body's trigger contacts; so far only the cracking floor points are dispatched.
    void OnTriggerEnter(engine::Collider& other) override;

    // Goes into the hiding place in reach, or comes out of it.
    void HidePlayer();
};

}  // namespace captive
