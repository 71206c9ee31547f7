// MyEvent.h -- parameterless scene events (a list of handlers set in the scene, raised together).
#pragma once

#include "platform/ui/UIEvent.h"

namespace captive {

class MyEvent : public engine::UIEvent<> {};
// The type of Option::OnSelect.
class ValueChangeEvent : public engine::UIEvent<> {};

}  // namespace captive
