// musicControl.h -- starts the game scene's background loop on its own audio source.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class musicControl final : public engine::Component {
    ENGINE_COMPONENT(musicControl)
public:
    engine::AudioClipPtr backgroundClip;
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    void Start() override;
};

}  // namespace captive
