// EscapeCheck.h -- the test shared by the three escape routes and the electric box.
#pragma once

#include <initializer_list>

#include "platform/core/Object.h"

namespace captive {

class LockInteraction;

// True when every lock is open. A lock missing from the scene counts as shut (with a warning),
// so a miswired route stays barred instead of opening.
bool AllUnlocked(const engine::Component& owner, std::initializer_list<const LockInteraction*> locks);

// The fields and check of the three escape routes (heliEscape, mainGateControl,
// sewerEscapeController): each opens only when all four of its locks are open.
class FourLockEscape : public engine::Component {
public:
    engine::Ref<LockInteraction> requiredItem01;
    engine::Ref<LockInteraction> requiredItem02;
    engine::Ref<LockInteraction> requiredItem03;
    engine::Ref<LockInteraction> requiredItem04;
    bool isLocked = true;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // False, changing nothing, while any of the four is still locked; else clears isLocked.
    bool CheckItems();
};

}  // namespace captive
