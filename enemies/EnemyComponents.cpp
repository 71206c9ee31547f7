// EnemyComponents.cpp -- the enemies/ entries of the component registry.
#include "enemies/EnemyComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace captive {

void registerEnemyComponents(engine::ComponentRegistry& registry) {
    (void)registry;  // components are added here as they land
}

}  // namespace captive
