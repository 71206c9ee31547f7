// SphereCollider.cpp -- the sphere collider's scene fields.
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflect.h"

namespace engine {

void SphereCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    radius.reflect(r, "radius");
}

}  // namespace engine
