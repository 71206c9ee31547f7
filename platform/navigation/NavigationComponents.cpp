// NavigationComponents.cpp -- the navigation components' registry entries.
#include "platform/navigation/NavigationComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"

namespace engine {

void registerNavigationComponents(ComponentRegistry& registry) {
    registry.Add<NavMeshAgent>();
    registry.Add<NavMeshObstacle>();
}

}  // namespace engine
