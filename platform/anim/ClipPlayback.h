// ClipPlayback.h -- one clip playing on an object: its time, loop handling, bound targets and
// the events crossed by each advance (shared by Animator and AnimationPlayer).
#pragma once

#include <memory>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Object.h"

namespace engine {

class ClipPlayback {
public:
    // At most this many loops' events fire in one advance, so a long hitch cannot flood handlers.
    static constexpr int kMaxLoopsPerAdvance = 8;

    // Binds each track's path below `root` and starts at `startTime` seconds. A null clip plays
    // nothing for `emptyLength` seconds (an empty state still has a time).
    void Start(std::shared_ptr<const AnimationClip> clip, GameObject& root, bool loop, float startTime = 0,
               float emptyLength = 1.0f);
    void Stop();

    // Advances by `dt` scaled seconds, poses the targets, and appends each event crossed, in
    // time order (an event at the start time fires on the first advance).
    void Advance(float dt, std::vector<const ClipEvent*>& fired);

    bool active() const { return active_; }
    const std::shared_ptr<const AnimationClip>& clip() const { return clip_; }
    bool loop() const { return loop_; }
    float length() const { return length_; }
    // Seconds since start, loops included.
    double time() const { return loop_ ? loops_ * length_ + local_ : local_; }
    // time / length: past 1 after a loop (or past the end of a clip that does not loop).
    float normalizedTime() const;
    bool finished() const { return !loop_ && local_ >= length_; }

private:
    std::shared_ptr<const AnimationClip> clip_;
    std::vector<Ref<Transform>> targets_;
    // Targets as pointers, valid while no object has been destroyed since they were resolved.
    std::vector<Transform*> resolved_;
    uint64_t resolvedAt_ = 0;
    bool resolvedValid_ = false;
    std::vector<AnimationClip::BasePose> bases_;  // relative clips: each target's pose at Start
    // Looping clips keep the time within the loop plus a loop count, so no per-frame floor or
    // division is needed and precision does not fade over a long session; one-off clips keep
    // the plain time in local_.
    double local_ = 0;
    double loops_ = 0;  // whole loops completed
    float length_ = 0;
    double invLength_ = 0;
    bool loop_ = false;
    bool active_ = false;
    bool firstAdvance_ = true;
};

}  // namespace engine
