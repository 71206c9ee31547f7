// PhysicsComponents.h -- registers the physics components for scene files.
#pragma once

namespace engine {

class ComponentRegistry;
void registerPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
