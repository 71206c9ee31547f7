// AnimationClip.h -- keyframed transform tracks and timed events, as a scene author writes them.
//
// File form (data/anim/clips/<name>.json, or inline in a scene):
// {"name": "wakeUp", "length": 2, "loop": false,
//  "tracks": [{"path": "Head", "property": "position", "smooth": true,
//              "keys": [{"time": 0, "value": [0, 0.3, 0]}, {"time": 2, "value": [0, 1.6, 0]}]},
//             {"path": "", "property": "rotation", "keys": [{"time": 0, "rotation": [0, 0, 0]}]}],
//  "events": [{"time": 0.4, "function": "footSteps", "arg": "0"}]}
// "path" is relative to the animated object ("" is the object itself). Properties: "position",
// "euler" (angles interpolated per axis, so a key can turn past 180 degrees), "rotation"
// (quaternion keys, [x, y, z] Euler degrees or [x, y, z, w]; interpolated along the short arc),
// "scale". An event's "arg" is typed by its text: "" none, true/false bool, a whole number int,
// another number float, anything else a string. With "relative": true the keys are offsets from
// the pose each target had when the clip started (added positions, rotations applied on top,
// scales multiplied), so one recoil or hit-shake clip fits any rest pose.
#pragma once

#include <string>
#include <vector>

#include "platform/anim/Curve.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

enum class TrackProperty { Position, EulerAngles, Rotation, Scale };
template <> struct EnumNames<TrackProperty> {
    static constexpr const char* names[] = {"position", "euler", "rotation", "scale"};
};

struct TrackKey {
    float time = 0;
    Vec3 value{};       // position, euler and scale tracks
    Quat rotation{};    // rotation tracks
    void reflect(Reflector& r);
};

struct AnimationTrack {
    // Fields read by every sample come first, so a pose touches one or two cache lines a track.
    TrackProperty property = TrackProperty::Position;
    bool smooth = false;  // smooth tangents instead of straight segments
    // Built by AnimationClip::Prepare: keyed at the same times as the track before it (a bone's
    // position and euler pair), so both share one segment search.
    bool timesMatchPrevious = false;
    std::vector<TrackKey> keys;
    // Built by AnimationClip::Prepare.
    std::vector<float> times;
    // The three curves' keys side by side, so one segment search and one Hermite basis serve
    // all three axes.
    struct VecKey {
        Vec3 value, inTangent, outTangent;
        float invSpan = 0;  // 1 / (next key time - this key time): no division per sample
    };
    std::vector<VecKey> vecKeys;
    std::vector<Quat> rotations;
    Curve curves[3];
    std::string path;
    void reflect(Reflector& r);

    // Where a time falls among the keys: clamped to key i, or inside (i - 1, i] with Hermite weights.
    struct Segment {
        size_t i = 0;
        bool clamped = true;
        float h00 = 0, h10 = 0, h01 = 0, h11 = 0;
    };
    bool HasVecKeys() const { return !vecKeys.empty() && vecKeys.size() == times.size(); }
    Segment Locate(float t) const;  // needs HasVecKeys()
    Vec3 Evaluate(const Segment& g) const {
        if (g.clamped) return vecKeys[g.i].value;
        const VecKey& a = vecKeys[g.i - 1];
        const VecKey& b = vecKeys[g.i];
        return a.value * g.h00 + a.outTangent * g.h10 + b.value * g.h01 + b.inTangent * g.h11;
    }
    Vec3 SampleVec(float t) const;
    Quat SampleRotation(float t) const;
};

struct ClipEvent {
    float time = 0;
    std::string function;
    std::string arg;
    void reflect(Reflector& r);
    MessageArg parsedArg;  // built by Prepare
};

class AnimationClip {
public:
    std::string name;
    float length = 0;  // 0: the last key or event time
    bool loop = false;
    bool relative = false;
    std::vector<AnimationTrack> tracks;
    std::vector<ClipEvent> events;

    void reflect(Reflector& r);
    // Sorts keys and events, builds the curves and fixes the length; warns about bad content.
    void Prepare();
    bool prepared() const { return prepared_; }

    struct BasePose {
        Vec3 position{};
        Quat rotation{};
        Vec3 scale{1, 1, 1};
    };
    // Poses the targets (one per track, null entries skipped) at clip time `t`; `bases` (one per
    // track) is read only by relative clips.
    void Sample(float t, Transform* const* targets, const BasePose* bases = nullptr) const;

    static MessageArg ParseArg(const std::string& text);

private:
    bool prepared_ = false;
};

}  // namespace engine
