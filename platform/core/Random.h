// Random.h -- the game's one seedable generator (PCG32): the same seed gives the same numbers
// on every platform and standard library. Main thread only.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // Until seeded, the generator starts from a fixed seed (runs are reproducible by default;
    // the app seeds from --seed or the clock).
    // `stream` picks one of 2^63 independent sequences (PCG's increment).
    static void Seed(uint64_t seed, uint64_t stream = 0xda3e39cb94b95bdbULL);
    // Uniform integer in [a, b); a when b <= a.
    static int Range(int a, int b);
    // Uniform float between a and b, both included (either order).
    static float Range(float a, float b);
    // Uniform float in [0, 1], both included.
    static float Value();
    // Raw 32 random bits.
    static uint32_t Next();

    struct State {
        uint64_t state, inc;
    };
    static State state();
    static void SetState(State s);
};

}  // namespace engine
