// ServiceComponents.cpp -- the services/ entries of the component registry.
#include "services/ServiceComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace captive {

void registerServiceComponents(engine::ComponentRegistry& registry) {
    (void)registry;  // components are added here as they land
}

}  // namespace captive
