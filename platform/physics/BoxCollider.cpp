// BoxCollider.cpp -- the box collider's scene fields.
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflect.h"

namespace engine {

void BoxCollider::reflect(Reflector& r) {
    Collider::reflect(r);
    size.reflect(r, "size");
}

}  // namespace engine
