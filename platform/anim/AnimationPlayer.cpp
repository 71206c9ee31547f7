// AnimationPlayer.cpp -- default-clip playback with events.
#include "platform/anim/AnimationPlayer.h"

#include "platform/anim/AnimationAssets.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

// Reading the fields may replace clipData, so the flag is cleared and the next Resolve builds
// fresh copies. Clips that are already playing are not touched here.
void AnimationPlayer::reflect(Reflector& r) {
    r.Field("clips", clips);
    r.Field("clipData", clipData);
    r.Field("clip", clip);
    r.Field("playAutomatically", playAutomatically);
    r.Field("speed", speed);
    inlinePrepared_ = false;
}

void AnimationPlayer::OnEnable() {
    // Without a live AnimationSystem the player is never registered, so a clip can start but
    // nothing here ticks it.
    if (auto* sys = AnimationSystem::Instance()) sys->Add(this);
    if (playAutomatically && !defaultClip().empty()) Play();
}

void AnimationPlayer::OnDisable() {
    if (auto* sys = AnimationSystem::Instance()) sys->Remove(this);
    playback_.Stop();
}

// Falls back from clip to the first of clips, then to the first inline clip's name. The result is
// a reference to a member or to the static empty string, so it must not be kept across edits of
// those fields.
const std::string& AnimationPlayer::defaultClip() const {
    static const std::string kNone;
    if (!clip.empty()) return clip;
    if (!clips.empty()) return clips.front();
    if (!clipData.empty()) return clipData.front().name;
    return kNone;
}

// Inline clips hide library clips of the same name, because they are searched first. They are
// copied and prepared once, on first use, so edits made directly to clipData after that are not
// seen.
std::shared_ptr<const AnimationClip> AnimationPlayer::Resolve(std::string_view name) {
    if (!inlinePrepared_) {
        inline_.clear();
        for (const AnimationClip& c : clipData) {
            auto p = std::make_shared<AnimationClip>(c);
            p->Prepare();
            inline_.push_back(std::move(p));
        }
        inlinePrepared_ = true;
    }
    for (auto& c : inline_)
        if (c->name == name) return c;
    return AnimationAssets::FindClip(name);
}

bool AnimationPlayer::Play() {
    const std::string& name = defaultClip();
    if (name.empty()) {
        Log::Warning("AnimationPlayer on \"" + gameObject().name + "\" has no default clip to play");
        return false;
    }
    return Play(name);
}

bool AnimationPlayer::Play(std::string_view name) {
    auto c = Resolve(name);
    if (!c) return false;  // FindClip has warned
    // Tick compares this number after each event handler; the bump tells it that its remaining
    // events belong to an earlier playback.
    ++serial_;
    // Read before the call, since std::move(c) may empty the pointer before another argument is
    // evaluated.
    const bool loop = c->loop;
    playback_.Start(std::move(c), gameObject(), loop);
    return true;
}

void AnimationPlayer::Stop() {
    ++serial_;
    playback_.Stop();
}

bool AnimationPlayer::IsPlaying(std::string_view name) const {
    return isPlaying() && playback_.clip() && playback_.clip()->name == name;
}

void AnimationPlayer::Tick(float dt) {
    if (!isPlaying()) return;
    fired_.clear();
    playback_.Advance(dt * speed, fired_);
    if (fired_.empty()) return;
    // Events are raw pointers, so the clip is held while handlers run, even if one starts another
    // clip. The list moves to a local because a handler may destroy this player and fired_ with
    // it.
    auto hold = playback_.clip();
    const uint64_t serial = serial_;
    const Ref<AnimationPlayer> self(this);
    std::vector<const ClipEvent*> events;
    events.swap(fired_);
    for (const ClipEvent* e : events) {
        gameObject().SendMessage(e->function, e->parsedArg, true);
        // self is tested first: serial_ may be read only while the player still exists.
        if (!self || serial_ != serial) return;
    }
    events.clear();
    fired_.swap(events);  // keeps the buffer for the next event
}

}  // namespace engine
