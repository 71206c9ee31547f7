// EnemyEye.cpp -- sight by line and view every second frame; catches in reach, and seen hiders at his feet.
#include "enemies/EnemyEye.h"

#include "enemies/EnemyAI.h"
#include "game/PrefKeys.h"
#include "interaction/Interaction.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "player/Player.h"
#include "player/playerCrouch.h"

namespace captive {

// Decides whether the guard sees or catches the player. Update hands over to sightTest, which on
// every second frame casts a line from the eye to the player, writes the result straight into
// EnemyAI and sets the guard's footstep volume. With the player in reach, AttackPlayer clears
// playerAlive and makes him drop what he holds. Start must run first, since it picks the sight
// range and the fallback eye transform. On ghost difficulty nothing is tested and the EnemyAI
// fields keep their values.
void EnemyEye::reflect(engine::Reflector& r) {
    r.Field("layerMask", layerMask);
    r.Field("myTransform", myTransform);
    r.Field("target", target);
    r.Field("enemyObj", enemyObj);
    r.Field("playerHead", playerHead);
    r.Field("playerCrouch", playerCrouch);
    r.Field("attackDistance", attackDistance);
}

void EnemyEye::Start() {
    // Replaces whatever seeRange held before. Both values are squared distances: 200 reaches about
    // 14.1 units, 250 about 15.8.
    seeRange = engine::Prefs::GetInt(PrefKeys::DiffData) == 2 ? kSeeRangeLong : kSeeRange;
    cam = GetComponent<engine::Camera>();
    if (!myTransform) myTransform = &transform();
    const std::pair<const char*, bool> refs[] = {
        {"camera", bool(cam)}, {"target", bool(target)}, {"enemyObj", bool(enemyObj)},
        {"playerHead", bool(playerHead)}, {"playerCrouch", bool(playerCrouch)}};
    for (const auto& [field, set] : refs)
        if (!set) engine::Log::Warning(std::string("EnemyEye on \"") + gameObject().name + "\": no " + field);
}

bool EnemyEye::ghost() const {
    return engine::Prefs::GetString(PrefKeys::Difficulty) == Difficulties::Ghost;
}

// Null while enemyObj is unset or has no EnemyAI, so callers check it; a failed lookup is not
// remembered and is tried again on the next call.
EnemyAI* EnemyEye::enemyAI() {
    EnemyAI* ai = enemyAI_.get();
    if (!ai && enemyObj) enemyAI_ = ai = enemyObj->GetComponent<EnemyAI>();
    return ai;
}

Player* EnemyEye::playerBody() {
    Player* p = player_.get();
    if (!p && target) player_ = p = target->gameObject().GetComponent<Player>();
    return p;
}

// His footsteps play on the eyes' parent, the enemy himself.
engine::AudioSource* EnemyEye::footsteps() {
    engine::AudioSource* s = footsteps_.get();
    if (!s)
        if (engine::Transform* parent = transform().parent())
            footsteps_ = s = parent->gameObject().GetComponent<engine::AudioSource>();
    return s;
}

void EnemyEye::Update() {
    if (ghost()) return;
    sightTest();
}

void EnemyEye::sightTest() {
    engine::Transform* player = target.get();
    engine::Transform* eye = myTransform.get();
    EnemyAI* enemy = enemyAI();
    if (!player || !eye || !enemy) {
        if (!warned_) engine::Log::Warning("EnemyEye on \"" + gameObject().name + "\": needs target, myTransform and enemyObj");
        warned_ = true;
        return;
    }
    // Only every second frame goes on; the projection and the distance have no effect before that.
    if (++i < 2) return;
    i = 0;
    const engine::Vec3 playerPos = player->position();
    const engine::Vec3 eyePos = eye->position();
    engine::Camera* eyeCam = cam.get();
    const engine::Vec3 viewport = eyeCam ? eyeCam->WorldToViewportPoint(playerPos) : engine::Vec3{-1, -1, -1};
    const float d2 = engine::SqrDistance(playerPos, eyePos);

    const Player* body = playerBody();
    const bool hidden = body && body->hiddenFromEnemy;
    const bool hiding = body && body->isHiding;
    // A hider he saw going in is his to pull out first: he arrives, pulls him out, then catches him
    // in the open. Until the pull-out is done, being near the hiding place is no catch.
    const bool inReach = d2 < attackDistance * attackDistance && !(hiding && enemy->pullOutPending());
    engine::AudioSource* steps = footsteps();

    engine::RaycastHit hit;
    if (engine::Physics::Linecast(eyePos, playerPos, hit, layerMask)) {
        engine::GameObject* seen = hit.gameObject();
        if (seen && seen->name == player->gameObject().name) {
            if (steps) steps->volume = kStepVolumeClear;
            if (inReach && !hidden && !ghost()) AttackPlayer();
            playerInFront = true;
            if (d2 < seeRange) {
                const bool inView = viewport.x > 0 && viewport.x < 1 && viewport.y > 0 && viewport.y < 1 && viewport.z > 0;
                if (!inView) {
                    enemy->seePlayer = false;
                } else if (!hidden) {
                    enemy->seePlayer = true;
                    enemy->seeTimer = EnemyAI::kSeeMemory;
                }
                return;
            }
        } else {
            enemy->seePlayer = false;
            playerInFront = false;
            if (steps) steps->volume = kStepVolumeMuffled;
        }
    }
    // A player seen going into a hiding place is caught once he stands next to it, though it blocks the line.
    if (inReach && !hidden && hiding && !ghost()) AttackPlayer();
}

// Runs again at each test while the player stays in reach, so the steps check his state first:
// Crouch is called only while he crouches, and an item is dropped only if held.
void EnemyEye::AttackPlayer() {
    if (EnemyAI* enemy = enemyAI()) enemy->playerAlive = false;
    if (auto* crouch = playerCrouch ? playerCrouch->GetComponent<class playerCrouch>() : nullptr)
        if (crouch->playerCrouching) crouch->Crouch();
    if (auto* hands = playerHead ? playerHead->GetComponent<Interaction>() : nullptr) {
        if (hands->isPicking) {
            engine::Log::Info("Right Item Dropping");
            hands->DropItem();
        }
        if (hands->LeftItem) {
            engine::Log::Info("Left Item Dropping");
            hands->DropLeftItem();
        }
    }
}

}  // namespace captive
