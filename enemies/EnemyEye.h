// EnemyEye.h -- the guard's eyes: sight every second frame, footstep muffling behind walls, the catch.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace engine {
class AudioSource;
class Camera;
}  // namespace engine

namespace captive {

class EnemyAI;
class Player;

class EnemyEye final : public engine::Component {
    ENGINE_COMPONENT(EnemyEye)
public:
    int layerMask = -1;
    engine::Ref<engine::Transform> myTransform;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> enemyObj;
    engine::Ref<engine::GameObject> playerHead;
    float seeRange = 200;
    engine::Ref<engine::GameObject> playerCrouch;
    bool playerInFront = false;
    float attackDistance = 0;
    int i = 0;

    // Squared sight distances: the usual one, and the one "DiffData" 2 selects.
    static constexpr float kSeeRange = 200;
    static constexpr float kSeeRangeLong = 250;
    // His footstep volume with the player in line of sight, and muffled behind a wall.
    static constexpr float kStepVolumeClear = 0.12f;
    static constexpr float kStepVolumeMuffled = 0.075f;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

    // Catches the player: ends his day, stands him up and empties both hands.
    void AttackPlayer();

private:
    void sightTest();
    bool ghost() const;
    // Looked up once and kept while they live: the test runs every frame.
    EnemyAI* enemyAI();
    Player* playerBody();
    engine::AudioSource* footsteps();
    engine::Ref<EnemyAI> enemyAI_;
    engine::Ref<Player> player_;
    engine::Ref<engine::AudioSource> footsteps_;
    bool warned_ = false;
};

}  // namespace captive
