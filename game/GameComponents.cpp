// GameComponents.cpp -- the game/ entries of the component registry.
#include "game/GameComponents.h"

#include "platform/core/ComponentRegistry.h"

namespace captive {

void registerGameComponents(engine::ComponentRegistry& registry) {
    (void)registry;  // components are added here as they land
}

}  // namespace captive
