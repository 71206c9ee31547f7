// crackingSound.h -- a creaking floor point: stepping on it creaks and sends the enemy to it.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class crackingSound final : public engine::Component {
    ENGINE_COMPONENT(crackingSound)
public:
    engine::AudioClipPtr cracking;
    engine::Ref<engine::GameObject> Enemy;
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // The player's body entered this point's volume; crouching does not soften it.
    void playCracking();
};

}  // namespace captive
