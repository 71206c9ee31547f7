// difficultyControl.h -- applies the stored difficulty to the enemy, the fog and the optional hazards.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace captive {

class EnemyAI;

class difficultyControl final : public engine::Component {
    ENGINE_COMPONENT(difficultyControl)
public:
    std::string difficulty;
    engine::Ref<EnemyAI> enemy;
    engine::Ref<engine::GameObject> CrackingPoints;
    engine::Ref<engine::GameObject> scorpionArea;

    void reflect(engine::Reflector& r) override;
    void Start() override;
};

}  // namespace captive
