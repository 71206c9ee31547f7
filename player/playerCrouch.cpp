// playerCrouch.cpp -- switching the body between its standing and crouched capsule, speeds and volume.
#include "player/playerCrouch.h"

#include "player/PadActions.h"

#include "game/startDay.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "player/FirstPersonController.h"

namespace captive {

// Toggles the body between standing and crouched on a key press, a "Crouch" message or a direct
// call. Crouch applies the capsule height, button sprite, walking speeds, animation rate and
// volume together, then stores the new posture. The speeds come from the startDay on this
// component's own object, the rest of the body from the object in player. A part that is not found
// is skipped and the others still change.
void playerCrouch::reflect(engine::Reflector& r) {
    r.Field("playerCrouching", playerCrouching);
    r.Field("crouchBtn", crouchBtn);
    r.Field("player", player);
    r.Field("standImg", standImg);
    r.Field("crouchImg", crouchImg);
}

void playerCrouch::Start() {
    speedController = GetComponent<startDay>();
    if (!speedController) engine::Log::Warning("playerCrouch on \"" + gameObject().name + "\": no startDay beside it");
    if (!player) engine::Log::Warning("playerCrouch on \"" + gameObject().name + "\": no player set");
}

void playerCrouch::Update() {
    // The key does only what the button can: a hole hides the button, and the player must not stand up in it.
    if (pad::CrouchDown() && (!crouchBtn || crouchBtn->gameObject().activeSelf())) Crouch();
}

bool playerCrouch::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "Crouch") return false;
    // Unlike the key in Update, a message is not held back by a hidden button.
    Crouch();
    return true;
}

// This is a toggle, so a caller who needs a certain posture must check playerCrouching first: a
// second call undoes the first.
void playerCrouch::Crouch() {
    const bool crouching = !playerCrouching;
    engine::GameObject* body = player.get();
    if (body)
        if (auto* capsule = body->GetComponent<engine::CharacterController>())
            capsule->height = crouching ? 0.0f : kStandHeight;
    if (auto* btn = crouchBtn.get())
        if (auto* img = btn->GetComponent<engine::UIImage>()) img->SetSprite(crouching ? crouchImg : standImg);
    if (body) {
        if (auto* fpc = body->GetComponent<FirstPersonController>())
            if (auto* sd = speedController.get()) {
                // The speeds are read at the moment of the switch, so values changed later in
                // startDay reach the controller only at the next toggle.
                fpc->forwardSpeed = crouching ? sd->forwardSpeedCrouch : sd->forwardSpeedStand;
                fpc->backwardSpeed = crouching ? sd->backwardSpeedCrouch : sd->backwardSpeedStand;
                fpc->sideSpeed = crouching ? sd->sideSpeedCrouch : sd->sideSpeedStand;
            }
        // Standing up sets the animation rate and volume to 1.0 instead of restoring saved values,
        // so anything set elsewhere is overwritten.
        if (auto* anim = body->GetComponent<engine::Animator>()) anim->speed = crouching ? kCrouchAnimSpeed : 1.0f;
        if (auto* audio = body->GetComponent<engine::AudioSource>()) audio->volume = crouching ? kCrouchVolume : 1.0f;
    }
    playerCrouching = crouching;
}

}  // namespace captive
