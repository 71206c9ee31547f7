// UniversalAnimatorController.h -- an empty marker component scenes may carry.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class UniversalAnimatorController final : public engine::Component {
    ENGINE_COMPONENT(UniversalAnimatorController)
public:
    bool wantsUpdates() const override { return false; }
};

}  // namespace captive
