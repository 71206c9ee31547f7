// NavigationComponents.h -- registers the navigation components under their scene-file names.
#pragma once

namespace engine {

class ComponentRegistry;

// NavMeshAgent and NavMeshObstacle.
void registerNavigationComponents(ComponentRegistry& registry);

}  // namespace engine
