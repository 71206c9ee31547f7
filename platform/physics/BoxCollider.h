// BoxCollider.h -- an oriented box collider.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
    ENGINE_COMPONENT(BoxCollider)
public:
    // Full edge lengths in local units; a component of 0 or less leaves the box out of the world.
    ShapeField<Vec3> size{Vec3{1, 1, 1}};

    ColliderType colliderType() const override { return ColliderType::Box; }
    void reflect(Reflector& r) override;
};

}  // namespace engine
