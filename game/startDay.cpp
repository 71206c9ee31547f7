// startDay.cpp -- the two steps of a day's start, six seconds of title between them.
#include "game/startDay.h"

#include <string>

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "frontend/Localization.h"
#include "game/PrefKeys.h"
#include "game/gameController.h"
#include "game/playerCaught.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIText.h"
#include "player/FirstPersonController.h"
#include "services/AnalyticsController.h"

namespace captive {

void startDay::reflect(engine::Reflector& r) {
    r.Field("controllers", controllers);
    r.Field("hideBtn", hideBtn);
    r.Field("enemy", enemy);
    r.Field("scorpion", scorpion);
    r.Field("player", player);
    r.Field("playerHeadPos", playerHeadPos);
    r.Field("playerPoint", playerPoint);
    r.Field("enemyPoint", enemyPoint);
    r.Field("scorpionPoint", scorpionPoint);
    r.Field("dayText", dayText);
    r.Field("forwardSpeedStand", forwardSpeedStand);
    r.Field("backwardSpeedStand", backwardSpeedStand);
    r.Field("sideSpeedStand", sideSpeedStand);
    r.Field("forwardSpeedCrouch", forwardSpeedCrouch);
    r.Field("backwardSpeedCrouch", backwardSpeedCrouch);
    r.Field("sideSpeedCrouch", sideSpeedCrouch);
}

// Starts day 1. A missing reference does not stop it: the loop below only logs, and startNewDay
// tests each reference again before using it.
void startDay::Start() {
    // Every reference is scene data that must be set; a missing one is named once, and its steps are skipped.
    const std::pair<const char*, bool> refs[] = {
        {"controllers", bool(controllers)}, {"hideBtn", bool(hideBtn)},           {"enemy", bool(enemy)},
        {"scorpion", bool(scorpion)},       {"player", bool(player)},             {"playerPoint", bool(playerPoint)},
        {"enemyPoint", bool(enemyPoint)},   {"scorpionPoint", bool(scorpionPoint)}, {"dayText", bool(dayText)},
    };
    for (const auto& [field, set] : refs)
        if (!set) engine::Log::Warning(std::string("startDay on \"") + gameObject().name + "\": no " + field + " set");
    StartCoroutine(startNewDay(1));
}

namespace {

// Accepts null, so both steps of startNewDay can call it without testing the player first.
void EnableCapsule(engine::GameObject* player) {
    if (!player) return;
    if (auto* cc = player->GetComponent<engine::CharacterController>()) cc->SetEnabled(true);
}

// The transform moves before the agent is enabled, so an agent that was switched off wakes at the
// new point.
void PlaceAgent(engine::GameObject& go, engine::Vec3 position) {
    go.transform().SetPosition(position);
    if (auto* agent = go.GetComponent<engine::NavMeshAgent>()) {
        agent->SetEnabled(true);
        // An agent that was already on the mesh keeps its old point unless warped.
        if (agent->isOnNavMesh()) agent->Warp(position);
    }
}

}  // namespace

engine::Sequence startDay::startNewDay(int currentDay) {
    // Step 1, at once.
    engine::Trace::Emit("day_started", {{"day", currentDay}});
    if (AnalyticsController::instance) AnalyticsController::instance->LogDay(currentDay);

    if (enemy) {
        for (auto* rb : enemy->gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) rb->SetKinematic(true);
        // The capture set "death"; left on, his controller would play the catch from any state all day.
        if (auto* a = enemy->GetComponent<engine::Animator>()) {
            a->SetEnabled(true);
            a->SetBool("death", false);
        }
    }
    if (scorpion)
        if (auto* a = scorpion->GetComponent<engine::Animator>()) {
            a->SetEnabled(true);
            a->SetBool("death", false);
        }

    FirstPersonController* fpc = player ? player->GetComponent<FirstPersonController>() : nullptr;
    if (player)
        if (auto* cam = player->GetComponentInChildren<engine::Camera>(true))
            cam->transform().SetLocalPosition(playerHeadPos);
    if (fpc) {
        fpc->SetEnabled(true);
        fpc->mouseLook.ResetTargetRotations();
        fpc->RunAxis = engine::Vec2{0, 0};
    }

    if (enemy) enemy->playerAlive = true;
    if (scorpion) scorpion->playerAlive = true;
    if (auto* caught = GetComponent<playerCaught>()) caught->deathPlayed = false;

    if (dayText) {
        // Every day's title in the stored language, the first one included (the scene's text is English).
        if (auto* title = dayText->GetComponent<engine::UIText>()) title->SetText(playerCaught::DayTitle(static_cast<float>(currentDay)));
        dayText->SetActive(true);
    }

    if (player && playerPoint) player->transform().SetPosition(playerPoint->position());
    if (enemy) {
        if (enemyPoint) PlaceAgent(enemy->gameObject(), enemyPoint->position());
        enemy->seeTimer = 0;
        enemy->state = "idle";
    }
    // A shot scorpion stays dead on every later day.
    if (scorpion && scorpion->isAlive) {
        scorpion->state = "idle";
        if (scorpionPoint) PlaceAgent(scorpion->gameObject(), scorpionPoint->position());
    }

    EnableCapsule(player.get());
    if (player)
        if (auto* wake = player->GetComponent<engine::AnimationPlayer>()) wake->Play();
    if (hideBtn) hideBtn->SetActive(false);

    co_await engine::WaitSeconds(kDayTitleSeconds);

    // Step 2, after the title.
    if (dayText) dayText->SetActive(false);
    if (engine::Prefs::GetString(PrefKeys::GameMode) == GameModes::Nightmare) {
        const int pick = engine::Random::Range(0, 5);
        const std::string line = LocalizedText(kTorchKeys[pick], kTorchLines[pick]);
        if (gameController::instance) gameController::instance->DisplayMessage(line, 2);
    }
    if (controllers) controllers->SetActive(true);
    engine::Trace::Emit("controllable", {{"day", currentDay}});
    if (enemy) enemy->canMove = true;
    if (scorpion) scorpion->canMove = true;
    if (player) player->transform().SetRotation(engine::Quat{});
    EnableCapsule(player.get());
    // Looked up again: the wait may have outlived anything held from step 1.
    if (auto* f = player ? player->GetComponent<FirstPersonController>() : nullptr) {
        f->forwardSpeed = forwardSpeedStand;
        f->backwardSpeed = backwardSpeedStand;
        f->sideSpeed = sideSpeedStand;
    }
}

}  // namespace captive
