// scorpionAI.cpp -- the scorpion's frame step: the bite first, then its wander-and-chase state chain.
#include "enemies/scorpionAI.h"

#include "game/gameController.h"
#include "interaction/Interaction.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "player/playerCrouch.h"

namespace captive {

// Runs a hunter that wanders between the navPos points, chases when told to and bites its target
// when close. Each Update hands the stored speeds to the agent and animator, tests the bite, then
// the two stop flags, and last runs the block named by the state string. Idle, walk and search
// lead into one another; chasing is set from outside and holds until state is written again. The
// animator, agent and audio source are fetched in Start, and a missing one skips just its own
// part.
void scorpionAI::reflect(engine::Reflector& r) {
    r.Field("canMove", canMove);
    r.Field("speed", speed);
    r.Field("navPos", navPos);
    r.Field("playerAlive", playerAlive);
    r.Field("attackDistance", attackDistance);
    r.Field("isAlive", isAlive);
    engine::AudioClips::Field(r, "clips", clips);
    r.Field("animspeed", animspeed);
    r.Field("state", state);
    r.Field("waitTimer", waitTimer);
    r.Field("target", target);
}

void scorpionAI::Start() {
    anim = GetComponent<engine::Animator>();
    navAgent = GetComponent<engine::NavMeshAgent>();
    source = GetComponent<engine::AudioSource>();
    if (!target) engine::Log::Warning("scorpionAI on \"" + gameObject().name + "\": no target set");
}

bool scorpionAI::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "ChangeState") {
        // A ChangeState without a string still counts as handled but leaves state as it was. The
        // name itself is not checked: one that matches no block in Update leaves the scorpion
        // without a step.
        if (auto* s = std::get_if<std::string>(&arg)) ChangeState(*s);
        return true;
    }
    if (method == "bitten") {
        bitten();
        return true;
    }
    if (method == "DeathSound") {
        DeathSound();
        return true;
    }
    return false;
}

void scorpionAI::Stop() {
    // Only the stored values change here. Update copies them to the animator and agent at its top,
    // so they take effect on the following frame.
    animspeed = 1;
    speed = 0;
}

bool scorpionAI::Arrived() const {
    engine::NavMeshAgent* a = navAgent.get();
    // Right after SetDestination the remaining distance may not yet belong to the new path, hence
    // the pathPending test. Without an agent this is false, so walk never ends.
    return a && !a->pathPending() && a->remainingDistance() <= a->stoppingDistance;
}

void scorpionAI::Update() {
    engine::GameObject* player = target.get();
    if (!player) return;
    engine::Animator* a = anim.get();
    engine::NavMeshAgent* agent = navAgent.get();

    // Squared distance avoids a root, so the reach is squared too: with attackDistance 2, a player
    // 1.5 away gives 2.25 < 4 and is bitten. At 0 the strict test never passes.
    const float d2 = engine::SqrDistance(transform().position(), player->transform().position());
    if (agent) agent->speed = speed;
    if (a) a->speed = animspeed;

    // The bite comes before the canMove test: it bites even while held still, and hiding does not save him.
    if (d2 < attackDistance * attackDistance) {
        if (!playerAlive) return Stop();
        if (isAlive) {
            if (a) {
                a->speed = 1;
                a->SetTrigger("death");
            }
            // Makes the bite happen once: later frames end in Stop instead of triggering the
            // animation and sound again.
            playerAlive = false;
            if (gameController::instance)
                if (auto* crouch = gameController::instance->GetComponent<playerCrouch>())
                    if (crouch->playerCrouching) crouch->Crouch();
            if (auto* hands = player->GetComponentInChildren<Interaction>(true))
                if (hands->PickedItem) hands->DropItem();
            if (source && !clips.empty() && clips[0]) {
                source->clip = clips[0];
                source->Play();
            }
            return;
        }
    }
    if (!playerAlive) return Stop();
    if (!canMove) return Stop();

    if (state == "idle") {
        if (a) a->SetFloat("velocity", 0.2f);
        speed = 1;
        if (agent && !navPos.empty()) {
            // The empty test above guards this index, and Range must exclude its upper bound, as
            // size() is one past the last point. An unset point keeps the old destination.
            if (engine::Transform* p = navPos[static_cast<size_t>(engine::Random::Range(0, int(navPos.size())))].get())
                agent->SetDestination(p->position());
        }
        // The blocks are separate ifs, so walk is already tested in this same frame.
        state = "walk";
    }
    if (state == "walk") {
        if (!Arrived()) {
            if (a) a->SetFloat("velocity", 0.3f);
        } else {
            waitTimer = kWaitAtPoint;
            state = "search";
        }
    }
    if (state == "search") {
        // With frames of 0.5 s the 3 s wait lasts six of them, the first being the arrival frame.
        // The seventh sets idle, whose block is above and so runs one frame later.
        if (waitTimer > 0) {
            waitTimer -= engine::Time::deltaTime();
            if (a) a->SetFloat("velocity", 0.2f);
        } else {
            state = "idle";
        }
    }
    if (state == "chasing") {
        if (a) a->SetFloat("velocity", 0.3f);
        // Set anew each frame, because the player moves.
        if (agent) agent->SetDestination(player->transform().position());
        speed = 2;
        animspeed = 1.5f;
    }
}

void scorpionAI::bitten() {
    if (!target) return;
    if (auto* body = target->GetComponent<engine::AnimationPlayer>()) body->Play("hitDanda");
}

void scorpionAI::DeathSound() {
    // Index 1 is the death cry and index 0 the bite, so the order of clips matters. isAlive and
    // state are left untouched here.
    if (source && clips.size() > 1 && clips[1]) {
        source->clip = clips[1];
        source->Play();
    }
    // Its body collider, whatever its shape: a dead scorpion no longer stops shots or the player.
    engine::Collider* body = GetComponent<engine::CapsuleCollider>();
    if (!body)
        for (auto* c : gameObject().GetComponents<engine::Collider>())
            if (!c->isTrigger) {
                body = c;
                break;
            }
    if (body) body->SetEnabled(false);
}

}  // namespace captive
