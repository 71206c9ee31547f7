// EscapeCheck.cpp -- four locks, all open.
#include "interaction/EscapeCheck.h"

#include "interaction/LockInteraction.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

// Stops at the first lock that is missing or shut, so locks later in the list are not examined or
// warned about. An empty list counts as open.
bool AllUnlocked(const engine::Component& owner, std::initializer_list<const LockInteraction*> locks) {
    for (const LockInteraction* lock : locks) {
        if (!lock) {
            engine::Log::Warning(std::string(owner.typeName()) + " on " + owner.gameObject().name +
                                 ": a required lock is not set");
            return false;
        }
        if (lock->locked) return false;
    }
    return true;
}

void FourLockEscape::reflect(engine::Reflector& r) {
    r.Field("requiredItem01", requiredItem01);
    r.Field("requiredItem02", requiredItem02);
    r.Field("requiredItem03", requiredItem03);
    r.Field("requiredItem04", requiredItem04);
    r.Field("isLocked", isLocked);
}

// True means the message was recognised, not that the route is open; the outcome is left in
// isLocked.
bool FourLockEscape::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "CheckItems") return false;
    CheckItems();
    return true;
}

bool FourLockEscape::CheckItems() {
    if (!AllUnlocked(*this, {requiredItem01.get(), requiredItem02.get(), requiredItem03.get(), requiredItem04.get()}))
        return false;
    // Reached only with all four locks open. Nothing here sets isLocked again, so a passed check
    // stays passed.
    isLocked = false;
    return true;
}

}  // namespace captive
