// CameraFollow2D.cpp -- after the frame's updates, so it follows where the target ended up.
#include "kit/ui/CameraFollow2D.h"

#include "platform/core/Time.h"

namespace captive {

void CameraFollow2D::reflect(engine::Reflector& r) {
    r.Field("allowFollow", allowFollow);
    r.Field("followOnStart", followOnStart);
    r.Field("target", target);
    r.Field("smoothingModifier", smoothingModifier);
}

void CameraFollow2D::LateUpdate() {
    if (!allowFollow || !followOnStart || !target) return;
    const engine::Vec3 p = transform().position();
    const engine::Vec3 t = target->transform().position();
    transform().SetPosition(engine::Lerp(p, {t.x, t.y, p.z}, smoothingModifier * engine::Time::deltaTime()));
}

}  // namespace captive
