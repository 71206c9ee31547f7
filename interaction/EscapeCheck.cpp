// EscapeCheck.cpp -- four locks, all open.
#include "interaction/EscapeCheck.h"

#include "interaction/LockInteraction.h"
#include "platform/core/Log.h"

namespace captive {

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

}  // namespace captive
