// AnimationPlayer.h -- plays one-off clips on an object (wake-up, recoil, a plank breaking,
// a camera hit shake). The default clip is `clip`, or the first of `clips`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/Object.h"

namespace engine {

class AnimationPlayer final : public Component {
    ENGINE_COMPONENT(AnimationPlayer)
public:
    std::vector<std::string> clips;       // clip names this player may play
    std::vector<AnimationClip> clipData;  // inline clips, also playable by name
    std::string clip;                     // the default clip
    bool playAutomatically = true;        // play the default clip whenever enabled
    float speed = 1;

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Starts the default clip from its beginning; false (with a warning) if there is none.
    bool Play();
    // Starts a clip from its beginning, restarting it if it is already playing.
    bool Play(std::string_view name);
    void Stop();
    // True until a clip that does not loop has reached its end.
    bool isPlaying() const { return playback_.active() && !playback_.finished(); }
    bool IsPlaying(std::string_view name) const;
    const std::string& defaultClip() const;
    // Seconds into the current clip.
    float time() const { return static_cast<float>(playback_.time()); }

    void Tick(float dt);

private:
    friend class AnimationSystem;
    std::shared_ptr<const AnimationClip> Resolve(std::string_view name);

    std::vector<std::shared_ptr<const AnimationClip>> inline_;
    bool inlinePrepared_ = false;
    ClipPlayback playback_;
    std::vector<const ClipEvent*> fired_;
    uint64_t serial_ = 0;
    int slot_ = -1;
};

}  // namespace engine
