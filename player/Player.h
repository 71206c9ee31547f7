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
    // The body's trigger contacts, by the volume's tag: the enemy's eyes, hiding places, holes,
    // cracking floor points and the scorpion's sight cone.
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Goes into the hiding place in reach, or comes out of it.
    void HidePlayer();
    // A new day wakes the player at his start point: whatever place he was caught in is left
    // behind, so neither the enemy nor the hide toggle keep referring to it.
    void ClearHiding();
    // The hiding place the body is inside, or null.
    engine::GameObject* hidingPlace() const { return isHiding ? hidingPlace_.get() : nullptr; }

private:
    void ShowHideButton(bool show);
    void ShowCrouchButton(bool show);
    // The place the body is inside; the exits sent when the capsule is switched off for hiding
    // do not count as leaving.
    engine::Ref<engine::GameObject> hidingPlace_;
};

}  // namespace captive
