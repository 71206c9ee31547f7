// EscapeCheck.h -- the test shared by the three escape routes and the electric box.
#pragma once

#include <initializer_list>

#include "platform/core/Object.h"

namespace captive {

class LockInteraction;

// True when every lock is open. A lock missing from the scene counts as shut (with a warning),
// so a miswired route stays barred instead of opening.
bool AllUnlocked(const engine::Component& owner, std::initializer_list<const LockInteraction*> locks);

}  // namespace captive
