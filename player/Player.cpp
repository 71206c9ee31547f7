// Player.cpp -- the hide toggle: the capsule is switched off inside, so nothing moves or pushes it.
#include "player/Player.h"

#include "enemies/EnemyAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UIText.h"
#include "player/crackingSound.h"
#include "player/hideControl.h"

namespace captive {

void Player::reflect(engine::Reflector& r) {
    r.Field("Enemy", Enemy);
    r.Field("Scorpion", Scorpion);
    r.Field("hiddenFromEnemy", hiddenFromEnemy);
    r.Field("isHiding", isHiding);
    r.Field("nearObject", nearObject);
    r.Field("gameManager", gameManager);
    r.Field("hiddenObject", hiddenObject);
    r.Field("hideBtnText", hideBtnText);
}

bool Player::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "HidePlayer") return false;
    HidePlayer();
    return true;
}

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& volume = other.gameObject();
    if (volume.CompareTag("CrackingPoint")) {
        engine::Log::Info("touched");
        if (auto* point = volume.GetComponent<crackingSound>())
            point->playCracking();
        else
            engine::Log::Warning("Player: cracking point \"" + volume.name + "\" has no crackingSound");
    }
}

void Player::HidePlayer() {
    EnemyAI* enemy = Enemy ? Enemy->GetComponent<EnemyAI>() : nullptr;
    auto* capsule = GetComponent<engine::CharacterController>();
    hideControl* place = nearObject ? nearObject->GetComponent<hideControl>() : nullptr;
    if (!isHiding) {
        if (!place) {
            engine::Log::Warning("Player: no hiding place in reach");
            return;
        }
        hiddenFromEnemy = !enemy || !enemy->seePlayer || enemy->seeTimer <= 0;
        if (enemy) enemy->playerHiding = true;
        if (capsule) capsule->SetEnabled(false);
        if (place->hidePos) transform().SetPosition(place->hidePos->position());
        if (capsule) capsule->height = 0;
        if (hideBtnText) hideBtnText->SetText("Unhide");
        isHiding = true;
    } else {
        hiddenFromEnemy = false;
        if (enemy) enemy->playerHiding = false;
        if (place && place->unhidePos) transform().SetPosition(place->unhidePos->position());
        if (capsule) {
            capsule->SetEnabled(true);
            capsule->height = 1.8f;
        }
        if (hideBtnText) hideBtnText->SetText("Hide");
        isHiding = false;
    }
}

}  // namespace captive
