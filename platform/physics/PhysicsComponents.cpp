// PhysicsComponents.cpp -- the physics entries of the component registry.
#include "platform/physics/PhysicsComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

// Adds the concrete physics component types to the caller's registry: four collider shapes, the
// rigid body and the character controller. The Collider base is absent because its pure virtual
// colliderType() makes it impossible to instantiate.
void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.Add<BoxCollider>();
    registry.Add<SphereCollider>();
    registry.Add<CapsuleCollider>();
    registry.Add<MeshCollider>();
    registry.Add<Rigidbody>();
    registry.Add<CharacterController>();
}

}  // namespace engine
