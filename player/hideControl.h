// hideControl.h -- a hiding place: where the body goes in, comes out, and where the enemy stands
// to pull out a player he saw going in. Its trigger volume carries the tag "Hide".
#pragma once

#include "platform/core/Object.h"

namespace captive {

class hideControl final : public engine::Component {
    ENGINE_COMPONENT(hideControl)
public:
    engine::Ref<engine::Transform> hidePos;
    engine::Ref<engine::Transform> unhidePos;
    engine::Ref<engine::Transform> standPos;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
