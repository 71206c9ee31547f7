// wellControl.h -- the well: three buckets of water raise its surface, and the item floating on it.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class wellControl final : public engine::Component {
    ENGINE_COMPONENT(wellControl)
public:
    engine::Ref<engine::Transform> levelOne;
    engine::Ref<engine::Transform> levelTwo;
    engine::Ref<engine::Transform> levelThree;
    engine::Ref<engine::GameObject> wellWater;
    int wellLevel = 0;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // One bucket of water.
    void Fill();
};

}  // namespace captive
