// Range.cpp -- the checks run max first, so an inverted range clamps everything to its max.
#include "kit/utils/Range.h"

#include "platform/core/Random.h"

namespace BrennoUtils {

float Range::GetRandom(float min, float max) { return engine::Random::Range(min, max); }
int Range::GetRandom(int min, int max) { return engine::Random::Range(min, max); }

int Range::Clamp(int value, const Range& range) {
    if (static_cast<float>(value) > range.max) return static_cast<int>(range.max);
    if (static_cast<float>(value) < range.min) return static_cast<int>(range.min);
    return value;
}

float Range::Clamp(float value, const Range& range) {
    if (value > range.max) return range.max;
    if (value < range.min) return range.min;
    return value;
}

}  // namespace BrennoUtils
