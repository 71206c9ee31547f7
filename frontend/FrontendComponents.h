// FrontendComponents.h -- registers the components of frontend/ for scene files.
#pragma once

namespace engine {
class ComponentRegistry;
}

namespace captive {

void registerFrontendComponents(engine::ComponentRegistry& registry);

}  // namespace captive
