// AutoplayBot.h -- a player bot that escapes by one route (`--autoplay gate|heli|sewer`).
//
// It reads the loaded scene (the route's four-lock check, each lock's required item and
// function, the items, drawers, the keypad, the well, the tank) and plans again every frame
// from what the world shows, so a capture, a new day or an item layout never derails it.
// It drives only the player's real inputs: the "Horizontal"/"Vertical" and "Mouse X"/"Mouse Y"
// axes, the E and T keys and the fill button's pointer. It walks navigation-mesh paths to a
// point from which the interaction ray meets the object it wants, as a player would step round
// to see into a cart or over a well's rim; a door whose open leaf cuts a narrow doorway off the
// mesh is shut first and opened again on the way through.
//
// The careful skill (`--autoplay-skill careful`) plays as a wary player does: it listens for the
// guard's steps and watches for him, runs out of his sight and hides while he chases, crouches by
// the cracking floors and keeps its hands full while he is near (a dropped item is a noise). It
// knows only what a player could: where the guard is while he is heard or in sight (as far as
// the fog lets him be made out), and the chase music. It crosses the scorpion's corner at a run
// while the scorpion comes for it, and waits outside while it sits by what the bot wants there.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Key.h"

namespace captive {
class Interaction;
class FirstPersonController;
class wellControl;
class LockInteraction;
class doorControl;
}  // namespace captive

namespace autoplay {

enum class Route { Gate, Heli, Sewer };
// "gate", "heli", "sewer"; false for anything else.
bool ParseRoute(const std::string& text, Route& out);
const char* RouteName(Route r);

// What the planner asks for next.
struct Goal {
    enum class Kind {
        Use,       // walk to `target`, look at it, press E once the interaction ray is on it
        Drop,      // empty the right hand (T)
        FillTank,  // look at the tank and hold the fill button until it is full
        Wait,      // something is running (a bucket filling, a plank breaking): stand still
        GiveUp,    // the route cannot be finished; `why` says what is missing
    };
    Kind kind = Kind::Wait;
    engine::Ref<engine::GameObject> target;
    std::string why;  // the step in words, for the trace and the log
};

class AutoplayBot final : public engine::System {
public:
    explicit AutoplayBot(Route route, bool careful = false);
    ~AutoplayBot() override;
    const char* name() const override { return "autoplay"; }

    void OnSceneLoaded(engine::Scene& scene) override;
    void OnSceneUnloading(engine::Scene& scene) override;

    // No progress towards the same goal for this long: re-plan (walk a new path).
    static constexpr float kStuckSeconds = 8;
    // After this many re-plans without progress the bot gives up.
    static constexpr int kMaxReplans = 3;
    // A careful player keeps at it longer: each re-plan tries another side of what is in the way.
    static constexpr int kMaxReplansCareful = 10;

    // Careful play: the guard is heard within this distance; in sight (as far as the fog lets him
    // be made out, and no farther than kSpotRange: a figure in the dark), or chasing, he is fled from; hidden, the bot comes out after kCalmSeconds without him near.
    static constexpr float kHearRange = 14;
    static constexpr float kSpotRange = 18;
    static constexpr float kSafeDistance = 12;
    static constexpr float kCalmSeconds = 4;
    static constexpr float kCrackReach = 2.5f;
    static constexpr float kDropRange = 12;

    Route route() const { return route_; }
    bool careful() const { return careful_; }
    bool endingStarted() const { return endingStarted_; }
    bool gaveUp() const { return gaveUp_; }
    // The process exit code once the run is over: 0 when the route's ending started, else 1
    // (logged with the reason: gave up, or the time ran out).
    int FinishRun();

    // The planner alone, on the current world (tests read it; the frame step acts on it).
    Goal Plan();

private:
    void Frame();
    bool FindPlayer();
    void ResetDrive();
    void Act(const Goal& g, float dt);
    void WalkTo(engine::Vec3 target, float axis = 0.6f);
    // The careful skill's frame: true when it drove the inputs (the route waits this frame).
    bool Careful(float dt);
    // The scorpion's corner (careful only): crossed at a run while it comes, entered only once it
    // has wandered off from what the bot wants there. True when it drove the inputs.
    bool MindScorpion(float dt, const Goal& g);
    // Where to run from the guard: a hiding place or hole he cannot reach first, else a point out of his way.
    bool ChooseRefuge(engine::Vec3 guard);
    // The guard is near enough to hear an item fall and come (careful only).
    bool GuardNear() const;
    void PressKey(engine::Key k);
    // Turns towards `point`; true once the view is within a small angle of it.
    bool LookAt(engine::Vec3 point, float maxStepDeg);
    void PressE();
    void Stand();
    void GiveUp(const std::string& why);
    // Presses "watch" on the bonus-day offer (the last tries "refuse"); true when a watch was pressed.
    bool AnswerBonusDay();
    static constexpr int kOfferTries = 3;
    static constexpr double kOfferRetrySeconds = 8;
    void Step(const std::string& step, const engine::GameObject* target);
    engine::GameObject* InView() const;
    Goal PlanLock(captive::LockInteraction& lock, int depth);
    Goal PlanObtain(engine::GameObject& item, const std::string& forWhat, int depth);
    engine::GameObject* FinishObject();
    bool ChooseStand(engine::GameObject& target, engine::Vec3 aim);
    captive::doorControl* DoorCuttingPath(engine::Vec3 end) const;

    Route route_;
    bool careful_ = false;
    enum class Wary { Calm, Flee, Hidden };
    Wary wary_ = Wary::Calm;
    engine::Vec3 refuge_{};
    bool refugeHides_ = false;   // the refuge is a hiding place (R once there), not a hole or a spot
    float refugeAge_ = 0;
    float calm_ = 0;
    float fled_ = 0;             // seconds in the current flight
    bool hurry_ = false;         // the route's walks are run (the scorpion is coming)
    float scorpionWait_ = 0;     // seconds waited outside its corner for the current goal
    std::vector<engine::Key> keysHeld_;
    float keyWait_ = 0;
    int hook_ = 0;
    int traceListener_ = 0;
    bool endingStarted_ = false;
    bool gaveUp_ = false;
    bool done_ = false;
    bool freshStart_ = false;
    bool gameOver_ = false;
    double offerSeenAt_ = -1;
    int offerTries_ = 0;

    engine::Ref<captive::Interaction> interaction_;
    engine::Ref<captive::FirstPersonController> fpc_;
    engine::Ref<captive::LockInteraction> blocker_;  // a lock found across the way, opened before the route goes on

    // Whole-scene lookups the plan makes every frame, kept for the day: a day's scene keeps its
    // objects, and a capture, a new day or a load starts the cache afresh.
    template <class T> T* Lookup();
    std::unordered_map<uint32_t, engine::Ref<engine::Component>> lookups_;
    // Every well of the day's scene, inactive ones too, in scene order (filtered at each use).
    std::vector<captive::wellControl*> Wells();
    std::vector<engine::Ref<engine::Component>> wells_;
    bool wellsCached_ = false;
    engine::Ref<engine::GameObject> finish_;

    // Driving state of the current goal.
    std::string goalKey_;
    std::vector<engine::Vec3> path_;
    size_t corner_ = 0;
    engine::Vec3 pathTarget_{};
    bool havePath_ = false;
    bool pathComplete_ = false;
    // Where the bot stands to use the goal's object (see ChooseStand).
    engine::Vec3 stand_{};
    bool haveStand_ = false;
    bool noStand_ = false;      // none found: walk at the object until the next re-plan
    engine::GameObject* standTarget_ = nullptr;  // compared, never dereferenced
    engine::Vec3 standAim_{};
    std::vector<engine::Vec3> triedStands_;
    int pressStands_ = 0;       // stand points given up because E changed nothing there
    bool skipEarly_ = false;    // the ray met the target on the way but did not stay on it
    float bestFill_ = 0;
    engine::Ref<captive::doorControl> closeDoor_;
    std::vector<const captive::doorControl*> shutForGoal_;  // compared, never dereferenced
    float cooldown_ = 0;        // after a press: let the world answer before planning on
    bool eHeld_ = false;
    bool tHeld_ = false;
    bool filling_ = false;
    float aimTime_ = 0;         // aimed at the goal but the ray is elsewhere
    float bestDistance_ = 1e9f;
    float sinceProgress_ = 0;
    int replans_ = 0;
    int presses_ = 0;          // E on the current goal
    float waited_ = 0;
    float backOff_ = 0;         // walking back after a re-plan
    float strafe_ = 0;
    engine::Vec3 detour_{};    // a point beside an obstacle the mesh does not know
    float detourLeft_ = 0;
    std::string lastStep_;
    // `--set autoplay.trail=S`: a trace line `autoplay_at` with the body's position every S seconds.
    float trailEvery_ = 0;
    float trailLeft_ = 0;
};

}  // namespace autoplay
