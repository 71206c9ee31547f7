// Range.h -- a min/max pair for scene values, with random draws and clamping.
#pragma once

#include "platform/core/Reflect.h"

namespace BrennoUtils {

class Range {
public:
    Range() = default;
    Range(float min, float max) : min(min), max(max) {}

    float Min() const { return min; }
    float Max() const { return max; }

    // Uniform in [min, max].
    static float GetRandom(float min, float max);
    // Uniform in [min, max); min when max <= min.
    static int GetRandom(int min, int max);
    // Integers clamp to the bounds truncated towards zero (7 in 0..5.5 gives 5).
    static int Clamp(int value, const Range& range);
    static float Clamp(float value, const Range& range);

    void reflect(engine::Reflector& r) {
        r.Field("min", min);
        r.Field("max", max);
    }

    float min = 0;
    float max = 0;
};

}  // namespace BrennoUtils
