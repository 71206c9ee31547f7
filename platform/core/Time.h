// Time.h -- frame timing as game code reads it (scaled and unscaled), set by the engine loop.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    // Scaled frame duration; inside FixedUpdate it is the fixed step.
    static float deltaTime() { return inFixed_ ? fixedDeltaTime_ : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static float fixedDeltaTime() { return fixedDeltaTime_; }
    static void SetFixedDeltaTime(float s) { fixedDeltaTime_ = s > 1e-4f ? s : 1e-4f; }
    static float timeScale() { return timeScale_; }
    static void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
    // Scaled seconds since start (fixed-step time inside FixedUpdate).
    static double time() { return inFixed_ ? fixedTime_ : time_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return unscaledTime_; }
    static uint64_t frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixed_; }
    static void Reset();

private:
    friend class Engine;
    static inline float deltaTime_ = 0, unscaledDeltaTime_ = 0, fixedDeltaTime_ = 0.02f, timeScale_ = 1;
    static inline double time_ = 0, unscaledTime_ = 0, fixedTime_ = 0;
    static inline uint64_t frameCount_ = 0;
    static inline bool inFixed_ = false;
};

}  // namespace engine
