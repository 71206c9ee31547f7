// AutoplayBotCareful.cpp -- the careful skill of the player bot: wary of the guard, as a player who
// listens for him would be.
#include <algorithm>
#include <cmath>

#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "enemies/scorpionAI.h"
#include "interaction/Interaction.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/render/RenderSettings.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "player/hideControl.h"
#include "player/playerCrouch.h"
#include "tools/autoplay/AutoplayBot.h"

namespace autoplay {

using engine::GameObject;
using engine::Vec3;

namespace {

constexpr float kRunAxis = 1.0f;   // fleeing is running: stamina is spent on it
constexpr float kWalkPace = 0.6f;
constexpr float kKeepBreath = 0.2f;  // stamina kept back from a flight
constexpr float kRefuseReach = 0.6f;

float Flat(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float PathLength(engine::NavigationSystem& nav, Vec3 from, Vec3 to, std::vector<Vec3>& corners) {
    engine::NavMeshHit a, b;
    corners.clear();
    if (!nav.SamplePosition(from, 2.5f, a) || !nav.SamplePosition(to, 2.0f, b) || !nav.CalculatePath(a.position, b.position, corners))
        return -1;
    float len = 0;
    for (size_t i = 1; i < corners.size(); ++i) len += (corners[i] - corners[i - 1]).Length();
    return len;
}

// The nearest the path comes to `p`.
float PathPassesAt(const std::vector<Vec3>& corners, Vec3 p) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const Vec3 a = corners[i], b = corners[i + 1];
        const float dx = b.x - a.x, dz = b.z - a.z;
        const float len2 = dx * dx + dz * dz;
        float t = len2 > 1e-6f ? ((p.x - a.x) * dx + (p.z - a.z) * dz) / len2 : 0;
        t = std::clamp(t, 0.0f, 1.0f);
        best = std::min(best, Flat(p, {a.x + dx * t, 0, a.z + dz * t}));
    }
    return corners.size() == 1 ? Flat(p, corners[0]) : best;
}

// Within the scorpion's sight volume, grown by `margin` on each side.
bool InScorpionGround(Vec3 p, float margin) {
    for (GameObject* v : engine::FindGameObjectsWithTag("ScorpionSight")) {
        auto* box = v->GetComponent<engine::BoxCollider>();
        if (!box || !v->activeInHierarchy()) continue;
        const Vec3 c = v->transform().TransformPoint(box->center);
        const Vec3 half = Vec3(box->size) * 0.5f;
        if (std::fabs(p.x - c.x) < half.x + margin && std::fabs(p.z - c.z) < half.z + margin) return true;
    }
    return false;
}

captive::EnemyAI* ActiveGuard() {
    auto* e = engine::FindObjectOfType<captive::EnemyAI>();
    return e && e->gameObject().activeInHierarchy() ? e : nullptr;
}

}  // namespace

void AutoplayBot::PressKey(engine::Key k) {
    engine::Input::SimulateKey(k, true);
    keyWait_ = 0.3f;  // the toggle answers next frame: no second press before it shows
    keysHeld_.push_back(k);
}

bool AutoplayBot::GuardNear() const {
    captive::EnemyAI* e = ActiveGuard();
    return e && fpc_ && Flat(e->transform().position(), fpc_->transform().position()) < kDropRange;
}

bool AutoplayBot::ChooseRefuge(Vec3 guard) {
    auto* nav = engine::NavigationSystem::Current();
    if (!nav || !nav->hasMesh()) return false;
    const Vec3 me = fpc_->transform().position();
    struct Option {
        Vec3 at;
        bool hides;
    };
    std::vector<Option> options;
    for (auto* h : engine::FindObjectsOfType<captive::hideControl>())  // in front of it, where one steps out
        options.push_back({h->unhidePos ? h->unhidePos->position() : h->transform().position(), true});
    for (GameObject* hole : engine::FindGameObjectsWithTag("Hole"))
        if (hole->activeInHierarchy()) options.push_back({hole->transform().position(), false});
    // Spots away from him, for when no hiding place can be reached first.
    for (int k = 0; k < 12; ++k) {
        const float a = float(k) * 0.5236f;
        for (float r : {7.0f, 12.0f})
            options.push_back({{me.x + r * std::sin(a), me.y, me.z + r * std::cos(a)}, false});
    }
    // Never into the scorpion's corner: it bites whoever runs in, hidden or not.
    auto* s = engine::FindObjectOfType<captive::scorpionAI>();
    const bool scorpion = s && s->isAlive && s->gameObject().activeInHierarchy();
    float best = 1e30f;
    std::vector<Vec3> corners;
    for (const Option& o : options) {
        if (scorpion && InScorpionGround(o.at, 0.5f)) continue;
        const float mine = PathLength(*nav, me, o.at, corners);
        if (mine < 0 || mine > 30) continue;
        const float his = Flat(guard, o.at);
        const float passes = PathPassesAt(corners, guard);
        if (passes < 3.0f || his < mine * 0.6f) continue;  // he is on the way there, or there first
        float cost = mine - 0.7f * his - 0.5f * passes;
        if (o.hides) cost -= 8;
        if (cost < best) best = cost, refuge_ = o.at, refugeHides_ = o.hides;
    }
    refugeAge_ = 0;
    return best < 1e30f;
}

bool AutoplayBot::MindScorpion(float dt, const Goal& g) {
    constexpr float kNearItsGoal = 5;   // it sits this near what the bot wants: wait for it to move on
    constexpr float kMaxWait = 25;      // then go anyway, at a run
    hurry_ = false;
    auto* s = engine::FindObjectOfType<captive::scorpionAI>();
    if (!s || !s->isAlive || !s->canMove || !s->gameObject().activeInHierarchy()) return false;
    const Vec3 me = fpc_->transform().position();
    const Vec3 it = s->transform().position();
    // Close behind: outrun it (a run all the way in would leave no breath for the way out).
    hurry_ = s->state == "chasing" && Flat(me, it) < 5;
    GameObject* target = g.target.get();
    if (!target || g.kind != Goal::Kind::Use || InScorpionGround(me, 1.0f) || scorpionWait_ > kMaxWait) return false;
    const Vec3 want = target->transform().position();
    if (!InScorpionGround(want, 0) || Flat(it, want) > kNearItsGoal) return false;
    // Near its fence, the wait is made where it can be watched from (and kept once begun).
    if (scorpionWait_ <= 0 && !InScorpionGround(me, 4.0f)) return false;
    if (scorpionWait_ <= 0) Step("careful: the scorpion is by " + target->name + ", wait for it to move off", target);
    scorpionWait_ += dt;
    Stand();
    LookAt(it, 6);
    return true;
}

bool AutoplayBot::Careful(float dt) {
    keyWait_ -= dt;
    captive::EnemyAI* e = ActiveGuard();
    auto* body = fpc_->GetComponent<captive::Player>();
    if (!body) return false;
    if (!e || !e->canMove || !e->playerAlive) {
        wary_ = Wary::Calm;
        return false;
    }
    const Vec3 me = fpc_->transform().position();
    const Vec3 him = e->transform().position();
    const float d = Flat(me, him);
    auto* eye = e->GetComponentInChildren<captive::EnemyEye>();
    const bool inSight = eye && eye->playerInFront;  // a line between his eyes and the player
    const bool heard = d < kHearRange;
    const bool chased = e->audioIndex == 1 || e->state == "chasing" || e->state == "sawHiding";  // the chase music
    // He is made out only as far as the fog lets a dark figure through (exponential fog: a tenth of
    // his contrast left at ln 10 / density), so thicker fog spots him later.
    const float fog = engine::RenderSettings::fogDensity();
    const float spotted = std::min(kSpotRange, fog > 0 ? 2.3026f / fog : kSpotRange);
    const bool danger = chased ? (heard || inSight) : (inSight && d < spotted) || d < 6;

    // Hidden: stay in while he is about, come out once things are quiet.
    if (body->isHiding) {
        wary_ = Wary::Hidden;
        if (danger || (heard && d < kSafeDistance)) calm_ = 0;
        else calm_ += dt;
        Stand();
        engine::Input::SimulateAxis("Mouse X", 0);
        engine::Input::SimulateAxis("Mouse Y", 0);
        if (calm_ < kCalmSeconds) return true;
        wary_ = Wary::Calm;
        if (!body->nearObject) return false;  // a hole is walked out of
        Step("careful: quiet again, leave the hiding place", nullptr);
        PressKey(engine::Key::R);
        cooldown_ = 0.4f;
        return true;
    }
    if (wary_ == Wary::Hidden) wary_ = Wary::Calm;

    if (wary_ == Wary::Calm && danger) {
        if (!ChooseRefuge(him)) return false;
        wary_ = Wary::Flee;
        fled_ = 0;
        calm_ = 0;
        havePath_ = false;
        Step(chased ? "careful: he is chasing, run for cover" : "careful: he is near, get out of his sight", nullptr);
    }
    if (wary_ != Wary::Flee) {
        // Cracking floors: crouched near one (the creak still carries, but slower steps over it).
        auto* crouch = engine::FindObjectOfType<captive::playerCrouch>();
        bool nearCrack = false;
        for (GameObject* c : engine::FindGameObjectsWithTag("CrackingPoint"))
            nearCrack = nearCrack || (c->activeInHierarchy() && Flat(c->transform().position(), me) < kCrackReach);
        if (crouch && crouch->playerCrouching != nearCrack && keyWait_ <= 0) PressKey(engine::Key::C);
        return false;
    }

    fled_ += dt;
    refugeAge_ += dt;
    if (!danger) calm_ += dt;
    else calm_ = 0;
    // Out of his sight and reach for a while: back to the route.
    if (calm_ > 2.5f && !chased) {
        wary_ = Wary::Calm;
        Step("careful: out of his sight, back to the way out", nullptr);
        return false;
    }
    if (fled_ > 40) {  // he keeps at it: take the chance and go on
        wary_ = Wary::Calm;
        return false;
    }
    if (refugeAge_ > 2.0f && !(refugeHides_ && Flat(me, refuge_) < 4)) ChooseRefuge(him);
    if (auto* crouch = engine::FindObjectOfType<captive::playerCrouch>(); crouch && crouch->playerCrouching && keyWait_ <= 0)
        PressKey(engine::Key::C);  // running stands
    // At a hiding place: in, unless he is looking (a hider seen going in is pulled out).
    if (refugeHides_ && body->nearObject && !inSight && !e->seePlayer) {
        Stand();
        Step("careful: hide", body->nearObject.get());
        PressKey(engine::Key::R);
        cooldown_ = 0.4f;
        calm_ = 0;
        return true;
    }
    if (Flat(me, refuge_) < kRefuseReach) {
        Stand();
        // Look back the way he would come, as one waiting to see him does.
        LookAt(him + Vec3{0, 1.5f, 0}, 6);
        // Still seen or hunted here: a spot is no hiding place, keep moving (a corner is a trap).
        if ((inSight || (refugeHides_ ? false : danger)) && refugeAge_ > 0.5f) ChooseRefuge(him);
        return true;
    }
    // Runs while the breath lasts, then walks: spent, the player stands gasping for seconds.
    const bool breath = fpc_->m_StaminaLeft > kKeepBreath || (!fpc_->m_IsRunning && fpc_->m_StaminaLeft > 2 * kKeepBreath);
    WalkTo(refuge_, breath ? kRunAxis : kWalkPace);
    return true;
}

}  // namespace autoplay
