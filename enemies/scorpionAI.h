// scorpionAI.h -- the second hunter: its fields, written directly by the day cycle and the capture.
#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
}  // namespace engine

namespace captive {

class scorpionAI final : public engine::Component {
    ENGINE_COMPONENT(scorpionAI)
public:
    bool canMove = false;
    float speed = 3;
    std::vector<engine::Ref<engine::Transform>> navPos;
    engine::Ref<engine::Animator> anim;
    bool playerAlive = true;
    float attackDistance = 0;
    bool isAlive = true;
    std::vector<engine::AudioClipPtr> clips;
    float animspeed = 3;
    engine::Ref<engine::NavMeshAgent> navAgent;
    std::string state = "idle";
    float waitTimer = 0;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<engine::GameObject> target;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void ChangeState(const std::string& _state) { state = _state; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // Animation event of the bite: the player's body takes the blow.
    void bitten();
    // Called by the gun: the death cry, and nothing left to collide with.
    void DeathSound();

    static constexpr float kWaitAtPoint = 3;

private:
    void Stop();
    bool Arrived() const;
};

}  // namespace captive
