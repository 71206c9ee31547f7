// AudioManager.h -- the scene's music player: stored volume, clip by index, fade-out on request.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
// Declares a music component that other code reaches through a shared instance, with its volume
// kept apart from the source's own so that a fade can be undone.
class AudioSource;
}

namespace captive {

class AudioManager final : public engine::Component {
    ENGINE_COMPONENT(AudioManager)
public:
    // Set in Awake and cleared when its owner is destroyed, so test it before use.
    static inline engine::Ref<AudioManager> instance;

    engine::Ref<engine::AudioSource> MainAudioSource;
    float AudioVolume = 0.5f;
    // PlayClip's index is a position in this list.
    std::vector<engine::AudioClipPtr> clips;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void ChangeVolume();
    void PlayClip(int clipIndex);
    void StopClip();
    engine::Sequence LerpVolume();
};

}  // namespace captive
