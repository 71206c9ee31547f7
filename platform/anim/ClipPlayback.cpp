// ClipPlayback.cpp -- event crossing over loops and pose sampling for one playing clip.
#include "platform/anim/ClipPlayback.h"

#include <cmath>

#include "platform/core/Log.h"

namespace engine {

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
    time_ = std::isfinite(startTime) && startTime > 0 ? startTime : 0;
    active_ = true;
    firstAdvance_ = true;
}

void ClipPlayback::Stop() {
    active_ = false;
    clip_.reset();
    targets_.clear();
    resolved_.clear();
    bases_.clear();
}

float ClipPlayback::normalizedTime() const {
    if (length_ <= 0) return active_ ? 1.0f : 0.0f;
    return static_cast<float>(time_ / length_);
}

void ClipPlayback::Advance(float dt, std::vector<const ClipEvent*>& fired) {
    if (!active_) return;
    if (!(dt > 0)) dt = 0;  // negative and NaN steps hold the pose
    const double prev = time_;
    double next = prev + dt;
    const bool inclusive = firstAdvance_;
    firstAdvance_ = false;

    if (clip_ && !clip_->events.empty()) {
        const auto& ev = clip_->events;
        if (loop_) {
            // Walk the crossed span loop by loop in clip-local time: (lo, hi] within each loop;
            // a loop entered during the span starts inclusive at 0 (its start is crossed).
            const double L = length_;
            double from = prev;
            if (next - from > L * kMaxLoopsPerAdvance) from = next - L * kMaxLoopsPerAdvance;
            bool incl = inclusive && from == prev;
            double lo = from - std::floor(from / L) * L;
            double remaining = next - from;
            for (;;) {
                const double hi = lo + remaining;
                const double end = std::min(hi, L);
                for (const ClipEvent& e : ev) {
                    if (e.time > end) break;  // sorted by time
                    if (incl ? e.time >= lo : e.time > lo) fired.push_back(&e);
                }
                if (hi < L) break;
                remaining -= L - lo;
                lo = 0;
                incl = true;
            }
        } else {
            const double a = std::min<double>(prev, length_);
            const double b = std::min<double>(next, length_);
            for (const ClipEvent& e : ev) {
                const bool after = inclusive ? e.time >= a : e.time > a;
                if (after && e.time <= b && !(b == a && !inclusive)) fired.push_back(&e);
            }
        }
    }
    time_ = next;

    if (clip_ && !targets_.empty()) {
        for (size_t i = 0; i < targets_.size(); ++i) resolved_[i] = targets_[i].get();
        float local;
        if (loop_) {
            const double L = length_;
            local = static_cast<float>(time_ - std::floor(time_ / L) * L);
        } else {
            local = static_cast<float>(std::min<double>(time_, length_));
        }
        clip_->Sample(local, resolved_.data(), bases_.empty() ? nullptr : bases_.data());
    }
}

}  // namespace engine
