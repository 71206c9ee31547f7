// Random.cpp -- PCG32 (XSH RR variant) with unbiased bounded integers.
#include "platform/core/Random.h"

#include <algorithm>

namespace engine {

namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kDefaultSeed = 0x853c49e6748fea9bULL;
constexpr uint64_t kDefaultStream = 0xda3e39cb94b95bdbULL;

Random::State MakeState(uint64_t seed, uint64_t stream) {
    Random::State s{0, (stream << 1u) | 1u};
    s.state = s.state * kMultiplier + s.inc;
    s.state += seed;
    s.state = s.state * kMultiplier + s.inc;
    return s;
}

Random::State g = MakeState(kDefaultSeed, kDefaultStream);

}  // namespace

void Random::Seed(uint64_t seed, uint64_t stream) { g = MakeState(seed, stream); }

uint32_t Random::Next() {
    const uint64_t old = g.state;
    g.state = old * kMultiplier + g.inc;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::Range(int a, int b) {
    if (b <= a) return a;
    const auto span = static_cast<uint32_t>(static_cast<int64_t>(b) - a);
    // Rejecting the low 2^32 mod span values keeps every result equally likely.
    const uint32_t threshold = (0u - span) % span;
    uint32_t r;
    do {
        r = Next();
    } while (r < threshold);
    return static_cast<int>(static_cast<int64_t>(a) + (r % span));
}

float Random::Value() {
    // 24 bits over 2^24 - 1: evenly spaced, and both 0 and 1 are reachable.
    return static_cast<float>(static_cast<double>(Next() >> 8) / 16777215.0);
}

float Random::Range(float a, float b) {
    const double v = static_cast<double>(Next() >> 8) / 16777215.0;
    const double r = static_cast<double>(a) + (static_cast<double>(b) - static_cast<double>(a)) * v;
    return std::clamp(static_cast<float>(r), std::min(a, b), std::max(a, b));
}

Random::State Random::state() { return g; }
void Random::SetState(State s) {
    s.inc |= 1u;  // the increment must be odd
    g = s;
}

}  // namespace engine
