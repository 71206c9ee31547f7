// RoomsSystem.h -- runs the process-wide rooms client once a frame, right after the web
// requests it waits on have been polled.
#pragma once

#include "platform/core/Engine.h"

namespace engine {

class RoomsSystem : public System {
public:
    const char* name() const override { return "rooms"; }
    void OnInputPoll() override;
};

}  // namespace engine
