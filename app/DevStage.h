// DevStage.h -- developer settings that stage one moment of play (screenshots, look checks).
#pragma once

#include "platform/core/Engine.h"

namespace app {

// Read from the settings (`--set debug.playerAt=[-13,0.1,3,180,10]`):
//   "debug.quality"  render quality level 0..4 for the whole run (a game scene started without
//                    the menu keeps the renderer's default otherwise)
//   "debug.stageAt"  game seconds at which the moment is staged (default 6.3: just after the
//                    first day's title, when the day cycle has put everyone at their posts)
//   "debug.playerAt" [x, y, z, yaw, pitch]: where the player stands and looks (pitch > 0 looks down)
//   "debug.enemyAt"  [x, y, z]: the guard is warped there
//   "debug.chase"    true: the guard runs at the player from wherever he stands
//   "debug.give"     the name of an item put into the player's hands ("FlashLight" goes left)
//   "debug.day"      the day number the capture watch counts from (5: the next capture offers the bonus day)
//   "debug.send"     ["Path:Method", ...]: messages sent as a button would ("GameManager:PauseGame")
//   "debug.hold"     the path of an on-screen control pressed and held from then on ("Canvas/FillBtn")
//   "debug.ending"   an end scene by its EndScreenType number (0 and 3 the deaths, 1, 2, 4 the escapes)
class DevStage final : public engine::System {
public:
    DevStage();
    const char* name() const override { return "devstage"; }
    // Input poll comes first in a frame, so the staged state is what the rest of it sees.
    void OnInputPoll() override;
    void OnSceneLoaded(engine::Scene&) override { staged_ = false; }
    // True when any staging setting is present (the system is added only then).
    static bool Wanted();

private:
    void Stage();
    bool staged_ = false;
    bool qualitySet_ = false;
};

}  // namespace app
