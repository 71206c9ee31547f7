// AudioClipPlayer.h -- plays a clip on a chosen sound source; for animation events.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Reflect.h"

namespace engine {
class AudioSource;
}

namespace captive {

class AudioClipPlayer final : public engine::Component {
    ENGINE_COMPONENT(AudioClipPlayer)
public:
    engine::Ref<engine::AudioSource> audioPlayer;

    // Sets `clip` on audioPlayer and plays it.
    void Anim_PlayClip(const engine::AudioClipPtr& clip);

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    // "Anim_PlayClip" with a clip name (an animation event's argument).
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
};

}  // namespace captive
