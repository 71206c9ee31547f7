// NoiseAlert.cpp -- writes the enemy's noise fields directly, as the hunters' fields are meant to be.
#include "player/NoiseAlert.h"

#include <string>

#include "enemies/EnemyAI.h"
#include "platform/core/Log.h"

namespace captive {

void AlertEnemyTo(engine::GameObject* enemy, engine::Transform& noise, std::string_view source) {
    EnemyAI* ai = enemy ? enemy->GetComponent<EnemyAI>() : nullptr;
    if (!ai) {
        engine::Log::Warning("\"" + std::string(source) + "\" made a noise but has no enemy with EnemyAI to hear it");
        return;
    }
    ai->heardObjectPos = &noise;
    ai->state = "heard";
}

}  // namespace captive
