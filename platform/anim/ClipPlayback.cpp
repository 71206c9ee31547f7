// ClipPlayback.cpp -- event crossing over loops and pose sampling for one playing clip.
#include "platform/anim/ClipPlayback.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

// Plays one clip on an object: Start looks up a Transform for each track, Advance moves the time,
// collects the events it crosses and poses the targets, and Stop lets go of the clip and targets.
// The target, resolved-pointer and base-pose lists share the clip's track order, so an index means
// the same track in each. A looping clip keeps its time inside the loop and counts whole loops
// apart, while a one-off clip lets its time run past the end. Advance does nothing until Start has
// been called.
void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, GameObject& root, bool loop, float startTime,
                         float emptyLength) {
    clip_ = std::move(clip);
    targets_.clear();
    if (clip_) {
        targets_.reserve(clip_->tracks.size());
        for (const AnimationTrack& t : clip_->tracks) {
            Transform* tr = t.path.empty() ? &root.transform() : root.transform().Find(t.path);
            if (!tr)
                Log::Warning("animation \"" + clip_->name + "\" on \"" + root.name + "\": no child \"" + t.path +
                             "\"; track ignored");
            // A missing child still gets an entry, a null one, so later targets keep the index of
            // their track.
            targets_.emplace_back(tr);
        }
    }
    resolved_.assign(targets_.size(), nullptr);
    bases_.clear();
    if (clip_ && clip_->relative) {
        for (const Ref<Transform>& r : targets_) {
            AnimationClip::BasePose b;
            if (Transform* tr = r.get()) b = {tr->localPosition(), tr->localRotation(), tr->localScale()};
            bases_.push_back(b);
        }
    }
    length_ = clip_ ? clip_->length : emptyLength;
    loop_ = loop && length_ > 0;
    invLength_ = length_ > 0 ? 1.0 / length_ : 0.0;
    // A negative, NaN or infinite start time becomes 0.
    const double t = std::isfinite(startTime) && startTime > 0 ? startTime : 0;
    loops_ = 0;
    local_ = t;
    // Splits a late start into whole loops and a remainder: starting at 5 s in a 2 s loop gives
    // loops_ 2 and local_ 1. The clamp keeps rounding from leaving local_ equal to the length.
    if (loop_ && t >= length_) {
        loops_ = std::floor(t / length_);
        local_ = std::clamp(t - loops_ * length_, 0.0, std::nextafter(static_cast<double>(length_), 0.0));
    }
    resolvedValid_ = false;
    active_ = true;
    firstAdvance_ = true;
}

void ClipPlayback::Stop() {
    active_ = false;
    clip_.reset();
    targets_.clear();
    resolved_.clear();
    resolvedValid_ = false;
    bases_.clear();
}

float ClipPlayback::normalizedTime() const {
    // With no length there is nothing to divide by, so a playing clip reads as complete and a
    // stopped one as not begun.
    if (length_ <= 0) return active_ ? 1.0f : 0.0f;
    return static_cast<float>(loop_ ? loops_ + local_ * invLength_ : local_ * invLength_);
}

// The pointers put in `fired` point into the clip's own event list, so they are good only while
// that clip is alive.
void ClipPlayback::Advance(float dt, std::vector<const ClipEvent*>& fired) {
    if (!active_) return;
    if (!(dt > 0) || !std::isfinite(dt)) dt = 0;  // negative, NaN and infinite steps hold the pose
    const bool inclusive = firstAdvance_;
    firstAdvance_ = false;
    const std::vector<ClipEvent>* ev = clip_ && !clip_->events.empty() ? &clip_->events : nullptr;

    if (loop_) {
        // Walk the crossed span loop by loop in clip-local time: (lo, hi] within each loop;
        // a loop entered during the span starts inclusive at 0 (its start is crossed).
        const double L = length_;
        double lo = local_;
        double remaining = dt;
        bool incl = inclusive;
        // In a 1 s loop at 0.25, a step of 10.5 skips 2.5 s: t is 2.75, so two loops are counted,
        // lo becomes 0.75 and 8 s are left to walk.
        if (remaining > L * kMaxLoopsPerAdvance) {
            // A hitch: jump to the start of the last loops' span; its start was not crossed.
            const double t = lo + (remaining - L * kMaxLoopsPerAdvance);
            const double whole = std::floor(t / L);
            loops_ += whole;
            lo = std::clamp(t - whole * L, 0.0, std::nextafter(L, 0.0));
            remaining = L * kMaxLoopsPerAdvance;
            incl = false;
        }
        for (;;) {
            const double hi = lo + remaining;
            if (ev) {
                const double end = std::min(hi, L);
                for (const ClipEvent& e : *ev) {
                    if (e.time > end) break;  // sorted by time
                    if (incl ? e.time >= lo : e.time > lo) fired.push_back(&e);
                }
            }
            // Landing exactly on the end counts as a new loop, so local_ stays below the length
            // and events at time 0 fire in the same step. From 1.5 in a 2 s loop, a step of 1
            // covers (1.5, 2] and then [0, 0.5].
            if (hi < L) {
                local_ = hi;
                break;
            }
            remaining = std::max(0.0, remaining - (L - lo));
            lo = 0;
            incl = true;
            loops_ += 1;
        }
    } else {
        // Both ends are capped at the length, so once the clip has ended the span is empty and end
        // events do not fire again.
        const double a = std::min<double>(local_, length_);
        local_ += dt;
        const double b = std::min<double>(local_, length_);
        if (ev)
            for (const ClipEvent& e : *ev) {
                const bool after = inclusive ? e.time >= a : e.time > a;
                if (after && e.time <= b && !(b == a && !inclusive)) fired.push_back(&e);
            }
    }

    if (clip_ && !targets_.empty()) {
        const uint64_t epoch = Object::DestroyCount();
        // The raw pointers are looked up again only after some object was destroyed, which spares
        // a Ref lookup per track per frame.
        if (!resolvedValid_ || epoch != resolvedAt_) {
            for (size_t i = 0; i < targets_.size(); ++i) resolved_[i] = targets_[i].get();
            resolvedAt_ = epoch;
            resolvedValid_ = true;
        }
        const float local = static_cast<float>(loop_ ? local_ : std::min<double>(local_, length_));
        clip_->Sample(local, resolved_.data(), bases_.empty() ? nullptr : bases_.data());
    }
}

}  // namespace engine
