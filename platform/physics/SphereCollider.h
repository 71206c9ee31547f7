// SphereCollider.h -- a sphere collider; scaled by the largest axis of the object's scale.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
    ENGINE_COMPONENT(SphereCollider)
public:
    ShapeField<float> radius = 0.5f;

    ColliderType colliderType() const override { return ColliderType::Sphere; }
    void reflect(Reflector& r) override;
};

}  // namespace engine
