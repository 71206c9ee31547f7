// PlayerComponents.h -- registers the components of player/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerPlayerComponents(engine::ComponentRegistry& registry);

}  // namespace captive
