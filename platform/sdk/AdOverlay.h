// AdOverlay.h -- draws the ad network's full-screen ad and banner strip over everything, and
// keeps the network on the engine's clock in headless runs.
// Add it after the UI system: it draws in the debug GUI frame that system opens. While the
// full-screen ad is up its window covers the screen, so the debug GUI holds the pointer and the
// game's widgets and touch controls do not see it.
#pragma once

#include "platform/core/Engine.h"

namespace engine {

class AdOverlaySystem final : public System {
public:
    // A headless engine puts the ad network on its own clock for as long as this system lives,
    // so a simulated run can watch an ad to its end.
    AdOverlaySystem();
    ~AdOverlaySystem() override;
    const char* name() const override { return "ads"; }
    void OnInputPoll() override;

private:
    bool engineClock_ = false;
};

}  // namespace engine
