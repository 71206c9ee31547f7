// EnemyAI.h -- the compound's guard: patrol, noises, chase, doors and the pull-out of a seen hider.
//
// Other components drive him by writing his fields directly (the day cycle, difficulty, noises,
// his eyes, the player's hiding); his own step runs once a frame.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/physics/RaycastHit.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

namespace captive {

class AudioManager;
class Player;
class doorControl;

class EnemyAI final : public engine::Component {
    ENGINE_COMPONENT(EnemyAI)
public:
    bool seePlayer = false;
    bool playerHiding = false;
    bool caughtPlayerHidng = false;
    bool playerAlive = true;
    bool canMove = false;
    engine::Ref<engine::GameObject> target;
    float seeTimer = 0;
    std::vector<engine::Ref<engine::Transform>> navPos;
    std::vector<engine::AudioClipPtr> footSound;
    engine::Ref<engine::Transform> heardObjectPos;
    int targetNav = 0;
    std::string state = "idle";
    float speed = 0;
    float animspeed = 1;
    float RunSpeed = 0;
    float animRunSpeed = 0;
    engine::Ref<AudioManager> audio;
    std::string difficulty;
    engine::Ref<engine::Animator> anim;
    engine::Ref<engine::NavMeshAgent> navAgent;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::AudioSource> dandaSource;
    float waitTimer = 0;
    engine::RaycastHit hitInfo;
    float doorTimer = 2;
    bool openingDoor = false;
    bool seeDoor = false;
    bool heardObject = false;
    bool isChasing = false;
    int audioIndex = 0;

    // Seconds of chase memory a sighting gives; seconds he looks around after arriving.
    static constexpr float kSeeMemory = 2;
    static constexpr float kLookAround = 3;
    static constexpr float kDoorWait = 2;
    // Slower than this for this long, short of his destination, he is held up (by a shut door).
    static constexpr float kStallSpeed = 0.2f;
    static constexpr float kStallSeconds = 0.3f;
    // How near the end of a cut-short path he must be, and how far a door on his way may be.
    static constexpr float kShortPathSlack = 0.5f;
    static constexpr float kDoorReach = 1.6f;
    // After opening a door: its swing ends and carves within this time.
    static constexpr float kReplanSeconds = 1.5f;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Animation events of his walk and run.
    void footSteps(int clip);
    // Animation event of the stick blow.
    void dandaHit();
    // Wait 1 s, then take the player out of the hiding place in front of him.
    engine::Sequence pullOutPlayer();
    // On his way to pull out a hider he saw going in, or pulling him out: the pull-out comes
    // before any catch. False once this game's one pull-out is done.
    bool pullOutPending() const;

    // The agent reached its destination: remaining distance within the stopping distance, no path pending.
    bool arrived() const;

private:
    void doorRay(engine::NavMeshAgent* agent);
    // At the end of a path cut short, or stalled on the way: what a shut door does to him.
    bool heldUp(engine::NavMeshAgent* agent);
    // Stands at a shut door for doorTimer, then opens it.
    void waitAndOpen(doorControl& door, engine::NavMeshAgent* agent);
    // The nearest shut door within reach that lies towards his destination.
    doorControl* doorOnTheWay(engine::NavMeshAgent* agent);
    void idleState(engine::NavMeshAgent* agent);
    void walkState(engine::NavMeshAgent* agent);
    void searchState(engine::NavMeshAgent* agent);
    void chasingState(engine::NavMeshAgent* agent);
    void findState(engine::NavMeshAgent* agent);
    void heardState(engine::NavMeshAgent* agent);
    void sawHidingState(engine::NavMeshAgent* agent);
    void setDestination(engine::NavMeshAgent* agent, engine::Vec3 where);
    engine::Vec3 targetPosition() const;
    Player* playerBody();
    engine::Ref<Player> player_;
    bool warnedNoPatrol_ = false;
    bool warnedNoStep_ = false;
    float stallTime_ = 0;
    float replanIn_ = 0;
    bool pullingOut_ = false;
    engine::Ref<doorControl> doorAhead_;
    std::string tracedState_;  // the last state written to the trace
};

}  // namespace captive
