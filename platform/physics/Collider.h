// Collider.h -- base of every shape the physics world collides with, triggers on and queries.
//
// A collider follows its object's transform (position, rotation, lossy scale) and takes the
// object's layer (0-31). It joins the world in OnEnable and leaves it in OnDisable; leaving
// while inside a trigger sends the matching OnTriggerExit. A collider whose shape or pose is
// invalid (zero size, non-finite values) is left out of the world, with a warning, until valid.
// Colliders on an object with an enabled Rigidbody move with that body; the others are static
// and are moved by moving their transform.
#pragma once

#include "platform/core/Object.h"

namespace engine {

class Rigidbody;
struct ColliderProxy;  // backend record, private to the physics backend

enum class ColliderType { Box, Sphere, Capsule, Mesh, Character };

class Collider : public Component {
public:
    // Reports enter/exit contacts instead of blocking; queries still hit it unless masked out.
    bool isTrigger = false;
    // Centre of the shape in the object's local space (scaled with the object).
    Vec3 center{};

    virtual ColliderType colliderType() const = 0;
    bool wantsUpdates() const override { return false; }
    void reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    // The enabled Rigidbody on this object, or null.
    Rigidbody* attachedRigidbody() const;
    // True while the shape is part of the physics world (enabled, active and valid).
    bool inWorld() const;

private:
    friend class BulletWorld;
    ColliderProxy* proxy_ = nullptr;
};

}  // namespace engine
