// EnemyComponents.h -- registers the components of enemies/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerEnemyComponents(engine::ComponentRegistry& registry);

}  // namespace captive
