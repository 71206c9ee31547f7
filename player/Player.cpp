// Player.cpp -- the hide toggle and the body's trigger contacts. Inside a hiding place the capsule
// is switched off, so nothing moves or pushes the body.
#include "player/Player.h"

#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "enemies/scorpionAI.h"
#include "frontend/Localization.h"
#include "interaction/Interaction.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "player/crackingSound.h"
#include "player/hideControl.h"
#include "player/playerCrouch.h"

namespace captive {

namespace {
// Switches the player between exposed and hidden, and turns trigger contacts into state on the
// hunters, the buttons and the player's own flags. Entering a "Hide" volume only records it in
// nearObject; HidePlayer then moves the body in or out. A "Hole" hides the player by contact
// alone. The hidingPlace_ reference marks the first kind of hiding and makes OnTriggerExit ignore
// exits while it is set.
constexpr float kStandHeight = 1.8f;
}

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
    // An unknown method returns false and changes nothing.
    if (method != "HidePlayer") return false;
    HidePlayer();
    return true;
}

void Player::ShowHideButton(bool show) {
    auto* inter = gameObject().GetComponentInChildren<Interaction>(true);
    if (inter && inter->hideBtn)
        inter->hideBtn->SetActive(show);
    else
        engine::Log::Warning("Player: no hide button on the interaction controller");
}

void Player::ShowCrouchButton(bool show) {
    auto* crouch = gameManager ? gameManager->GetComponent<playerCrouch>() : nullptr;
    if (crouch && crouch->crouchBtn)
        crouch->crouchBtn->gameObject().SetActive(show);
    else
        engine::Log::Warning("Player: no crouch button on the game manager");
}

void Player::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject& volume = other.gameObject();
    EnemyAI* enemy = Enemy ? Enemy->GetComponent<EnemyAI>() : nullptr;
    if (volume.CompareTag("Enemy")) {
        auto* eye = volume.GetComponent<EnemyEye>();
        // Contact alone is not sight: the eye must also report the player in front.
        if (eye && eye->playerInFront && enemy) {
            enemy->seePlayer = true;
            // Each qualifying entry restarts the memory at its full length. HidePlayer reads this
            // timer to decide whether the player was seen going in.
            enemy->seeTimer = EnemyAI::kSeeMemory;
        }
    } else if (volume.CompareTag("Hide")) {
        nearObject = &volume;
        // Both references name the volume entered last, so with overlapping places the newest one
        // is used.
        hiddenObject = &volume;
        ShowHideButton(true);
    } else if (volume.CompareTag("Hole")) {
        // A zero timer ends the sighting as HidePlayer judges it, even if seePlayer is still true.
        if (enemy) enemy->seeTimer = 0;
        hiddenFromEnemy = true;
        // Set without hidingPlace_, so leaving the hole is still handled by OnTriggerExit and
        // undoes these flags.
        isHiding = true;
        ShowCrouchButton(false);
    } else if (volume.CompareTag("CrackingPoint")) {
        engine::Log::Info("touched");
        if (auto* point = volume.GetComponent<crackingSound>())
            point->playCracking();
        else
            engine::Log::Warning("Player: cracking point \"" + volume.name + "\" has no crackingSound");
    } else if (volume.CompareTag("ScorpionSight")) {
        engine::Log::Info("Scorpion Saw You!");
        if (auto* s = Scorpion ? Scorpion->GetComponent<scorpionAI>() : nullptr) s->ChangeState("chasing");
    }
}

void Player::OnTriggerExit(engine::Collider& other) {
    // While hidden the body cannot move: these exits are the capsule going off, and the body has left
    // none of the volumes (the place in reach, another one beside it, the scorpion's sight).
    if (hidingPlace_) return;
    engine::GameObject& volume = other.gameObject();
    if (volume.CompareTag("Hide")) {
        nearObject.reset();
        hiddenObject.reset();
        ShowHideButton(false);
    } else if (volume.CompareTag("Hole")) {
        hiddenFromEnemy = false;
        isHiding = false;
        ShowCrouchButton(true);
    } else if (volume.CompareTag("ScorpionSight")) {
        engine::Log::Info("Scorpion Lost You!");
        if (auto* s = Scorpion ? Scorpion->GetComponent<scorpionAI>() : nullptr) s->ChangeState("idle");
    }
}

// Toggles on isHiding. Going in fails with a warning, before any state changes, unless nearObject
// has a hideControl. The enemy's sight is judged at that moment: seePlayer true with seeTimer at 2
// leaves hiddenFromEnemy false, while a timer of 0 makes it true. Coming out always clears it.
void Player::HidePlayer() {
    EnemyAI* enemy = Enemy ? Enemy->GetComponent<EnemyAI>() : nullptr;
    auto* capsule = GetComponent<engine::CharacterController>();
    if (!isHiding) {
        hideControl* place = nearObject ? nearObject->GetComponent<hideControl>() : nullptr;
        if (!place) {
            engine::Log::Warning("Player: no hiding place in reach");
            return;
        }
        // Decided now, once: a player seen going in stays seen for as long as he is inside.
        hiddenFromEnemy = !enemy || !enemy->seePlayer || enemy->seeTimer <= 0;
        if (enemy) enemy->playerHiding = true;
        // Must be set before the capsule goes off, since OnTriggerExit relies on it to keep
        // nearObject and the scorpion's state intact.
        hidingPlace_ = &place->gameObject();
        // Off before the body is placed, so the controller does not act on the move into the
        // hiding spot.
        if (capsule) capsule->SetEnabled(false);
        if (place->hidePos) transform().SetPosition(place->hidePos->position());
        if (capsule) capsule->height = 0;
        if (hideBtnText) hideBtnText->SetText(LocalizedText("UiUnhide", "Unhide"));
        isHiding = true;
    } else {
        hiddenFromEnemy = false;
        if (enemy) enemy->playerHiding = false;
        // The volume in reach wins; the remembered place serves when nearObject is empty.
        engine::GameObject* placeObj = nearObject ? nearObject.get() : hidingPlace_.get();
        hideControl* place = placeObj ? placeObj->GetComponent<hideControl>() : nullptr;
        // From here exits count again, so walking away from the place clears nearObject and its
        // button.
        hidingPlace_.reset();
        if (place && place->unhidePos) transform().SetPosition(place->unhidePos->position());
        if (capsule) {
            // Enabled only after the body is at unhidePos, so the capsule comes back at the exit
            // point and not inside the hiding place.
            capsule->SetEnabled(true);
            capsule->height = kStandHeight;
        }
        if (hideBtnText) hideBtnText->SetText(LocalizedText("UiHide", "Hide"));
        isHiding = false;
    }
}

// Drops all hiding state without the toggle's move: the body's position and the capsule's enabled
// state stay as they are, left to the caller. Does nothing when the player is not hidden, which
// keeps a nearby place in nearObject usable.
void Player::ClearHiding() {
    // Either mark is enough, because a hole sets isHiding but leaves hidingPlace_ empty.
    if (!isHiding && !hidingPlace_) return;
    if (auto* enemy = Enemy ? Enemy->GetComponent<EnemyAI>() : nullptr) enemy->playerHiding = false;
    hiddenFromEnemy = false;
    isHiding = false;
    hidingPlace_.reset();
    nearObject.reset();
    hiddenObject.reset();
    // Undoes the zero height HidePlayer set on the way in.
    if (auto* capsule = GetComponent<engine::CharacterController>()) capsule->height = kStandHeight;
    if (hideBtnText) hideBtnText->SetText(LocalizedText("UiHide", "Hide"));
}

}  // namespace captive
