// Collider.cpp -- joining and leaving the physics world with the component's enabled state.
#include "platform/physics/Collider.h"

#include "platform/core/Reflect.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

void Collider::reflect(Reflector& r) {
    isTrigger.reflect(r, "isTrigger");
    center.reflect(r, "center");
}

void Collider::OnEnable() {
    if (PhysicsSystem* ps = PhysicsSystem::Current()) ps->world().AddCollider(*this);
}

void Collider::OnDisable() {
    // Leaving the world sends the exits of the triggers this collider was inside.
    if (PhysicsSystem* ps = PhysicsSystem::Current()) ps->world().RemoveCollider(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* rb = GetComponent<Rigidbody>();
    return rb && rb->isActiveAndEnabled() ? rb : nullptr;
}

bool Collider::inWorld() const { return proxy_ && proxy_->entry; }

}  // namespace engine
