// FramePacer.h -- holds a target frame rate by sleeping until each frame's deadline.
#pragma once

#include <chrono>

namespace engine {

// Deadlines advance by whole periods from the first paced frame, so sleep overshoot and
// uneven frames do not accumulate: 30 frames a second stays 30 on average. A frame later
// than four periods restarts the schedule instead of racing through the backlog.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames per second; 0 or less is unlimited.
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return fps_; }
    Clock::duration period() const { return period_; }

    // Advances the schedule for a frame ending at `now`; returns how long to wait before the
    // next frame may start (zero when late or unlimited).
    Clock::duration Schedule(Clock::time_point now);
    // Schedule(Clock::now()) and sleep for it.
    void Wait();

private:
    int fps_ = 0;
    Clock::duration period_{};
    Clock::time_point next_{};
};

}  // namespace engine
