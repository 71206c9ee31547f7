// EnemyAI.h -- the compound's guard: his fields, written directly by the day cycle, difficulty and noises.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/physics/RaycastHit.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

namespace captive {

class AudioManager;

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

    void reflect(engine::Reflector& r) override;
    void Start() override;
};

}  // namespace captive
