// FramePacer.cpp -- the frame-rate schedule.
#include "platform/render/FramePacer.h"

#include <thread>

namespace engine {

void FramePacer::SetTargetFrameRate(int fps) {
    fps_ = fps > 0 ? fps : 0;
    period_ = fps_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_))
                       : Clock::duration{};
    // Clears the deadline so the next Schedule() starts afresh from its own time.
    next_ = {};
}

FramePacer::Clock::duration FramePacer::Schedule(Clock::time_point now) {
    if (fps_ <= 0) return Clock::duration{};
    // With a 10 ms period, 25 ms late keeps the old schedule and returns zero, while 45 ms late
    // restarts from now and waits 10 ms.
    if (next_ == Clock::time_point{} || now - next_ > period_ * 4) next_ = now;
    next_ += period_;
    return next_ > now ? next_ - now : Clock::duration{};
}

void FramePacer::Wait() {
    Clock::duration wait = Schedule(Clock::now());
    if (wait > Clock::duration{}) std::this_thread::sleep_for(wait);
}

}  // namespace engine
