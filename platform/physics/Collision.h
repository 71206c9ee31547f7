// Collision.h -- the record passed to OnCollisionEnter: the other collider and the contact.
#pragma once

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace engine {

class Rigidbody;

// Valid only during the OnCollisionEnter call that receives it.
struct Collision {
    Collider* collider = nullptr;      // the other object's collider
    Collider* thisCollider = nullptr;  // the receiving object's collider
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if it has one
    Vec3 point{};                      // world contact point
    Vec3 normal{};                     // points from the other collider towards this one
    Vec3 relativeVelocity{};           // velocity of the other collider relative to this one, before the hit

    GameObject& gameObject() const { return collider->gameObject(); }
    Transform& transform() const { return collider->transform(); }
};

}  // namespace engine
