// heliEscape.h -- the helicopter route's four-lock check: open only when all four locks are open.
#pragma once

#include "interaction/EscapeCheck.h"

namespace captive {

class heliEscape final : public FourLockEscape {
    ENGINE_COMPONENT(heliEscape)
};

}  // namespace captive
