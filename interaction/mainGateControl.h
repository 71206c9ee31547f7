// mainGateControl.h -- the main gate's four-lock check: open only when all four locks are open.
#pragma once

#include "interaction/EscapeCheck.h"

namespace captive {

class mainGateControl final : public FourLockEscape {
    ENGINE_COMPONENT(mainGateControl)
};

}  // namespace captive
