// AudioSourceExtended.h -- plays a random clip (or a given one) on its object's sound source.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflect.h"

namespace captive {

class AudioSourceExtended final : public engine::Component {
    ENGINE_COMPONENT(AudioSourceExtended)
public:
    static constexpr const char* kNoClip = "No Clip found. Please add atleast 1 sound clip";

    std::vector<engine::AudioClipPtr> clips;

    void PlayRandomClip() { PlayRandomClip(clips); }
    // One of `_clips` drawn uniformly; none: a warning and nothing plays.
    void PlayRandomClip(const std::vector<engine::AudioClipPtr>& _clips);
    void PlayClip(const engine::AudioClipPtr& clip);

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
};

}  // namespace captive
