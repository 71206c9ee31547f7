// SandboxComponents.cpp -- registers the sandbox's development components.
#include "app/sandbox/SandboxComponents.h"

#include "app/sandbox/SandboxPatrol.h"
#include "app/sandbox/SandboxPlayer.h"
#include "platform/core/ComponentRegistry.h"

namespace app {

void registerSandboxComponents(engine::ComponentRegistry& registry) {
    registry.Add<SandboxPlayer>();
    registry.Add<SandboxPatrol>();
}

}  // namespace app
