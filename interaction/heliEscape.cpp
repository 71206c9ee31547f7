// heliEscape.cpp -- the four-lock check.
#include "interaction/heliEscape.h"

#include "interaction/EscapeCheck.h"
#include "interaction/LockInteraction.h"
#include "platform/core/Reflect.h"

namespace captive {

// Clears isLocked once AllUnlocked accepts the four required items; the check runs on a CheckItems
// message or a direct call.
void heliEscape::reflect(engine::Reflector& r) {
    r.Field("requiredItem01", requiredItem01);
    r.Field("requiredItem02", requiredItem02);
    r.Field("requiredItem03", requiredItem03);
    r.Field("requiredItem04", requiredItem04);
    r.Field("isLocked", isLocked);
}

bool heliEscape::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "CheckItems") return false;
    CheckItems();
    // True means the message was recognised, not that the lock opened.
    return true;
}

bool heliEscape::CheckItems() {
    if (!AllUnlocked(*this, {requiredItem01.get(), requiredItem02.get(), requiredItem03.get(), requiredItem04.get()}))
        return false;
    // A failed check leaves isLocked untouched, so a later call can try again.
    isLocked = false;
    return true;
}

}  // namespace captive
