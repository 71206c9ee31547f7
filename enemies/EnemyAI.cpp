// EnemyAI.cpp -- the guard's frame: speeds, the stop, the door ray, chase memory, then the state chain.
#include "enemies/EnemyAI.h"


#include "frontend/AudioManager.h"
#include "interaction/doorControl.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Charconv.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "player/Player.h"
#include "player/hideControl.h"

namespace captive {

// Runs a guard as a state machine keyed by the string `state`: he patrols between points, looks
// around, chases the target, goes to noises and pulls the player out of hiding. Update passes the
// agent through the handlers, which set a destination, `speed` and `animspeed`; those speeds are
// applied at the top of the next Update. seePlayer and playerHiding are read here but not set,
// while seeTimer is only counted down. Start has to fill in the component references first, and
// ReceiveMessage is the way in for footsteps and the hit.
void EnemyAI::reflect(engine::Reflector& r) {
    r.Field("playerAlive", playerAlive);
    r.Field("canMove", canMove);
    r.Field("target", target);
    r.Field("navPos", navPos);
    engine::AudioClips::Field(r, "footSound", footSound);
    r.Field("heardObjectPos", heardObjectPos);
    r.Field("state", state);
    r.Field("speed", speed);
    r.Field("animspeed", animspeed);
    r.Field("RunSpeed", RunSpeed);
    r.Field("animRunSpeed", animRunSpeed);
    r.Field("audio", audio);
    r.Field("difficulty", difficulty);
    r.Field("dandaSource", dandaSource);
    r.Field("doorTimer", doorTimer);
}

// A missing agent or target only warns. The other methods test for null, so he stays in the scene
// but cannot arrive anywhere without an agent.
void EnemyAI::Start() {
    source = GetComponent<engine::AudioSource>();
    anim = GetComponent<engine::Animator>();
    navAgent = GetComponent<engine::NavMeshAgent>();
    if (!navAgent) engine::Log::Warning("EnemyAI on \"" + gameObject().name + "\": no NavMeshAgent; he cannot move");
    if (!target) engine::Log::Warning("EnemyAI on \"" + gameObject().name + "\": no target set");
}

bool EnemyAI::arrived() const {
    const engine::NavMeshAgent* agent = navAgent.get();
    // The end of a path cut short by a shut door he is about to open is not where he was going.
    if (doorAhead_) return false;
    return agent && !agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance;
}

// Without a target this gives his own position, so a chase sends him to where he already stands.
engine::Vec3 EnemyAI::targetPosition() const {
    engine::GameObject* t = target.get();
    return t ? t->transform().position() : transform().position();
}

// Caches the lookup in player_ and repeats it while that reference is empty. The result is null
// when there is no target or it has no Player, so callers must check.
Player* EnemyAI::playerBody() {
    Player* p = player_.get();
    if (!p && target) player_ = p = target->GetComponent<Player>();
    return p;
}

// With no active agent the request is dropped silently, and the calling handler still changes
// state.
void EnemyAI::setDestination(engine::NavMeshAgent* agent, engine::Vec3 where) {
    if (agent && agent->isActiveAndEnabled()) agent->SetDestination(where);
}

void EnemyAI::Update() {
    engine::NavMeshAgent* agent = navAgent.get();
    engine::Animator* animator = anim.get();
    if (agent) agent->speed = speed;
    if (animator) {
        animator->speed = animspeed;
        animator->SetFloat("velocity", agent ? agent->velocity().Length() : 0.0f);
    }

    // Caught, or not yet allowed: the zero speed reaches the agent next frame.
    if (!(playerAlive && canMove)) {
        speed = 0;
        animspeed = 1;
        return;
    }
    doorRay(agent);
    // The opened door carves the mesh once its swing ends: ask again for the way through it.
    if (replanIn_ > 0 && (replanIn_ -= engine::Time::deltaTime()) <= 0 && agent && agent->hasPath())
        setDestination(agent, agent->destination());

    // Chase memory: sight, or up to two seconds after it, keeps him on the player (except at a hiding place).
    if ((seePlayer || seeTimer > 0) && state != "sawHiding") {
        setDestination(agent, targetPosition());
        seeTimer -= engine::Time::deltaTime();
        state = "chasing";
    }

    // A fixed chain: a handler that moves to a later state lets that one run this frame too.
    if (state == "idle") idleState(agent);
    if (state == "walk") walkState(agent);
    if (state == "search") searchState(agent);
    if (state == "chasing") chasingState(agent);
    if (state == "find") findState(agent);
    if (state == "heard") heardState(agent);
    if (state == "sawHiding") sawHidingState(agent);
    // Pacing and the autoplay's ladders are read off these lines (when the guard first chases, hears).
    if (state != tracedState_ && engine::Trace::active()) {
        tracedState_ = state;
        const engine::Vec3 at = transform().position();
        engine::Trace::Emit("enemy_state", {{"state", state}, {"x", at.x}, {"z", at.z}});
    }
}

bool EnemyAI::heldUp(engine::NavMeshAgent* agent) {
    const bool onPath = agent && agent->isActiveAndEnabled() && agent->hasPath() && !agent->pathPending();
    // A shut door does not carve, yet the walkable mesh ends at it: a path through it stops short.
    const bool shortPath = onPath && agent->pathStatus() == engine::NavPathStatus::Partial &&
                           agent->remainingDistance() <= agent->stoppingDistance + kShortPathSlack;
    const bool stuck = onPath && !shortPath && agent->remainingDistance() > agent->stoppingDistance &&
                       agent->velocity().Length() < kStallSpeed;
    stallTime_ = stuck ? stallTime_ + engine::Time::deltaTime() : 0;
    return shortPath || stallTime_ >= kStallSeconds;
}

doorControl* EnemyAI::doorOnTheWay(engine::NavMeshAgent* agent) {
    const engine::Vec3 me = transform().position();
    const engine::Vec3 dest = agent->destination();
    const engine::Vec3 toDest{dest.x - me.x, 0, dest.z - me.z};
    doorControl* best = nullptr;
    float bestDistance = kDoorReach;
    for (engine::Collider* c : engine::Physics::OverlapSphere(me + engine::Vec3{0, 1.0f, 0}, kDoorReach, engine::Physics::DefaultRaycastLayers,
                                                              engine::TriggerQuery::Ignore)) {
        engine::GameObject& go = c->gameObject();
        if (!go.CompareTag("Door")) continue;
        doorControl* door = go.GetComponent<doorControl>();
        if (!door) door = go.GetComponentInParent<doorControl>();
        if (!door || door->open) continue;
        const engine::Vec3 leaf = go.transform().TransformPoint(c->center);
        const engine::Vec3 toLeaf{leaf.x - me.x, 0, leaf.z - me.z};
        // Only a door between him and where he is going; one behind him is none of his business.
        if (engine::Dot(toLeaf, toDest) <= 0) continue;
        if (toLeaf.Length() < bestDistance) {
            bestDistance = toLeaf.Length();
            best = door;
        }
    }
    return best;
}

void EnemyAI::doorRay(engine::NavMeshAgent* agent) {
    engine::Transform& t = transform();
    engine::Vec3 origin = t.position() + engine::Vec3{0, 1.5f, 0};
    const bool ahead = engine::Physics::Raycast(origin, t.forward(), hitInfo, 1.0f);
    doorAhead_ = nullptr;
    // At a side door he stands in the corridor facing along it, the shut leaf beside him, and his
    // path ends there: the ray straight ahead never meets it. Held up, he looks for the door on
    // his way.
    if (!(ahead && hitInfo.gameObject() && hitInfo.gameObject()->CompareTag("Door")) && !seePlayer && heldUp(agent)) {
        if (doorControl* door = doorOnTheWay(agent)) {
            doorAhead_ = door;
            waitAndOpen(*door, agent);
            return;
        }
    }
    if (!ahead) {
        if (seeDoor || openingDoor) seeDoor = openingDoor = false;
        return;
    }
    // Chasing with the player in sight: no stopping for doors.
    if (seePlayer) return;
    engine::GameObject* hit = hitInfo.gameObject();
    doorControl* door = nullptr;
    if (hit && hit->CompareTag("Door")) {
        door = hit->GetComponent<doorControl>();
        if (!door) door = hit->GetComponentInParent<doorControl>();
    }
    if (!door) {
        if (seeDoor || openingDoor) seeDoor = openingDoor = false;
        return;
    }
    if (door->open) return;
    waitAndOpen(*door, agent);
}

void EnemyAI::waitAndOpen(doorControl& door, engine::NavMeshAgent* agent) {
    seeDoor = true;
    if (doorTimer > 0) {
        doorTimer -= engine::Time::deltaTime();
        openingDoor = true;
        if (agent) agent->speed = 0;  // this frame only; step 1 applies `speed` again next frame
    }
    if (doorTimer <= 0) {
        door.ChangeDoorState();
        openingDoor = false;
        doorTimer = kDoorWait;
        replanIn_ = kReplanSeconds;
    }
}

// Lasts a single frame: it stops the music, picks a random patrol point and passes on to walk.
void EnemyAI::idleState(engine::NavMeshAgent* agent) {
    AudioManager* music = audio.get();
    if (audioIndex != 0) {
        audioIndex = 0;
        if (music) music->StopClip();
    }
    if (music) music->StopClip();
    speed = 1;
    animspeed = 1;
    if (navPos.empty()) {
        // No route: he stands where he is and looks around, then tries again.
        if (!warnedNoPatrol_) engine::Log::Warning("EnemyAI on \"" + gameObject().name + "\": no patrol points (navPos)");
        // Shared by both patrol warnings, so only the first problem met is logged.
        warnedNoPatrol_ = true;
        setDestination(agent, transform().position());
    } else {
        // The result is used as an index without a check, so it has to stay below the size: with 4
        // points, 0 to 3.
        targetNav = engine::Random::Range(0, static_cast<int>(navPos.size()));
        engine::Transform* point = navPos[static_cast<size_t>(targetNav)].get();
        if (point) {
            setDestination(agent, point->position());
        } else if (!warnedNoPatrol_) {
            warnedNoPatrol_ = true;
            engine::Log::Warning("EnemyAI on \"" + gameObject().name + "\": patrol point " +
                                 std::to_string(targetNav) + " is missing");
        }
    }
    state = "walk";
}

void EnemyAI::walkState(engine::NavMeshAgent*) {
    if (!openingDoor) {
        speed = 1;
        animspeed = 1;
    }
    if (arrived()) {
        // Loaded before the change of state, because search only counts down and would otherwise
        // end at once.
        waitTimer = kLookAround;
        state = "search";
    }
}

void EnemyAI::searchState(engine::NavMeshAgent* agent) {
    if (waitTimer > 0) waitTimer -= engine::Time::deltaTime();
    // Tested again after the subtraction, so the frame that uses up the wait also picks the next
    // state.
    if (waitTimer > 0) return;
    if (difficulty == "Nightmare" && isChasing) {
        // The dark mode's guard knows where the player went.
        setDestination(agent, targetPosition());
        waitTimer = kLookAround;
        // Cleared so that each chase earns one such trip; the next search ends in idle. The wait
        // loaded above is spent in findState, after he arrives.
        isChasing = false;
        state = "find";
    } else {
        state = "idle";
    }
}

void EnemyAI::chasingState(engine::NavMeshAgent* agent) {
    // audioIndex remembers which music was last asked for, so the clip starts once per chase
    // instead of every frame. idleState sets it back to 0.
    if (audioIndex != 1) {
        audioIndex = 1;
        if (AudioManager* music = audio.get()) music->PlayClip(1);
    }
    isChasing = true;
    if (!openingDoor) {
        speed = RunSpeed;
        animspeed = animRunSpeed;
    }
    // The Player is looked up only while hiding. If hiddenFromEnemy is false he goes to the
    // place's standPos; when that is missing he still enters sawHiding, with his earlier
    // destination.
    Player* player = playerHiding ? playerBody() : nullptr;
    if (player && !player->hiddenFromEnemy) {
        hideControl* place = player->hiddenObject ? player->hiddenObject->GetComponent<hideControl>() : nullptr;
        if (place && place->standPos)
            setDestination(agent, place->standPos->position());
        else
            engine::Log::Warning("EnemyAI: the player's hiding place has no standPos");
        state = "sawHiding";
        return;
    }
    // He gives up only when the player is out of sight, the memory has run out and he has reached
    // the last destination.
    if (!seePlayer && seeTimer <= 0 && arrived()) {
        waitTimer = kLookAround;
        state = "search";
    }
}

void EnemyAI::findState(engine::NavMeshAgent*) {
    if (!arrived()) return;
    if (waitTimer > 0) waitTimer -= engine::Time::deltaTime();
    if (waitTimer <= 0) state = "idle";
}

void EnemyAI::heardState(engine::NavMeshAgent* agent) {
    // heardObject makes the destination be set once per noise, so later changes to heardObjectPos
    // do not turn him on the way. Arrival clears it.
    if (!heardObject) {
        if (engine::Transform* noise = heardObjectPos.get())
            setDestination(agent, noise->position());
        else
            engine::Log::Warning("EnemyAI on \"" + gameObject().name + "\": heard a noise with no heardObjectPos");
        heardObject = true;
    }
    if (!openingDoor) speed = RunSpeed;
    if (arrived()) {
        waitTimer = kLookAround;
        heardObject = false;
        state = "search";
    }
}

void EnemyAI::sawHidingState(engine::NavMeshAgent*) {
    // Out of the hiding place (by himself or pulled out and not caught): chase him again rather
    // than stand at the stand point for good.
    if (!playerHiding) {
        state = "chasing";
        return;
    }
    if (arrived() && !caughtPlayerHidng) {
        StartCoroutine(pullOutPlayer());
        // Set at once, so the frames during the coroutine's one-second wait do not start a second
        // one.
        caughtPlayerHidng = true;
    }
}

engine::Sequence EnemyAI::pullOutPlayer() {
    pullingOut_ = true;
    // Cleared however the sequence ends, stopped with its host included.
    struct Done {
        engine::Ref<EnemyAI> ai;
        ~Done() {
            if (EnemyAI* a = ai.get()) a->pullingOut_ = false;
        }
    } done{engine::Ref<EnemyAI>(this)};
    co_await engine::WaitSeconds(1);
    Player* player = playerBody();
    // A toggle on a player who already came out would put him back in.
    if (player && player->isHiding) player->HidePlayer();
}

bool EnemyAI::pullOutPending() const { return state == "sawHiding" && (!caughtPlayerHidng || pullingOut_); }

void EnemyAI::footSteps(int clip) {
    engine::AudioSource* s = source.get();
    if (!s) return;
    // The negative test comes first because the cast to size_t would turn -1 into a huge index. An
    // empty slot counts as missing too.
    if (clip < 0 || static_cast<size_t>(clip) >= footSound.size() || !footSound[static_cast<size_t>(clip)]) {
        // Every step would say it again.
        if (!warnedNoStep_) engine::Log::Warning("EnemyAI on \"" + gameObject().name + "\": no footstep clip " + std::to_string(clip));
        warnedNoStep_ = true;
        return;
    }
    s->PlayOneShot(footSound[static_cast<size_t>(clip)]);
}

void EnemyAI::dandaHit() {
    // The sound plays even when there is no target to animate.
    if (engine::AudioSource* s = dandaSource.get()) s->Play();
    engine::GameObject* body = target.get();
    if (!body) return;
    if (auto* player = body->GetComponentInChildren<engine::AnimationPlayer>(true))
        player->Play("hitDanda");
    else
        engine::Log::Warning("EnemyAI: the player has no animation component for \"hitDanda\"");
}

bool EnemyAI::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "footSteps") {
        // Clip events carry their argument as text ("1"); scene bindings as a number.
        int clip = 0;
        // Text "1" gives 1 and a float 1.9 gives 1. Text that does not start with a number, or an
        // argument of another type, leaves clip 0.
        if (auto* i = std::get_if<int>(&arg)) clip = *i;
        else if (auto* f = std::get_if<float>(&arg)) clip = static_cast<int>(*f);
        else if (auto* text = std::get_if<std::string>(&arg)) std::from_chars(text->data(), text->data() + text->size(), clip);
        footSteps(clip);
        return true;
    }
    if (method == "dandaHit") {
        dandaHit();
        return true;
    }
    // False tells the caller that the message was not handled here.
    return false;
}

}  // namespace captive
