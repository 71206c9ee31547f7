// sewerEscapeController.h -- the sewer route's four-lock check: open only when all four locks are open.
#pragma once

#include "interaction/EscapeCheck.h"

namespace captive {

class sewerEscapeController final : public FourLockEscape {
    ENGINE_COMPONENT(sewerEscapeController)
};

}  // namespace captive
