// startDay.h -- the day cycle: puts everyone back at their posts, shows the day title, then starts play.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class EnemyAI;
class scorpionAI;

class startDay final : public engine::Component {
    ENGINE_COMPONENT(startDay)
public:
    engine::Ref<engine::GameObject> controllers;
    engine::Ref<engine::GameObject> hideBtn;
    engine::Ref<EnemyAI> enemy;
    engine::Ref<scorpionAI> scorpion;
    engine::Ref<engine::GameObject> player;
    engine::Vec3 playerHeadPos{};
    engine::Ref<engine::Transform> playerPoint;
    engine::Ref<engine::Transform> enemyPoint;
    engine::Ref<engine::Transform> scorpionPoint;
    engine::Ref<engine::GameObject> dayText;
    float forwardSpeedStand = 0, backwardSpeedStand = 0, sideSpeedStand = 0;
    float forwardSpeedCrouch = 0, backwardSpeedCrouch = 0, sideSpeedCrouch = 0;

    // Seconds the day title shows before the controls come back.
    static constexpr float kDayTitleSeconds = 6;
    static constexpr const char* kTorchLines[] = {
        "It's too dark. I need to find a torch",
        "I need to find torch",
        "I need a flashlight.",
        "A torchlight can be really helpful",
        "I dropped the torch. I need to find it.",
    };
    // Their language file keys, line by line; a language without one shows the line above.
    static constexpr const char* kTorchKeys[] = {"TorchHint1", "TorchHint2", "TorchHint3", "TorchHint4", "TorchHint5"};

    void reflect(engine::Reflector& r) override;
    void Start() override;
    // The caller starts the returned sequence (on this component, so it outlives the capture scene).
    engine::Sequence startNewDay(int currentDay);
};

}  // namespace captive
