// RenderComponents.h -- registers the render components (MeshRenderer, Light, Camera) by scene name.
#pragma once

namespace engine {

class ComponentRegistry;
void registerRenderComponents(ComponentRegistry& registry);

}  // namespace engine
