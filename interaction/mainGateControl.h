// mainGateControl.h -- the main gate's four-lock check: open only when all four locks are open.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class LockInteraction;

class mainGateControl final : public engine::Component {
    ENGINE_COMPONENT(mainGateControl)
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
