// OnlineComponents.h -- registers the components of online/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerOnlineComponents(engine::ComponentRegistry& registry);

}  // namespace captive
