// InteractionComponents.h -- registers the components of interaction/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerInteractionComponents(engine::ComponentRegistry& registry);

}  // namespace captive
