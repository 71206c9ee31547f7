// electricboxControl.h -- the electric box's lid (object "lid"): falls off once all four screws are out.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class LockInteraction;

class electricboxControl final : public engine::Component {
    ENGINE_COMPONENT(electricboxControl)
public:
    engine::Ref<LockInteraction> screw1;
    engine::Ref<LockInteraction> screw2;
    engine::Ref<LockInteraction> screw3;
    engine::Ref<LockInteraction> screw4;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // Called by each screw as it comes out; the fourth drops the lid.
    void openBox();
};

}  // namespace captive
