// electricboxControl.cpp -- the lid gets a body of its own and falls once no screw holds it.
#include "interaction/electricboxControl.h"

#include "interaction/EscapeCheck.h"
#include "interaction/LockInteraction.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Rigidbody.h"

namespace captive {

void electricboxControl::reflect(engine::Reflector& r) {
    r.Field("screw1", screw1);
    r.Field("screw2", screw2);
    r.Field("screw3", screw3);
    r.Field("screw4", screw4);
}

bool electricboxControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "openBox") return false;
    openBox();
    return true;
}

void electricboxControl::openBox() {
    if (!AllUnlocked(*this, {screw1.get(), screw2.get(), screw3.get(), screw4.get()})) return;
    // A lid that already has a body (a repeated call, or one set in the scene) is let go, not doubled.
    auto* body = GetComponent<engine::Rigidbody>();
    if (!body) body = gameObject().AddComponent<engine::Rigidbody>();
    body->SetKinematic(false);
    body->SetUseGravity(true);
}

}  // namespace captive
