// AutoplayBot.cpp -- plans from the world every frame and drives the player's inputs towards the plan.
#include "tools/autoplay/AutoplayBot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "interaction/Bucket.h"
#include "interaction/Interaction.h"
#include "interaction/LockInteraction.h"
#include "interaction/ReferenceObj.h"
#include "interaction/codelockControl.h"
#include "interaction/doorControl.h"
#include "interaction/drawerControl.h"
#include "interaction/fuelControl.h"
#include "interaction/fuelFillButton.h"
#include "interaction/heliEscape.h"
#include "interaction/keypadButton.h"
#include "interaction/mainGateControl.h"
#include "interaction/powerbuttonControl.h"
#include "interaction/sewerEscapeController.h"
#include "interaction/wellControl.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/UIButton.h"
#include "game/playerCaught.h"
#include "player/FirstPersonController.h"

namespace autoplay {

using engine::GameObject;
using engine::Vec3;
using captive::LockInteraction;

namespace {

constexpr float kRadToDeg = 57.29578f;
constexpr float kWalkAxis = 0.6f;      // below the run threshold: no stamina spent, steady speed
constexpr float kCornerReach = 0.5f;  // a path corner counts as passed within this distance
constexpr float kStandReach = 0.3f;   // at the stand point within this distance
constexpr float kAimTolerance = 1.5f;  // degrees
constexpr float kMaxTurnPerFrame = 12; // degrees; a quick but readable turn
constexpr float kWaitLimit = 30;       // seconds a Wait goal may last before the bot gives up
constexpr int kMaxPresses = 4;         // E on the same goal this often without a change: give up
constexpr int kMaxDepth = 8;           // dependency chain (lock -> item -> drawer -> ...) limit

float Horizontal(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

// The point the ray should hit: the centre of the object's collider.
Vec3 AimPoint(const GameObject& go) {
    if (auto* c = go.GetComponent<engine::Collider>()) return go.transform().TransformPoint(c->center);
    return go.transform().position();
}

std::string NameOf(const GameObject* go) { return go ? go->transform().Path() : std::string("(none)"); }

bool IsDoorTag(const GameObject& go) { return go.CompareTag("Door") || go.CompareTag("CabinetDoor"); }

Goal Make(Goal::Kind k, GameObject* target, std::string why) {
    Goal g;
    g.kind = k;
    g.target = target;
    g.why = std::move(why);
    return g;
}

template <class Check> std::vector<engine::Ref<LockInteraction>> LocksOf(const Check& c) {
    return {c.requiredItem01, c.requiredItem02, c.requiredItem03, c.requiredItem04};
}

}  // namespace

bool ParseRoute(const std::string& text, Route& out) {
    if (text == "gate") out = Route::Gate;
    else if (text == "heli") out = Route::Heli;
    else if (text == "sewer") out = Route::Sewer;
    else return false;
    return true;
}

const char* RouteName(Route r) {
    switch (r) {
        case Route::Gate: return "gate";
        case Route::Heli: return "heli";
        case Route::Sewer: return "sewer";
    }
    return "?";
}

namespace {
const char* FinishTag(Route r) {
    switch (r) {
        case Route::Gate: return "MainGate";
        case Route::Heli: return "HeliFinish";
        case Route::Sewer: return "SewerFinish";
    }
    return "";
}
const char* EndScreen(Route r) {
    switch (r) {
        case Route::Gate: return "Escape01";
        case Route::Heli: return "Escape02";
        case Route::Sewer: return "Escape03";
    }
    return "";
}
}  // namespace

AutoplayBot::AutoplayBot(Route route, bool careful) : route_(route), careful_(careful) {
    trailEvery_ = engine::Settings::GetFloat("autoplay.trail", 0);
    hook_ = engine::Engine::Get().AddPreUpdateHook([this] { Frame(); });
    // Not a place to emit trace lines: the listener runs inside the trace's own emit.
    traceListener_ = engine::Trace::AddListener([this](const engine::Json& r) {
        const std::string event = r.value("event", "");
        // A capture moves the player and empties the hands: the same goal starts afresh.
        if (event == "captured" || event == "day_started") freshStart_ = true;
        if (event == "game_over") gameOver_ = true;
        if (event == "bonus_offered") offerSeenAt_ = r.value("t", 0.0);
        if (event != "ending" || r.value("screen", "") != EndScreen(route_) || done_) return;
        endingStarted_ = true;
        done_ = true;
        // In a race the run goes on to the room and the race's result, which ends it.
        if (engine::Settings::GetString("race.room", "").empty()) engine::Engine::Get().Quit(0);
    });
}

AutoplayBot::~AutoplayBot() {
    engine::Trace::RemoveListener(traceListener_);
    if (auto* e = engine::Engine::TryGet()) e->RemovePreUpdateHook(hook_);
    ResetDrive();
}

void AutoplayBot::OnSceneLoaded(engine::Scene&) {
    lookups_.clear();
    wellsCached_ = false;
    finish_ = nullptr;
    interaction_ = nullptr;
    fpc_ = nullptr;
    goalKey_.clear();
    ResetDrive();
}

void AutoplayBot::OnSceneUnloading(engine::Scene&) {
    ResetDrive();
    interaction_ = nullptr;
    fpc_ = nullptr;
}

int AutoplayBot::FinishRun() {
    ResetDrive();
    if (endingStarted_) {
        engine::Log::Info(std::string("autoplay: escaped by the ") + RouteName(route_) + " route");
        return 0;
    }
    if (!gaveUp_)
        engine::Log::Error(std::string("autoplay: the time ran out before the ") + RouteName(route_) +
                           " ending (last step: " + (lastStep_.empty() ? "none" : lastStep_) + ")");
    return 1;
}

bool AutoplayBot::FindPlayer() {
    if (!interaction_) {
        interaction_ = engine::FindObjectOfType<captive::Interaction>();
        fpc_ = nullptr;
    }
    if (interaction_ && !fpc_)
        fpc_ = interaction_->gameObject().GetComponentInParent<captive::FirstPersonController>(true);
    return interaction_ && fpc_;
}

void AutoplayBot::ResetDrive() {
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"}) engine::Input::ClearSimulatedAxis(axis);
    if (eHeld_) engine::Input::SimulateKey(engine::Key::E, false);
    if (tHeld_) engine::Input::SimulateKey(engine::Key::T, false);
    eHeld_ = tHeld_ = false;
    if (filling_ && interaction_ && interaction_->fillBtn)
        if (auto* b = interaction_->fillBtn->GetComponent<captive::fuelFillButton>()) b->OnPointerUp({});
    filling_ = false;
    havePath_ = false;
    path_.clear();
}

void AutoplayBot::Step(const std::string& step, const GameObject* target) {
    if (step == lastStep_) return;
    lastStep_ = step;
    engine::Trace::Emit("autoplay", {{"step", step}, {"target", NameOf(target)}});
    engine::Log::Info("autoplay: " + step);
}

void AutoplayBot::GiveUp(const std::string& why) {
    if (gaveUp_ || done_) return;
    gaveUp_ = done_ = true;
    ResetDrive();
    engine::Log::Error(std::string("autoplay: gave up on the ") + RouteName(route_) + " route: " + why);
    engine::Trace::Emit("autoplay", {{"step", "gave up"}, {"why", why}});
    engine::Engine::Get().Quit(1);
}

namespace {
engine::UIButton* FindButtonCalling(engine::Transform& t, std::string_view method) {
    if (auto* b = t.gameObject().GetComponent<engine::UIButton>())
        for (auto& call : b->onClick.persistentCalls)
            if (call.method == method) return b;
    for (engine::Transform* c : t.children())
        if (auto* b = FindButtonCalling(*c, method)) return b;
    return nullptr;
}
}  // namespace

bool AutoplayBot::AnswerBonusDay() {
    auto* caught = engine::FindObjectOfType<captive::playerCaught>();
    GameObject* dialog = caught ? caught->newDayDialog.get() : nullptr;
    if (!dialog || !dialog->activeInHierarchy()) return false;  // answered: the bonus day has begun
    // Watch the video, as a player who wants the day would; refuse once it has failed a few times.
    const bool watch = offerTries_ < kOfferTries;
    engine::UIButton* button = FindButtonCalling(dialog->transform(), watch ? "GiveExtraDay" : "Death");
    if (!button) {
        engine::Log::Warning(std::string("autoplay: the bonus day was offered but no ") + (watch ? "watch" : "refuse") +
                             " button is shown");
        return false;
    }
    ++offerTries_;
    Step(watch ? "watch the video for the bonus day" : "refuse the bonus day", dialog);
    button->Press();
    return watch;
}

GameObject* AutoplayBot::InView() const { return interaction_ ? interaction_->hit.gameObject() : nullptr; }

// ---- planning --------------------------------------------------------------------------------

template <class T> T* AutoplayBot::Lookup() {
    engine::Ref<engine::Component>& slot = lookups_[engine::detail::ComponentTypeIndex<T>()];
    if (engine::Component* c = slot.get(); c && c->gameObject().activeInHierarchy()) return static_cast<T*>(c);
    T* found = engine::FindObjectOfType<T>();
    slot = found;
    return found;
}

std::vector<captive::wellControl*> AutoplayBot::Wells() {
    if (!wellsCached_) {
        wellsCached_ = true;
        wells_.clear();
        for (auto* w : engine::FindObjectsOfType<captive::wellControl>(true)) wells_.emplace_back(w);
    }
    // What FindObjectsOfType would return now: the live ones on active objects, in scene order.
    std::vector<captive::wellControl*> out;
    for (auto& r : wells_)
        if (engine::Component* c = r.get(); c && !c->gameObject().destroying() && c->gameObject().activeInHierarchy())
            out.push_back(static_cast<captive::wellControl*>(c));
    return out;
}

GameObject* AutoplayBot::FinishObject() {
    if (GameObject* f = finish_.get(); f && f->activeInHierarchy()) return f;
    auto finishes = engine::FindGameObjectsWithTag(FinishTag(route_));
    if (finishes.empty()) return nullptr;
    // Several finish points: the one nearest the route's check is this route's.
    GameObject* check = nullptr;
    captive::ReferenceObj* ref = Lookup<captive::ReferenceObj>();
    if (route_ == Route::Gate && interaction_) check = interaction_->mainGate.get();
    if (route_ == Route::Heli && ref) check = ref->heliEscape.get();
    if (route_ == Route::Sewer && ref) check = ref->sewerEscape.get();
    if (!check) return (finish_ = finishes.front()).get();
    GameObject* best = finishes.front();
    float bestD = 1e30f;
    for (GameObject* f : finishes) {
        const float d = (f->transform().position() - check->transform().position()).Length();
        if (d < bestD) bestD = d, best = f;
    }
    finish_ = best;
    return best;
}

Goal AutoplayBot::Plan() {
    if (gaveUp_) return Make(Goal::Kind::GiveUp, nullptr, "gave up");
    if (!FindPlayer()) return Make(Goal::Kind::Wait, nullptr, "wait for the player");

    std::vector<engine::Ref<LockInteraction>> locks;
    bool haveCheck = false;
    captive::ReferenceObj* ref = Lookup<captive::ReferenceObj>();
    auto from = [&](GameObject* holder, auto* any) {
        using T = std::remove_pointer_t<decltype(any)>;
        T* c = holder ? holder->GetComponent<T>() : nullptr;
        if (!c) c = Lookup<T>();
        if (c) locks = LocksOf(*c), haveCheck = true;
    };
    switch (route_) {
        case Route::Gate:
            from(interaction_->mainGate.get(), static_cast<captive::mainGateControl*>(nullptr));
            break;
        case Route::Heli: from(ref ? ref->heliEscape.get() : nullptr, static_cast<captive::heliEscape*>(nullptr)); break;
        case Route::Sewer:
            from(ref ? ref->sewerEscape.get() : nullptr, static_cast<captive::sewerEscapeController*>(nullptr));
            break;
    }
    if (!haveCheck) return Make(Goal::Kind::GiveUp, nullptr, std::string("the scene has no check for this route"));
    if (LockInteraction* in = blocker_.get(); in && in->locked) {
        Goal g = PlanLock(*in, 0);
        // A blocker the bot cannot open is walked round instead.
        if (g.kind != Goal::Kind::GiveUp) return g;
        blocker_ = nullptr;
    } else {
        blocker_ = nullptr;
    }
    for (size_t i = 0; i < locks.size(); ++i) {
        LockInteraction* lock = locks[i].get();
        if (!lock)
            return Make(Goal::Kind::GiveUp, nullptr,
                        "the route's lock " + std::to_string(i + 1) + " is not in the scene");
        if (lock->locked) return PlanLock(*lock, 0);
    }
    GameObject* finish = FinishObject();
    if (!finish) return Make(Goal::Kind::GiveUp, nullptr, std::string("no object tagged ") + FinishTag(route_));
    return Make(Goal::Kind::Use, finish, "use the finish " + NameOf(finish));
}

Goal AutoplayBot::PlanLock(LockInteraction& lock, int depth) {
    if (depth > kMaxDepth) return Make(Goal::Kind::GiveUp, nullptr, "the locks depend on each other in a loop");
    GameObject& L = lock.gameObject();
    const std::string lockName = NameOf(&L);

    // The code lock: uncover the keypad with the code item, then type the combination.
    if (auto* code = L.GetComponentInChildren<captive::codelockControl>(true)) {
        GameObject* cover = engine::FindObject("KeypadLock");
        auto* coverBox = cover ? cover->GetComponent<engine::BoxCollider>() : nullptr;
        if (coverBox && coverBox->enabled() && cover->activeInHierarchy()) {
            GameObject* note = engine::FindObject("Code", true);
            if (!note) return Make(Goal::Kind::GiveUp, nullptr, "the keypad of " + lockName + " is covered and no item 'Code' exists");
            return PlanObtain(*note, "uncover the keypad", depth + 1);
        }
        const int typed[4] = {code->a, code->b, code->c, code->d};
        const int combo[4] = {code->codeA, code->codeB, code->codeC, code->codeD};
        int pos = 0;
        while (pos < 4 && typed[pos] != 0) ++pos;
        const int want = pos < 4 ? combo[pos] : 10;  // all four typed: confirm (a wrong entry resets)
        for (GameObject* key : engine::FindGameObjectsWithTag("KeypadBtn")) {
            auto* b = key->GetComponentInChildren<captive::keypadButton>();
            if (b && b->btnValue == want)
                return Make(Goal::Kind::Use, key,
                            pos < 4 ? "type digit " + std::to_string(pos + 1) + " of the code"
                                    : std::string("confirm the code"));
        }
        return Make(Goal::Kind::GiveUp, nullptr, "no keypad key of value " + std::to_string(want));
    }

    // The fuel tank: petrol in the right hand, then hold the fill button.
    if (auto* tank = L.GetComponent<captive::fuelControl>()) {
        GameObject* petrol = tank->requiredItem ? tank->requiredItem.get() : lock.requiredItem.get();
        if (!petrol) return Make(Goal::Kind::GiveUp, nullptr, "the tank " + lockName + " names no petrol item");
        if (interaction_->PickedItem.get() != petrol) return PlanObtain(*petrol, "fill " + lockName, depth + 1);
        return Make(Goal::Kind::FillTank, &L, "fill the tank " + lockName);
    }

    // The grave opens once the power has moved its lock aside.
    if (lock.objFunction == "Grave")
        for (auto* power : engine::FindObjectsOfType<captive::powerbuttonControl>())
            if (power->isLocked && power->gameObject().CompareTag("PowerButton"))
                return Make(Goal::Kind::Use, &power->gameObject(), "switch the power on for " + lockName);

    GameObject* item = lock.requiredItem.get();
    if (!item && lock.requiredItem.handle())
        return Make(Goal::Kind::GiveUp, nullptr, "the item that opens " + lockName + " is gone from the scene");
    if (item) {
        if (interaction_->PickedItem.get() != item) return PlanObtain(*item, "open " + lockName, depth + 1);
        return Make(Goal::Kind::Use, &L, "open " + lockName + " with " + item->name);
    }
    if (interaction_->isPicking) return Make(Goal::Kind::Drop, &L, "empty the right hand for " + lockName);
    return Make(Goal::Kind::Use, &L, "open " + lockName);
}

Goal AutoplayBot::PlanObtain(GameObject& item, const std::string& forWhat, int depth) {
    if (depth > kMaxDepth) return Make(Goal::Kind::GiveUp, nullptr, "the locks depend on each other in a loop");
    const std::string itemName = NameOf(&item);
    if (!item.activeInHierarchy()) {
        // Hidden objects appear when an "Active" lock opens.
        for (auto* other : engine::FindObjectsOfType<LockInteraction>())
            if (other->locked && (other->objFunction == "Active" || other->objFunction == "ActivewithDrop"))
                for (auto& shown : other->objectsToActive)
                    if (shown && item.transform().IsChildOf(shown->transform()))
                        return PlanLock(*other, depth + 1);
        return Make(Goal::Kind::GiveUp, nullptr, "the item " + itemName + " needed to " + forWhat + " is not in the scene");
    }
    // Floating on the well's water: three buckets raise it within reach.
    for (auto* well : Wells()) {
        if (!well->wellWater || well->wellLevel >= 3 || !item.transform().IsChildOf(well->wellWater->transform()))
            continue;
        GameObject* bucket = engine::FindObject("Bucket");
        auto* b = bucket ? bucket->GetComponent<captive::Bucket>() : nullptr;
        if (!b) return Make(Goal::Kind::GiveUp, nullptr, itemName + " floats in the well and there is no bucket");
        if (interaction_->PickedItem.get() == bucket) {
            if (b->Filled) return Make(Goal::Kind::Use, &well->gameObject(), "pour the bucket into the well");
            for (auto* tap : engine::FindObjectsOfType<LockInteraction>())
                if (tap->objFunction == "Tap" && tap->gameObject().CompareTag("Locked"))
                    return Make(Goal::Kind::Use, &tap->gameObject(), "fill the bucket at the tap");
            return Make(Goal::Kind::GiveUp, nullptr, itemName + " floats in the well and there is no tap");
        }
        if (!b->Filled && bucket->CompareTag("Untagged")) return Make(Goal::Kind::Wait, bucket, "wait for the bucket to fill");
        return PlanObtain(*bucket, "fill the well", depth + 1);
    }
    if (auto* drawer = item.GetComponentInParent<captive::drawerControl>(); drawer && !drawer->open)
        return Make(Goal::Kind::Use, &drawer->gameObject(), "open the drawer holding " + item.name);
    if (!item.CompareTag("Pickable") && !item.CompareTag("Gun"))
        return Make(Goal::Kind::Wait, &item, "wait until " + item.name + " can be picked up");
    return Make(Goal::Kind::Use, &item, "pick up " + item.name + " to " + forWhat);
}

// ---- driving ---------------------------------------------------------------------------------

void AutoplayBot::Stand() {
    engine::Input::SimulateAxis("Horizontal", 0);
    engine::Input::SimulateAxis("Vertical", 0);
}

void AutoplayBot::PressE() {
    engine::Input::SimulateKey(engine::Key::E, true);
    eHeld_ = true;
}

bool AutoplayBot::LookAt(Vec3 point, float maxStepDeg) {
    captive::FirstPersonController& fpc = *fpc_;
    const Vec3 head = interaction_->transform().position();
    const Vec3 to = point - head;
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    const float wantYaw = std::atan2(to.x, to.z) * kRadToDeg;
    const float wantPitch = std::atan2(-to.y, std::max(flat, 1e-4f)) * kRadToDeg;  // + looks down
    // The look targets, not the transforms: a smoothed look lags behind what the input asked for.
    const Vec3 bodyFwd = fpc.mouseLook.characterTargetRot() * Vec3::Forward();
    const Vec3 camFwd = fpc.mouseLook.cameraTargetRot() * Vec3::Forward();
    const float yaw = std::atan2(bodyFwd.x, bodyFwd.z) * kRadToDeg;
    const float pitch = std::asin(std::clamp(-camFwd.y, -1.0f, 1.0f)) * kRadToDeg;
    const float dYaw = std::clamp(WrapDegrees(wantYaw - yaw), -maxStepDeg, maxStepDeg);
    const float dPitch = std::clamp(wantPitch - pitch, -maxStepDeg, maxStepDeg);
    const float xs = std::abs(fpc.mouseLook.XSensitivity) > 1e-3f ? fpc.mouseLook.XSensitivity : 1;
    const float ys = std::abs(fpc.mouseLook.YSensitivity) > 1e-3f ? fpc.mouseLook.YSensitivity : 1;
    engine::Input::SimulateAxis("Mouse X", dYaw / xs);
    engine::Input::SimulateAxis("Mouse Y", -dPitch / ys);
    return std::abs(WrapDegrees(wantYaw - yaw)) < kAimTolerance && std::abs(wantPitch - pitch) < kAimTolerance;
}

void AutoplayBot::WalkTo(Vec3 target, float axis) {
    const Vec3 body = fpc_->transform().position();
    auto* nav = engine::NavigationSystem::Current();
    if (!havePath_ || Horizontal(target, pathTarget_) > 1.0f) {
        path_.clear();
        corner_ = 0;
        pathTarget_ = target;
        havePath_ = true;
        engine::NavMeshHit a, b;
        pathComplete_ = false;
        if (nav && nav->hasMesh() && nav->SamplePosition(body, 3, a) && nav->SamplePosition(target, 3, b))
            pathComplete_ = nav->CalculatePath(a.position, b.position, path_);  // a partial path still gets closer
        if (path_.empty()) path_ = {target};
    }
    while (corner_ + 1 < path_.size() && Horizontal(body, path_[corner_]) < kCornerReach) ++corner_;
    Vec3 corner = path_[corner_];
    if (corner_ + 1 == path_.size() && Horizontal(body, corner) < kCornerReach) corner = target;  // mesh end: go straight
    // Steer by the body's bearing: the head sits off the body's axis, which matters next to a corner.
    Vec3 dir = corner - body;
    dir.y = 0;
    const float len = std::max(dir.Length(), 1e-3f);
    Vec3 lookPoint = interaction_->transform().position() + dir * (20.0f / len);
    LookAt(lookPoint, kMaxTurnPerFrame);
    const Vec3 bodyFwd = fpc_->mouseLook.characterTargetRot() * Vec3::Forward();
    const float yawErr = std::abs(WrapDegrees(std::atan2(corner.x - body.x, corner.z - body.z) * kRadToDeg -
                                              std::atan2(bodyFwd.x, bodyFwd.z) * kRadToDeg));
    // Hurried, the route's walk is run while the breath lasts (some kept back for a flight).
    if (hurry_ && fpc_->m_StaminaLeft > 0.2f) axis = std::max(axis, 1.0f);
    engine::Input::SimulateAxis("Vertical", yawErr > 50 ? 0.0f : axis);
    engine::Input::SimulateAxis("Horizontal", 0);
}

void AutoplayBot::Frame() {
    if (done_) return;
    const float dt = engine::Time::deltaTime();
    if (eHeld_) {  // one frame down is a press
        engine::Input::SimulateKey(engine::Key::E, false);
        eHeld_ = false;
    }
    if (tHeld_) {
        engine::Input::SimulateKey(engine::Key::T, false);
        tHeld_ = false;
    }
    for (engine::Key k : keysHeld_) engine::Input::SimulateKey(k, false);
    keysHeld_.clear();
    if (gameOver_) {
        GiveUp("the game ended in a death scene");
        return;
    }
    // The bonus-day offer waits for the player; an answer that brought no day is given again
    // once the video has had time to run.
    if (offerSeenAt_ >= 0 && engine::Time::time() - offerSeenAt_ > 2) {
        offerSeenAt_ = AnswerBonusDay() ? engine::Time::time() + kOfferRetrySeconds : -1;
    }
    if (freshStart_) {
        freshStart_ = false;
        lookups_.clear();
        wellsCached_ = false;
        finish_ = nullptr;
        goalKey_.clear();
        ResetDrive();
    }
    if (!FindPlayer()) {
        Step("wait for the player (no interaction controller with a movement controller in the scene)", nullptr);
        return;
    }
    if (engine::Time::timeScale() <= 0) return;
    if (trailEvery_ > 0 && (trailLeft_ -= dt) <= 0) {
        trailLeft_ = trailEvery_;
        const Vec3 p = fpc_->transform().position();
        engine::Trace::Emit("autoplay_at", {{"x", p.x}, {"y", p.y}, {"z", p.z}, {"seen", NameOf(InView())}, {"step", lastStep_}});
    }
    if (cooldown_ > 0) {
        cooldown_ -= dt;
        Stand();
        engine::Input::SimulateAxis("Mouse X", 0);
        engine::Input::SimulateAxis("Mouse Y", 0);
        return;
    }

    const Goal g = Plan();
    const std::string key = std::to_string(int(g.kind)) + "|" + std::to_string(g.target.handle().index) + "|" + g.why;
    if (key != goalKey_) {
        ResetDrive();
        goalKey_ = key;
        bestDistance_ = 1e9f;
        sinceProgress_ = 0;
        replans_ = 0;
        aimTime_ = 0;
        presses_ = 0;
        backOff_ = 0;
        detourLeft_ = 0;
        waited_ = 0;
        haveStand_ = noStand_ = skipEarly_ = false;
        scorpionWait_ = 0;
        triedStands_.clear();
        pressStands_ = 0;
        bestFill_ = 0;
        closeDoor_ = nullptr;
        shutForGoal_.clear();
    }
    if (g.kind == Goal::Kind::GiveUp) {
        GiveUp(g.why);
        return;
    }
    Step(g.why, g.target.get());

    // A plank break, a capture or the day title holds the player: nothing to drive, nothing is stuck.
    if (!fpc_->enabled() || !fpc_->m_CanMove) {
        Stand();
        sinceProgress_ = 0;
        return;
    }
    if (careful_ && (Careful(dt) || MindScorpion(dt, g))) {
        // The route's walk starts afresh from wherever the flight ended: time spent hiding is no
        // sign of being stuck.
        sinceProgress_ = 0;
        bestDistance_ = 1e9f;
        replans_ = 0;
        havePath_ = haveStand_ = false;
        return;
    }
    Act(g, dt);
}

// Where to stand to use `target`: a walkable point joined to the body by a complete path, from
// which the interaction ray at eye height meets the target before anything else. Points already
// tried (the view was blocked there after all) are left out. False when there is none.
bool AutoplayBot::ChooseStand(engine::GameObject& target, Vec3 aim) {
    auto* nav = engine::NavigationSystem::Current();
    if (!nav || !nav->hasMesh()) return false;
    const Vec3 body = fpc_->transform().position();
    engine::NavMeshHit here;
    if (!nav->SamplePosition(body, 2.5f, here)) return false;
    const float eye = interaction_->transform().position().y - here.position.y;
    const float reach = interaction_->distanceToPick * 0.92f;
    struct Candidate {
        Vec3 at;
        float cost;
    };
    std::vector<Candidate> seen;
    for (float r : {0.7f, 1.0f, 1.3f, 1.6f, 1.9f})
        for (int k = 0; k < 16; ++k) {
            const float a = float(k) * 0.3927f;
            const Vec3 ring{aim.x + r * std::sin(a), aim.y - 1.0f, aim.z + r * std::cos(a)};
            engine::NavMeshHit at;
            if (!nav->SamplePosition(ring, 1.5f, at) || Horizontal(at.position, ring) > 0.35f) continue;
            bool tried = false;
            for (const Vec3& t : triedStands_) tried = tried || Horizontal(t, at.position) < 0.4f;
            if (tried) continue;
            const Vec3 from = at.position + Vec3{0, eye, 0};
            const Vec3 to = aim - from;
            if (to.Length() > reach) continue;
            engine::RaycastHit hit;
            if (!engine::Physics::Raycast(from, to, hit, reach, interaction_->layermask) || hit.gameObject() != &target)
                continue;
            seen.push_back({at.position, Horizontal(body, at.position) + 0.5f * r});
        }
    std::sort(seen.begin(), seen.end(), [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
    float best = 1e30f;
    std::vector<Vec3> corners;
    for (size_t i = 0; i < seen.size() && i < 24; ++i) {
        if (seen[i].cost > best) break;  // the straight line is a lower bound of the path
        corners.clear();
        if (!nav->CalculatePath(here.position, seen[i].at, corners)) continue;
        float len = 0;
        for (size_t c = 1; c < corners.size(); ++c) len += (corners[c] - corners[c - 1]).Length();
        const float cost = len + (seen[i].cost - Horizontal(body, seen[i].at));
        if (cost < best) best = cost, stand_ = seen[i].at;
    }
    return best < 1e30f;
}

// An open door whose leaf cuts a narrow doorway off the mesh, near where a partial path ends.
captive::doorControl* AutoplayBot::DoorCuttingPath(Vec3 end) const {
    captive::doorControl* found = nullptr;
    float nearest = 3.0f;
    const Vec3 body = fpc_->transform().position();
    for (auto* door : engine::FindObjectsOfType<captive::doorControl>()) {
        if (!door->open || door->isMainDoor || !IsDoorTag(door->gameObject())) continue;
        // Once per goal: a way still cut with the door shut is cut by something else.
        if (std::find(shutForGoal_.begin(), shutForGoal_.end(), door) != shutForGoal_.end()) continue;
        const Vec3 hinge = door->transform().position();
        const float d = std::min(Horizontal(hinge, end), Horizontal(hinge, body));
        if (d < nearest) nearest = d, found = door;
    }
    return found;
}

void AutoplayBot::Act(const Goal& g, float dt) {
    if (g.kind == Goal::Kind::Wait) {
        Stand();
        engine::Input::SimulateAxis("Mouse X", 0);
        engine::Input::SimulateAxis("Mouse Y", 0);
        if ((waited_ += dt) > kWaitLimit) GiveUp(g.why + " has lasted " + std::to_string(int(kWaitLimit)) + " s");
        return;
    }
    if (g.kind == Goal::Kind::Drop) {
        Stand();
        if (careful_ && GuardNear()) return;  // a fall is a noise: wait until he has gone
        engine::Input::SimulateKey(engine::Key::T, true);  // held for one frame: DropItem once
        tHeld_ = true;
        cooldown_ = 0.2f;
        return;
    }
    // An open door that cuts the way off the mesh is shut first; the walk opens it again.
    captive::doorControl* shut = closeDoor_.get();
    if (shut && !shut->open) {
        closeDoor_ = nullptr;
        shut = nullptr;
        havePath_ = haveStand_ = false;
    }
    GameObject* target = shut ? &shut->gameObject() : g.target.get();
    if (!target) return;
    const Vec3 aim = AimPoint(*target);
    const Vec3 body = fpc_->transform().position();
    const Vec3 head = interaction_->transform().position();
    const float reach = interaction_->distanceToPick;
    GameObject* seen = InView();

    if (haveStand_ && (standTarget_ != target || (aim - standAim_).Length() > 0.3f)) haveStand_ = false;
    if (!haveStand_ && !noStand_) {
        haveStand_ = ChooseStand(*target, aim);
        noStand_ = !haveStand_;  // walk at the object instead, until the next re-plan
        standTarget_ = target;
        standAim_ = aim;
        havePath_ = false;
    }
    const Vec3 dest = haveStand_ ? stand_ : aim;
    const float flat = Horizontal(body, dest);

    // Progress: closer than ever before, or the tank filling.
    float filled = 0;
    if (auto* tank = target->GetComponent<captive::fuelControl>()) filled = tank->fillAmount;
    if (flat < bestDistance_ - 0.25f || filled > bestFill_ + 0.01f) {
        bestDistance_ = std::min(flat, bestDistance_);
        bestFill_ = std::max(filled, bestFill_);
        sinceProgress_ = 0;
    } else {
        sinceProgress_ += dt;
    }
    if (sinceProgress_ > kStuckSeconds) {
        const int limit = careful_ ? kMaxReplansCareful : kMaxReplans;
        if (++replans_ > limit) {
            GiveUp("no progress towards " + NameOf(target) + " (" + g.why + ") for " +
                   std::to_string(int(kStuckSeconds * (limit + 1))) + " s");
            return;
        }
        char where[160];
        std::snprintf(where, sizeof where, " at (%.1f, %.1f, %.1f), %.1f m from it, the ray on ", body.x, body.y, body.z,
                      flat);
        engine::Log::Info("autoplay: stuck on '" + g.why + "'" + where + NameOf(seen) + ", re-planning");
        engine::Trace::Emit("autoplay", {{"step", "re-plan"}, {"target", NameOf(target)}});
        sinceProgress_ = 0;
        havePath_ = false;
        if (haveStand_) triedStands_.push_back(stand_);
        haveStand_ = noStand_ = false;
        backOff_ = 0.7f;
        strafe_ = (replans_ % 2) ? 1.0f : -1.0f;
        bestDistance_ = 1e9f;  // the way back round counts as progress again
        // Something the mesh does not know (a dropped or mounted item) blocks the way: go round it,
        // by a point to one side, farther on each try.
        Vec3 ahead = dest - body;
        ahead.y = 0;
        const float len = std::max(ahead.Length(), 1e-3f);
        const Vec3 side{ahead.z / len * strafe_, 0, -ahead.x / len * strafe_};
        detour_ = body + side * (1.2f + 0.6f * float(replans_)) - ahead * (0.6f / len);
        engine::NavMeshHit onMesh;
        if (auto* nav = engine::NavigationSystem::Current(); nav && nav->SamplePosition(detour_, 1.5f, onMesh))
            detour_ = onMesh.position;
        detourLeft_ = 3;
    }
    if (backOff_ > 0) {
        backOff_ -= dt;
        engine::Input::SimulateAxis("Vertical", -kWalkAxis);
        engine::Input::SimulateAxis("Horizontal", strafe_ * kWalkAxis);
        engine::Input::SimulateAxis("Mouse X", 0);
        engine::Input::SimulateAxis("Mouse Y", 0);
        return;
    }
    if (detourLeft_ > 0) {
        detourLeft_ -= dt;
        if (Horizontal(body, detour_) > kCornerReach) {
            WalkTo(detour_);
            return;
        }
        detourLeft_ = 0;
        havePath_ = false;  // a fresh path from the side
    }

    // A shut door across the way: open it and walk on.
    if (seen && seen != target && IsDoorTag(*seen) && interaction_->hit.distance < 1.6f)
        if (auto* door = seen->GetComponent<captive::doorControl>(); door && !door->open) {
            Stand();
            PressE();
            cooldown_ = 1.0f;
            Step("open the door " + NameOf(seen) + " on the way", seen);
            return;
        }
    // A lock across the way (a locked door, a plank) that holds the bot up: open it first.
    if (seen && seen != target && seen->CompareTag("Locked") && interaction_->hit.distance < 1.6f && sinceProgress_ > 2)
        if (auto* lock = seen->GetComponent<LockInteraction>(); lock && lock->locked && lock != blocker_.get()) {
            blocker_ = lock;
            engine::Log::Info("autoplay: " + NameOf(seen) + " bars the way to " + NameOf(target));
            return;
        }

    const float headDist = (head - aim).Length();
    // At the stand point; or, without one, near enough; or the ray already on the target on the way.
    const bool there = haveStand_ ? flat < kStandReach
                                  : headDist < reach * 0.85f && Horizontal(body, aim) < std::max(reach * 0.7f, 0.8f);
    const bool onTheWay = seen == target && headDist < reach * 0.9f && !skipEarly_;
    if (!there && !onTheWay && aimTime_ <= 0) {
        WalkTo(dest);
        if (havePath_ && !pathComplete_ && !shut)
            if (captive::doorControl* door = DoorCuttingPath(path_.empty() ? body : path_.back())) {
                closeDoor_ = door;
                shutForGoal_.push_back(door);
                Step("shut the door " + NameOf(&door->gameObject()) + ": open, it cuts the way off", &door->gameObject());
            }
        return;
    }

    Stand();
    const bool aimed = LookAt(aim, kMaxTurnPerFrame);
    if (g.kind == Goal::Kind::FillTank && !shut) {
        GameObject* btn = interaction_->fillBtn.get();
        const bool shown = btn && btn->activeInHierarchy();
        auto* fb = btn ? btn->GetComponent<captive::fuelFillButton>() : nullptr;
        // The button forgets its press when it is hidden for a frame: press it again whenever it shows unheld.
        if (shown && fb && !fb->held) fb->OnPointerDown({});
        filling_ = shown;
        if (shown) {
            // Without the button's own component, do what the button does each frame it is held.
            if (!fb)
                if (auto* tank = target->GetComponent<captive::fuelControl>()) tank->FillTank();
            aimTime_ = 0;
            return;
        }
    }
    if (!aimed) return;
    if (seen == target) {
        if (g.kind == Goal::Kind::FillTank && !shut) return;  // the fill button shows next frame
        if (++presses_ > kMaxPresses) {
            // The press does nothing from here: another stand point, then give up.
            presses_ = 0;
            if (haveStand_) triedStands_.push_back(stand_);
            haveStand_ = noStand_ = false;
            if (++pressStands_ > kMaxReplans) GiveUp("pressing E on " + NameOf(target) + " changes nothing (" + g.why + ")");
            return;
        }
        PressE();
        aimTime_ = 0;
        if (shut) Step("shut the door " + NameOf(target), target);
        // A plank takes the tool for its break; the rest answer within a few frames.
        auto* lock = target->GetComponent<LockInteraction>();
        cooldown_ = shut ? 1.0f : lock && lock->objFunction == "Plank" ? 0.5f : 0.35f;
        return;
    }
    if (seen && IsDoorTag(*seen) && seen != target)
        if (auto* door = seen->GetComponent<captive::doorControl>(); door && !door->open) {
            PressE();
            cooldown_ = 1.0f;
            return;
        }
    // Aimed, but the ray ends elsewhere or falls short.
    aimTime_ += dt;
    if (!there) {
        // Stopped on the way because the ray met the target, but it does not stay there: walk on.
        if (aimTime_ > 0.5f) skipEarly_ = true, aimTime_ = 0;
        return;
    }
    if (haveStand_) {
        // Something stands in the view from this point after all (the guard, a dropped item): try another.
        if (aimTime_ > 1.0f) {
            triedStands_.push_back(stand_);
            haveStand_ = false;
            aimTime_ = 0;
        }
        return;
    }
    // No stand point: edge closer along the line of sight.
    if (aimTime_ > 0.5f) {
        engine::Input::SimulateAxis("Vertical", 0.4f);
        engine::Input::SimulateAxis("Horizontal", std::sin(aimTime_ * 1.3f) * 0.4f);
    }
    if (aimTime_ > 4) aimTime_ = 0;  // walk the path again
}

}  // namespace autoplay
