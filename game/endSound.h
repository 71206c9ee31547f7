// endSound.h -- footsteps of the end scenes, played from their animation events.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class endSound final : public engine::Component {
    ENGINE_COMPONENT(endSound)
public:
    std::vector<engine::AudioClipPtr> footSound;
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void footSteps(int clip);
};

}  // namespace captive
