// CapsuleCollider.cpp -- the capsule collider's scene fields.
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflect.h"

namespace engine {

void CapsuleCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    radius.reflect(r, "radius");
    height.reflect(r, "height");
    direction.reflect(r, "direction");
}

}  // namespace engine
