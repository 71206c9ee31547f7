// KitComponents.h -- registers the components of kit/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerKitComponents(engine::ComponentRegistry& registry);

}  // namespace captive
