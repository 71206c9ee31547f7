// PlayerComponents.cpp -- the player/ entries of the component registry.
#include "player/PlayerComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace captive {

void registerPlayerComponents(engine::ComponentRegistry& registry) {
    (void)registry;  // components are added here as they land
}

}  // namespace captive
