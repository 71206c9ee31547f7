// AnimationClip.cpp -- track preparation and sampling, event argument parsing.
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

void TrackKey::reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("value", value);
    r.Field("rotation", rotation);
}

void AnimationTrack::reflect(Reflector& r) {
    r.Field("path", path);
    r.Field("property", property);
    r.Field("smooth", smooth);
    r.Field("keys", keys);
}

void ClipEvent::reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("function", function);
    r.Field("arg", arg);
}

void AnimationClip::reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("length", length);
    r.Field("loop", loop);
    r.Field("relative", relative);
    r.Field("tracks", tracks);
    r.Field("events", events);
    prepared_ = false;
}

MessageArg AnimationClip::ParseArg(const std::string& s) {
    if (s.empty()) return {};
    if (s == "true") return true;
    if (s == "false") return false;
    const char* b = s.data();
    const char* e = b + s.size();
    int i = 0;
    auto ri = std::from_chars(b, e, i);
    if (ri.ec == std::errc() && ri.ptr == e) return i;
    float f = 0;
    auto rf = std::from_chars(b, e, f);
    if (rf.ec == std::errc() && rf.ptr == e && std::isfinite(f)) return f;
    return s;
}

void AnimationClip::Prepare() {
    const std::string where = "animation clip \"" + name + "\"";
    float lastTime = 0;
    for (AnimationTrack& t : tracks) {
        std::erase_if(t.keys, [](const TrackKey& k) { return !std::isfinite(k.time) || k.time < 0; });
        std::stable_sort(t.keys.begin(), t.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
        if (t.keys.empty()) Log::Warning(where + ": track \"" + t.path + "\" has no keys");
        t.times.clear();
        t.rotations.clear();
        std::vector<Keyframe> k[3];
        for (const TrackKey& key : t.keys) {
            t.times.push_back(key.time);
            lastTime = std::max(lastTime, key.time);
            if (t.property == TrackProperty::Rotation) {
                Quat q = key.rotation.IsFinite() ? key.rotation.Normalized() : Quat::Identity();
                // Keep neighbours in one hemisphere so interpolation takes the short arc.
                if (!t.rotations.empty() && Dot(t.rotations.back(), q) < 0) q = {-q.x, -q.y, -q.z, -q.w};
                t.rotations.push_back(q);
            } else {
                for (int a = 0; a < 3; ++a) k[a].push_back({key.time, key.value[a], 0, 0});
            }
        }
        t.vecKeys.clear();
        if (t.property != TrackProperty::Rotation) {
            for (int a = 0; a < 3; ++a) t.curves[a] = t.smooth ? Curve::Smooth(k[a]) : Curve::Linear(k[a]);
            const size_t n = t.curves[0].size();
            t.vecKeys.resize(n);
            for (int a = 0; a < 3; ++a)
                for (size_t i = 0; i < n; ++i) {
                    const Keyframe& kf = t.curves[a].keys()[i];
                    t.vecKeys[i].value[a] = kf.value;
                    t.vecKeys[i].inTangent[a] = kf.inTangent;
                    t.vecKeys[i].outTangent[a] = kf.outTangent;
                }
        }
    }
    std::erase_if(events, [&](const ClipEvent& e) {
        bool bad = e.function.empty() || !std::isfinite(e.time) || e.time < 0;
        if (bad) Log::Warning(where + ": dropped an event without a function name or with a bad time");
        return bad;
    });
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    for (ClipEvent& e : events) {
        e.parsedArg = ParseArg(e.arg);
        lastTime = std::max(lastTime, e.time);
    }
    if (!std::isfinite(length) || length < 0) {
        Log::Warning(where + ": bad length; using the last key time");
        length = 0;
    }
    if (length == 0) length = lastTime;
    for (const ClipEvent& e : events)
        if (e.time > length) Log::Warning(where + ": event \"" + e.function + "\" lies after the clip's end");
    prepared_ = true;
}

namespace {
// Quat::Euler (yaw, then pitch, then roll) in closed form: the per-frame hot path of euler tracks.
Quat EulerFast(Vec3 e) {
    const float hx = e.x * kDeg2Rad * 0.5f, hy = e.y * kDeg2Rad * 0.5f, hz = e.z * kDeg2Rad * 0.5f;
    const float sx = std::sin(hx), cx = std::cos(hx), sy = std::sin(hy), cy = std::cos(hy);
    const float sz = std::sin(hz), cz = std::cos(hz);
    return {cz * cy * sx + cx * sy * sz, cz * cx * sy - cy * sx * sz, cy * cx * sz - cz * sx * sy,
            cy * cx * cz + sx * sy * sz};
}
}  // namespace

Vec3 AnimationTrack::SampleVec(float t) const {
    // Same result as evaluating curves[0..2] (clamped ends, Hermite segments), in one pass.
    const size_t n = vecKeys.size();
    if (n == 0 || n != times.size()) return {curves[0].Evaluate(t), curves[1].Evaluate(t), curves[2].Evaluate(t)};
    if (!(t > times.front())) return vecKeys.front().value;
    if (t >= times.back()) return vecKeys.back().value;
    size_t i = 1;  // a clip track has a handful of keys: a scan beats a binary search
    while (times[i] <= t) ++i;
    const VecKey& a = vecKeys[i - 1];
    const VecKey& b = vecKeys[i];
    const float dt = times[i] - times[i - 1];
    if (dt <= 0) return b.value;
    const float s = (t - times[i - 1]) / dt;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1, h10 = (s3 - 2 * s2 + s) * dt, h01 = -2 * s3 + 3 * s2, h11 = (s3 - s2) * dt;
    return a.value * h00 + a.outTangent * h10 + b.value * h01 + b.inTangent * h11;
}

Quat AnimationTrack::SampleRotation(float t) const {
    if (rotations.empty()) return Quat::Identity();
    if (t <= times.front()) return rotations.front();
    if (t >= times.back()) return rotations.back();
    auto it = std::upper_bound(times.begin(), times.end(), t);
    size_t i = static_cast<size_t>(it - times.begin());
    float span = times[i] - times[i - 1];
    float s = span > 0 ? (t - times[i - 1]) / span : 1.0f;
    if (smooth) s = s * s * (3 - 2 * s);
    return Slerp(rotations[i - 1], rotations[i], s);
}

void AnimationClip::Sample(float t, Transform* const* targets, const BasePose* bases) const {
    const bool rel = relative && bases;
    for (size_t i = 0; i < tracks.size(); ++i) {
        Transform* tr = targets[i];
        const AnimationTrack& track = tracks[i];
        if (!tr || track.keys.empty()) continue;
        switch (track.property) {
            case TrackProperty::Position: {
                const Vec3 p = track.SampleVec(t);
                tr->SetLocalPosition(rel ? bases[i].position + p : p);
                break;
            }
            case TrackProperty::EulerAngles:
            case TrackProperty::Rotation: {
                const Quat q = track.property == TrackProperty::Rotation ? track.SampleRotation(t)
                                                                          : EulerFast(track.SampleVec(t));
                tr->SetLocalRotation(rel ? (bases[i].rotation * q).Normalized() : q);
                break;
            }
            case TrackProperty::Scale: {
                const Vec3 k = track.SampleVec(t);
                tr->SetLocalScale(rel ? Vec3{bases[i].scale.x * k.x, bases[i].scale.y * k.y, bases[i].scale.z * k.z} : k);
                break;
            }
        }
    }
}

}  // namespace engine
