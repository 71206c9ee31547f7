// CapsuleCollider.h -- a capsule collider along a local axis.
#pragma once

#include "platform/physics/Collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
    ENGINE_COMPONENT(CapsuleCollider)
public:
    ShapeField<float> radius = 0.5f;
    // Total height, caps included; below 2 * radius the capsule is a sphere.
    ShapeField<float> height = 2.0f;
    // Local axis of the capsule: 0 = X, 1 = Y, 2 = Z.
    ShapeField<int> direction = 1;

    ColliderType colliderType() const override { return ColliderType::Capsule; }
    void reflect(Reflector& r) override;
};

}  // namespace engine
