// EnemyComponents.cpp -- the enemies/ entries of the component registry.
#include "enemies/EnemyComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"

namespace captive {

void registerEnemyComponents(engine::ComponentRegistry& registry) {
    registry.Add<EnemyAI>();
    registry.Add<scorpionAI>();
}

}  // namespace captive
