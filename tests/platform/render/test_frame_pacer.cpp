// The frame pacer's schedule, driven with simulated frame times (no real sleeping).
#include <gtest/gtest.h>

#include "platform/render/FramePacer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

using Clock = FramePacer::Clock;

// Runs `frames` frames of `work` each (plus `hitch` on frame `hitchAt`), sleeping as told plus
// `overshoot`; returns the time from the first frame's start to the last frame's start.
Clock::duration RunFrames(FramePacer& p, int frames, Clock::duration work, Clock::duration overshoot = {},
                    int hitchAt = -1, Clock::duration hitch = {}) {
    const Clock::time_point start = Clock::time_point{} + 1h;
    Clock::time_point now = start;
    for (int i = 0; i < frames; ++i) {
        now += work + (i == hitchAt ? hitch : Clock::duration{});
        Clock::duration wait = p.Schedule(now);
        EXPECT_GE(wait.count(), 0);
        now += wait + (wait > Clock::duration{} ? overshoot : Clock::duration{});
    }
    return now - start;
}

}  // namespace

TEST(FramePacer, thirty_frames_a_second_holds_thirty_despite_sleep_overshoot_and_a_hitch) {
    struct Case {
        const char* what;
        Clock::duration work, overshoot;
        int hitchAt;
        Clock::duration hitch;
    };
    const Case cases[] = {
        {"steady 10 ms frames", 10ms, 0ms, -1, 0ms},
        {"sleep wakes 2 ms late", 10ms, 2ms, -1, 0ms},
        {"one 60 ms hitch is caught up", 10ms, 0ms, 100, 60ms},
        {"frames of 30 ms", 30ms, 500us, -1, 0ms},
    };
    for (const Case& c : cases) {
        FramePacer p;
        p.SetTargetFrameRate(30);
        const int frames = 300;
        Clock::duration total = RunFrames(p, frames, c.work, c.overshoot, c.hitchAt, c.hitch);
        double fps = frames / std::chrono::duration<double>(total).count();
        EXPECT_NEAR(fps, 30.0, 0.25) << c.what;
    }
}

TEST(FramePacer, a_frame_later_than_four_periods_restarts_the_schedule_instead_of_bursting) {
    FramePacer p;
    p.SetTargetFrameRate(30);
    Clock::time_point now = Clock::time_point{} + 1h;
    now += p.Schedule(now);
    now += 500ms;  // a scene load
    EXPECT_EQ(p.Schedule(now), p.period()) << "the next frame waits a full period, not zero";
    // A short hitch is absorbed: the next deadline is already due.
    now += p.period() + 40ms;
    EXPECT_EQ(p.Schedule(now).count(), 0);
}

TEST(FramePacer, unlimited_never_waits_and_changing_the_rate_restarts) {
    FramePacer p;
    Clock::time_point now = Clock::time_point{} + 1h;
    EXPECT_EQ(p.Schedule(now).count(), 0);
    p.SetTargetFrameRate(-1);
    EXPECT_EQ(p.Schedule(now).count(), 0);
    p.SetTargetFrameRate(60);
    EXPECT_EQ(p.Schedule(now), p.period());
    EXPECT_NEAR(std::chrono::duration<double>(p.period()).count(), 1.0 / 60, 1e-9);
    p.SetTargetFrameRate(30);
    EXPECT_EQ(p.Schedule(now + 5ms), p.period()) << "a new rate starts a new schedule";
}
