// GameComponents.h -- registers the components of game/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerGameComponents(engine::ComponentRegistry& registry);

}  // namespace captive
