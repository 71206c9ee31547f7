// ServiceComponents.h -- registers the components of services/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerServiceComponents(engine::ComponentRegistry& registry);

}  // namespace captive
