// SandboxComponents.h -- the development components of the sandbox scenes (viewer, fixtures).
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace app {

void registerSandboxComponents(engine::ComponentRegistry& registry);

}  // namespace app
