// FrontendComponents.cpp -- the frontend/ entries of the component registry.
#include "frontend/FrontendComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace captive {

void registerFrontendComponents(engine::ComponentRegistry& registry) {
    (void)registry;  // components are added here as they land
}

}  // namespace captive
