// Curve.cpp -- Hermite evaluation, tangent helpers and wrap handling for Curve.
#include "platform/anim/Curve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

// Stores keys sorted by time and blends between the two around a given time with a cubic Hermite.
// Keys that come in through the constructor or reflect pass through Sanitize, since the binary
// searches in AddKey and Evaluate need them in order. Linear and Smooth build a curve first and
// then replace its tangents from neighbouring keys. Times outside the keys are folded back by Wrap
// before the search.
void Keyframe::reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("value", value);
    r.Field("inTangent", inTangent);
    r.Field("outTangent", outTangent);
}

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { Sanitize(); }

Curve Curve::Linear(std::vector<Keyframe> points) {
    Curve c(std::move(points));
    c.SetLinearTangents();
    return c;
}

Curve Curve::Smooth(std::vector<Keyframe> points) {
    Curve c(std::move(points));
    c.SetSmoothTangents();
    return c;
}

// A single key is enough, because Evaluate returns its value for any time.
Curve Curve::Constant(float value) { return Curve({{0, value, 0, 0}}); }

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) { return Curve({{t0, v0, 0, 0}, {t1, v1, 0, 0}}); }

// Neighbouring tangents are left as they are, so call a tangent setter again if they should follow
// the new key.
void Curve::AddKey(const Keyframe& k) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), k.time,
                               [](const Keyframe& a, float t) { return a.time < t; });
    if (it != keys_.end() && it->time == k.time)
        *it = k;
    else
        keys_.insert(it, k);
}

void Curve::SetLinearTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        if (i > 0) {
            float dt = keys_[i].time - keys_[i - 1].time;
            // Two keys at the same time have no slope between them, so 0 is used in place of a
            // division by zero.
            keys_[i].inTangent = dt > 0 ? (keys_[i].value - keys_[i - 1].value) / dt : 0;
        }
        if (i + 1 < n) {
            float dt = keys_[i + 1].time - keys_[i].time;
            keys_[i].outTangent = dt > 0 ? (keys_[i + 1].value - keys_[i].value) / dt : 0;
        }
    }
    if (n > 0) {
        // The outer sides of the end keys have no neighbour and copy the slope of the inner side.
        keys_.front().inTangent = keys_.front().outTangent;
        keys_.back().outTangent = keys_.back().inTangent;
    }
}

// An inner key takes the slope of the line between its two neighbours: for values 0, 5, 4 at times
// 0, 1, 2 the middle slope is (4 - 0) / 2 = 2. The first and last keys stay flat.
void Curve::SetSmoothTangents() {
    const size_t n = keys_.size();
    for (size_t i = 0; i < n; ++i) {
        float slope = 0;
        if (i > 0 && i + 1 < n) {
            float dt = keys_[i + 1].time - keys_[i - 1].time;
            slope = dt > 0 ? (keys_[i + 1].value - keys_[i - 1].value) / dt : 0;
        }
        keys_[i].inTangent = keys_[i].outTangent = slope;
    }
}

namespace {
// With keys from 1 to 3, time 0 loops to 2, since fmod gives -1 and adding the length 2 gives 1.
// Time 4 in PingPong is 3 into a 4 long round trip, so it comes back as 1 + (4 - 3) = 2.
float Wrap(float t, float start, float end, CurveWrap mode) {
    const float len = end - start;
    if (len <= 0) return start;
    switch (mode) {
        case CurveWrap::Clamp: return std::clamp(t, start, end);
        case CurveWrap::Loop: {
            float u = std::fmod(t - start, len);
            if (u < 0) u += len;
            return start + u;
        }
        case CurveWrap::PingPong: {
            float u = std::fmod(t - start, 2 * len);
            if (u < 0) u += 2 * len;
            return start + (u <= len ? u : 2 * len - u);
        }
    }
    return start;
}
}  // namespace

float Curve::Evaluate(float t) const {
    if (keys_.empty()) return 0;
    if (keys_.size() == 1) return keys_[0].value;
    const float start = keys_.front().time, end = keys_.back().time;
    if (t < start)
        t = Wrap(t, start, end, preWrap);
    else if (t > end)
        t = Wrap(t, start, end, postWrap);
    // NaN fails both range tests above, and fmod turns an infinite time into NaN, so both end
    // here. In Clamp mode an infinite time has already become an end time.
    if (!std::isfinite(t)) return keys_[0].value;

    // Finds the first key strictly after t. Where several keys share a time, the last of them
    // starts the next segment, which gives a clean step in value.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    if (it == keys_.begin()) return keys_.front().value;
    if (it == keys_.end()) return keys_.back().value;
    const Keyframe& a = *(it - 1);
    const Keyframe& b = *it;
    const float dt = b.time - a.time;
    if (dt <= 0) return b.value;
    const float s = (t - a.time) / dt;
    const float s2 = s * s, s3 = s2 * s;
    // The tangents are slopes per unit of time while s runs from 0 to 1, hence the factor dt on
    // them. With flat tangents from 0 to 1, s = 0.25 gives 0.15625.
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

void Curve::Sanitize() {
    size_t before = keys_.size();
    // This must come before the sort, because a NaN time has no valid order.
    std::erase_if(keys_, [](const Keyframe& k) {
        return !std::isfinite(k.time) || !std::isfinite(k.value) || !std::isfinite(k.inTangent) ||
               !std::isfinite(k.outTangent);
    });
    if (keys_.size() != before) Log::Warning("Curve: dropped keys with non-finite values");
    if (!std::is_sorted(keys_.begin(), keys_.end(), [](auto& a, auto& b) { return a.time < b.time; })) {
        Log::Warning("Curve: keys were not in time order; sorted");
        // A stable sort keeps keys with equal times in the order they were given, which decides
        // the direction of a step.
        std::stable_sort(keys_.begin(), keys_.end(), [](auto& a, auto& b) { return a.time < b.time; });
    }
}

void Curve::reflect(Reflector& r) {
    r.Field("keys", keys_);
    r.Field("preWrap", preWrap);
    r.Field("postWrap", postWrap);
    Sanitize();
}

}  // namespace engine
