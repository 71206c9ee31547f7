// Curve.h -- a keyframed float curve with Hermite tangents and wrap modes (bob curves, clip tracks).
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Reflector;

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;   // slope arriving at this key
    float outTangent = 0;  // slope leaving this key
    void reflect(Reflector& r);
};

enum class CurveWrap { Clamp, Loop, PingPong };
template <class E> struct EnumNames;
template <> struct EnumNames<CurveWrap> {
    static constexpr const char* names[] = {"Clamp", "Loop", "PingPong"};
};

class Curve {
public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    // Straight segments through the points: each key's tangents point at its neighbours.
    static Curve Linear(std::vector<Keyframe> points);
    // Smooth (Catmull-Rom style) tangents through the points.
    static Curve Smooth(std::vector<Keyframe> points);
    static Curve Constant(float value);
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    // Inserts keeping the keys sorted by time; a key at an existing time replaces it.
    void AddKey(const Keyframe& k);
    void SetLinearTangents();
    void SetSmoothTangents();

    // Value at `t`. Before the first / after the last key the wrap modes apply. An empty curve reads 0.
    float Evaluate(float t) const;

    const std::vector<Keyframe>& keys() const { return keys_; }
    size_t size() const { return keys_.size(); }
    bool empty() const { return keys_.empty(); }
    float startTime() const { return keys_.empty() ? 0.0f : keys_.front().time; }
    float endTime() const { return keys_.empty() ? 0.0f : keys_.back().time; }

    CurveWrap preWrap = CurveWrap::Clamp;
    CurveWrap postWrap = CurveWrap::Clamp;

    // Keys are sorted after reading; unsorted or non-finite content is repaired with a warning.
    void reflect(Reflector& r);

private:
    void Sanitize();
    std::vector<Keyframe> keys_;
};

}  // namespace engine
