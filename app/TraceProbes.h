// TraceProbes.h -- what an outside check reads of a run: the player's position and the frame
// rate once a second on request ("debug.tracePlayer", "debug.traceFps"), the run's frame
// statistics at its end, and the page's lookup of named UI rectangles (browser tests tap them).
#pragma once

#include <chrono>

#include "platform/core/Engine.h"

namespace app {

class TraceProbes final : public engine::System {
public:
    TraceProbes();
    ~TraceProbes() override;
    const char* name() const override { return "traceprobes"; }
    void OnEndFrame() override;

    // Emits "run_stats" {frames, seconds_wall, us_per_frame} for the frames after the first.
    void EmitRunStats() const;

private:
    using Clock = std::chrono::steady_clock;
    bool player_ = false, fps_ = false;
    bool counting_ = false;
    Clock::time_point start_{};
    uint64_t startFrame_ = 0;
    double nextPlayer_ = 1.0, nextFps_ = 1.0;
    uint64_t fpsFrames_ = 0;
};

}  // namespace app
