// RaycastHit.h -- what a ray or sweep query found: collider, point, normal and distance.
#pragma once

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace engine {

class Rigidbody;

struct RaycastHit {
    // Weak: reads null once the collider is destroyed, so a kept hit never dangles.
    Ref<Collider> collider;
    Vec3 point{};
    Vec3 normal{};
    float distance = 0;
    // Triangle of a MeshCollider that was hit, else -1.
    int triangleIndex = -1;

    GameObject* gameObject() const {
        Collider* c = collider.get();
        return c ? &c->gameObject() : nullptr;
    }
    Transform* transform() const {
        Collider* c = collider.get();
        return c ? &c->transform() : nullptr;
    }
    Rigidbody* rigidbody() const {
        Collider* c = collider.get();
        return c ? c->attachedRigidbody() : nullptr;
    }
};

}  // namespace engine
