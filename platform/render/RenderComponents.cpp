// RenderComponents.cpp -- the render folder's component registration.
#include "platform/render/RenderComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"

namespace engine {

// Adds this folder's mesh renderer, light, camera and particle system to the caller's registry; a
// further component type needs its own Add call here.
void registerRenderComponents(ComponentRegistry& registry) {
    registry.Add<MeshRenderer>();
    registry.Add<Light>();
    registry.Add<Camera>();
    registry.Add<ParticleSystem>();
}

}  // namespace engine
