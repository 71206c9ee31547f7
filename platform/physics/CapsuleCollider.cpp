// CapsuleCollider.cpp -- the capsule collider's scene fields.
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflect.h"

namespace engine {

void CapsuleCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    r.Field("radius", radius);
    r.Field("height", height);
    r.Field("direction", direction);
}

}  // namespace engine
