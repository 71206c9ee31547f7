// AnimationClip.cpp -- track preparation and sampling, event argument parsing.
#include "platform/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Charconv.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

// Turns authored clips into arrays that are cheap to sample and poses transforms from them.
// Prepare runs after the fields are read or edited: it filters and sorts keys and events, then
// builds each track's times, rotations, curves and vecKeys. Sample is const and reads those
// derived arrays without checking prepared_, so Prepare has to come first. For each target it
// finds the segment around the clip time, evaluates it, and merges neighbouring position and
// rotation tracks into one write. The fast trigonometry helpers serve the euler tracks on that
// path.
void TrackKey::reflect(Reflector& r) {
    r.Field("time", time);
    r.Field("value", value);
    r.Field("rotation", rotation);
}

// Only authored fields are listed; times, vecKeys, rotations, curves and timesMatchPrevious are
// derived, and Prepare rebuilds them.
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
    // Newly read fields leave the derived arrays stale, so the clip counts as unprepared until
    // Prepare runs again.
    prepared_ = false;
}

// Tries the narrowest type first, and a number counts only if the whole text is consumed. "12"
// gives int 12; "0.5" stops the int parse at the dot and becomes a float; "12abc" stays a string.
// A whole number too large for int, such as "3000000000", falls through to float.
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
    // from_chars accepts "inf" and "nan", so the finite test keeps such words as strings.
    if (rf.ec == std::errc() && rf.ptr == e && std::isfinite(f)) return f;
    return s;
}

void AnimationClip::Prepare() {
    const std::string where = "animation clip \"" + name + "\"";
    float lastTime = 0;
    for (AnimationTrack& t : tracks) {
        // Must precede the sort: a NaN time would break the ordering that stable_sort relies on.
        std::erase_if(t.keys, [](const TrackKey& k) { return !std::isfinite(k.time) || k.time < 0; });
        // Stable, so keys sharing a time keep their authored order, which decides the values
        // before and after a jump.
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
                // Tangents start at zero here; Curve::Smooth or Curve::Linear below works them out
                // from the neighbouring points.
                for (int a = 0; a < 3; ++a) k[a].push_back({key.time, key.value[a], 0, 0});
            }
        }
        // Rotation tracks leave this empty, which makes HasVecKeys false for them.
        t.vecKeys.clear();
        if (t.property != TrackProperty::Rotation) {
            for (int a = 0; a < 3; ++a) t.curves[a] = t.smooth ? Curve::Smooth(k[a]) : Curve::Linear(k[a]);
            // The count comes from the built curve, not from times. If the two differ, invSpan is
            // not filled, HasVecKeys is false and SampleVec evaluates the curves instead.
            const size_t n = t.curves[0].size();
            t.vecKeys.resize(n);
            for (int a = 0; a < 3; ++a)
                for (size_t i = 0; i < n; ++i) {
                    const Keyframe& kf = t.curves[a].keys()[i];
                    t.vecKeys[i].value[a] = kf.value;
                    t.vecKeys[i].inTangent[a] = kf.inTangent;
                    t.vecKeys[i].outTangent[a] = kf.outTangent;
                }
            // Written as i + 1 < n because n - 1 would wrap around for an empty track. The last
            // key keeps invSpan 0, as no segment starts there. Keys at 0 and 0.5 give the first
            // one invSpan 2.
            for (size_t i = 0; i + 1 < n && n == t.times.size(); ++i) {
                const float span = t.times[i + 1] - t.times[i];
                t.vecKeys[i].invSpan = span > 0 ? 1.0f / span : 0.0f;
            }
        }
    }
    // Times are compared exactly, with no tolerance: keys at 0 and 1 beside keys at 0 and 1.001
    // are searched separately.
    for (size_t i = 0; i < tracks.size(); ++i)
        tracks[i].timesMatchPrevious = i > 0 && tracks[i].HasVecKeys() && tracks[i - 1].HasVecKeys() &&
                                       tracks[i].times == tracks[i - 1].times;
    std::erase_if(events, [&](const ClipEvent& e) {
        bool bad = e.function.empty() || !std::isfinite(e.time) || e.time < 0;
        if (bad) Log::Warning(where + ": dropped an event without a function name or with a bad time");
        return bad;
    });
    // Stable, so events at the same time keep their authored order.
    std::stable_sort(events.begin(), events.end(), [](auto& a, auto& b) { return a.time < b.time; });
    for (ClipEvent& e : events) {
        e.parsedArg = ParseArg(e.arg);
        lastTime = std::max(lastTime, e.time);
    }
    if (!std::isfinite(length) || length < 0) {
        Log::Warning(where + ": bad length; using the last key time");
        length = 0;
    }
    // Zero means "derive it", and a bad length was just reset to zero to land here too. Any other
    // authored length is kept, even when keys or events lie beyond it.
    if (length == 0) length = lastTime;
    for (const ClipEvent& e : events)
        if (e.time > length) Log::Warning(where + ": event \"" + e.function + "\" lies after the clip's end");
    prepared_ = true;
}

namespace {
// sin and cos of half an angle in degrees, to within a few float ulps of the library's: a
// call to sincosf per animated axis per frame was a fifth of the animation phase.
// Inlined so the pose math stays in registers: returning small vectors through the stack
// stalled on store forwarding.
#define ANIM_INLINE [[gnu::always_inline]] inline

ANIM_INLINE void SinCosHalfDegrees(float deg, float& s, float& c) {
    // Written as a negated comparison so that NaN takes this branch as well.
    if (!(std::fabs(deg) < 1e7f)) {  // huge or non-finite: the library handles it
        const float h = deg * kDeg2Rad * 0.5f;
        s = std::sin(h), c = std::cos(h);
        return;
    }
    if (std::fabs(deg) > 360.0f) {
        // Whole turns of the half angle (720 degrees) removed, so the quaternion keeps its sign.
        const float turns = deg * (1.0f / 720.0f);
        // The cast truncates toward zero, so adding half a turn with the matching sign rounds to
        // the nearest turn. For 1000 degrees, turns is about 1.39, one turn is removed and 280
        // remains; h is then 140, which folds to 40 with flip -1.
        deg -= 720.0f * static_cast<float>(static_cast<int>(turns + (turns >= 0 ? 0.5f : -0.5f)));
    }
    float h = deg * 0.5f;  // now within [-180, 180]
    float flip = 1;
    if (h > 90.0f) h = 180.0f - h, flip = -1;  // sin(180 - h) = sin h, cos(180 - h) = -cos h
    else if (h < -90.0f) h = -180.0f - h, flip = -1;
    const float x = h * kDeg2Rad, x2 = x * x;
    // Taylor series to x^11 and x^12: truncation below 6e-8 over [-pi/2, pi/2].
    s = x * (1 + x2 * (-1.0f / 6 + x2 * (1.0f / 120 + x2 * (-1.0f / 5040 + x2 * (1.0f / 362880 + x2 * (-1.0f / 39916800))))));
    // Only the cosine takes the flip, since folding around 90 degrees leaves the sine unchanged.
    c = flip * (1 + x2 * (-0.5f + x2 * (1.0f / 24 + x2 * (-1.0f / 720 + x2 * (1.0f / 40320 + x2 * (-1.0f / 3628800 + x2 * (1.0f / 479001600)))))));
}

// Quat::Euler (yaw, then pitch, then roll) in closed form: the per-frame hot path of euler tracks.
ANIM_INLINE Quat EulerFast(Vec3 e) {
    // Tracks usually animate one or two axes: a zero angle needs no sine.
    auto sc = [](float deg, float& s, float& c) {
        if (deg == 0) {
            s = 0, c = 1;
        } else {
            SinCosHalfDegrees(deg, s, c);
        }
    };
    float sx, cx, sy, cy, sz, cz;
    sc(e.x, sx, cx);
    sc(e.y, sy, cy);
    sc(e.z, sz, cz);
    // With only e.y = 90, sy and cy are about 0.707 and the result is {0, 0.707, 0, 0.707}.
    return {cz * cy * sx + cx * sy * sz, cz * cx * sy - cy * sx * sz, cy * cx * sz - cz * sx * sy,
            cy * cx * cz + sx * sy * sz};
}
}  // namespace

namespace {
// Needs at least one key and a vecKeys entry for each time. The default Segment is clamped to key
// 0, so early returns need to set little or nothing.
ANIM_INLINE AnimationTrack::Segment LocateIn(const std::vector<float>& times, const std::vector<AnimationTrack::VecKey>& vecKeys,
                                             float t) {
    AnimationTrack::Segment g;
    // Negated so that a NaN time also lands on the first key.
    if (!(t > times.front())) return g;
    if (t >= times.back()) {
        g.i = times.size() - 1;
        return g;
    }
    // The scan has no bounds check: it stops because t is already known to be before the last
    // time. Since it passes equal times, t = 1 with keys at 0, 1, 1, 2 starts from the second key
    // at 1, giving a clean jump.
    size_t i = 1;  // a clip track has a handful of keys: a scan beats a binary search
    while (times[i] <= t) ++i;
    g.i = i;
    const float dt = times[i] - times[i - 1];
    if (dt <= 0) return g;
    const float s = (t - times[i - 1]) * vecKeys[i - 1].invSpan;
    const float s2 = s * s, s3 = s2 * s;
    g.clamped = false;
    // Cubic Hermite weights. The tangent weights carry dt because tangents are slopes per second.
    // With keys at 0 and 2 and t = 1, s is 0.5 and the weights are 0.5, 0.25, 0.5 and -0.25.
    g.h00 = 2 * s3 - 3 * s2 + 1;
    g.h10 = (s3 - 2 * s2 + s) * dt;
    g.h01 = -2 * s3 + 3 * s2;
    g.h11 = (s3 - s2) * dt;
    return g;
}
}  // namespace

AnimationTrack::Segment AnimationTrack::Locate(float t) const { return LocateIn(times, vecKeys, t); }

Vec3 AnimationTrack::SampleVec(float t) const {
    // Same result as evaluating curves[0..2] (clamped ends, Hermite segments), in one pass.
    if (!HasVecKeys()) return {curves[0].Evaluate(t), curves[1].Evaluate(t), curves[2].Evaluate(t)};
    return Evaluate(LocateIn(times, vecKeys, t));
}

Quat AnimationTrack::SampleRotation(float t) const {
    if (rotations.empty()) return Quat::Identity();
    if (t <= times.front()) return rotations.front();
    if (t >= times.back()) return rotations.back();
    // Finds the first key later than t. The two clamps above keep i between 1 and the last index,
    // so both i - 1 and i exist.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    size_t i = static_cast<size_t>(it - times.begin());
    float span = times[i] - times[i - 1];
    float s = span > 0 ? (t - times[i - 1]) / span : 1.0f;
    // Smooth rotation tracks ease within each segment rather than using tangents, so the turn
    // slows to rest at every key: s = 0.25 becomes about 0.156.
    if (smooth) s = s * s * (3 - 2 * s);
    return Slerp(rotations[i - 1], rotations[i], s);
}

// targets, and bases when given, run parallel to tracks and must hold an entry for each one.
void AnimationClip::Sample(float t, Transform* const* targets, const BasePose* bases) const {
    // A relative clip sampled without bases writes its keys as absolute values.
    const bool rel = relative && bases;
    const size_t n = tracks.size();
    auto rotationAt = [&](size_t i) {
        const AnimationTrack& track = tracks[i];
        const Quat q = track.property == TrackProperty::Rotation ? track.SampleRotation(t) : EulerFast(track.SampleVec(t));
        // Renormalized so that rounding in the product does not leave a quaternion off unit
        // length.
        return rel ? (bases[i].rotation * q).Normalized() : q;
    };
    auto positionAt = [&](size_t i) {
        const Vec3 p = tracks[i].SampleVec(t);
        return rel ? bases[i].position + p : p;
    };
    auto isRotation = [](TrackProperty p) { return p == TrackProperty::Rotation || p == TrackProperty::EulerAngles; };
    Transform::PoseBatch batch;  // a bone and the bones below it are marked once, not per write
    for (size_t i = 0; i < n; ++i) {
        Transform* tr = targets[i];
        const AnimationTrack& track = tracks[i];
        // A track without keys leaves its property on the target untouched instead of writing a
        // zero.
        if (!tr || track.keys.empty()) continue;
        // A position and a rotation track on one target (the usual bone pair) pose it in one write.
        if (i + 1 < n && targets[i + 1] == tr && !tracks[i + 1].keys.empty()) {
            const AnimationTrack& next = tracks[i + 1];
            const TrackProperty a = track.property, b = next.property;
            // timesMatchPrevious guarantees that both tracks have vecKeys and equal times, so one
            // segment is valid for both. Quaternion tracks have no vecKeys and take the branches
            // below.
            if (next.timesMatchPrevious && ((a == TrackProperty::Position && b == TrackProperty::EulerAngles) ||
                                            (a == TrackProperty::EulerAngles && b == TrackProperty::Position))) {
                const AnimationTrack::Segment g = LocateIn(track.times, track.vecKeys, t);
                // pi is the index of the position track, whichever order the pair is in; the other
                // index of the two holds the angles. Each needs its own bases entry.
                const size_t pi = a == TrackProperty::Position ? i : i + 1;
                Vec3 p = tracks[pi].Evaluate(g);
                Quat q = EulerFast(tracks[pi == i ? i + 1 : i].Evaluate(g));
                if (rel) {
                    p = bases[pi].position + p;
                    q = (bases[pi == i ? i + 1 : i].rotation * q).Normalized();
                }
                tr->SetLocalPositionAndRotation(p, q);
                // Together with the loop's own increment this steps over the partner track, which
                // has just been written.
                ++i;
                continue;
            }
            // Pairs whose key times differ, or whose rotation is a quaternion track, search
            // separately but still share one write.
            if (a == TrackProperty::Position && isRotation(b)) {
                tr->SetLocalPositionAndRotation(positionAt(i), rotationAt(i + 1));
                ++i;
                continue;
            }
            if (isRotation(a) && b == TrackProperty::Position) {
                tr->SetLocalPositionAndRotation(positionAt(i + 1), rotationAt(i));
                ++i;
                continue;
            }
        }
        // Reached by scale tracks and by tracks with no partner directly after them. Pairing looks
        // only at neighbours, so position, scale, euler on one target makes three writes.
        switch (track.property) {
            case TrackProperty::Position: tr->SetLocalPosition(positionAt(i)); break;
            case TrackProperty::EulerAngles:
            case TrackProperty::Rotation: tr->SetLocalRotation(rotationAt(i)); break;
            case TrackProperty::Scale: {
                const Vec3 k = track.SampleVec(t);
                // Relative scale multiplies per axis: a base of 2 and a key of 1.5 give 3, and a
                // key of 1 changes nothing.
                tr->SetLocalScale(rel ? Vec3{bases[i].scale.x * k.x, bases[i].scale.y * k.y, bases[i].scale.z * k.z} : k);
                break;
            }
        }
    }
}

#undef ANIM_INLINE

}  // namespace engine
