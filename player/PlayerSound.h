// PlayerSound.h -- the player's own footsteps and panting: the set follows the floor volume entered.
#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class PlayerSound final : public engine::Component {
    ENGINE_COMPONENT(PlayerSound)
public:
    std::vector<engine::AudioClipPtr> tileFootSteps;
    std::vector<engine::AudioClipPtr> dirtFootSteps;
    std::vector<engine::AudioClipPtr> woodFootSteps;
    std::vector<engine::AudioClipPtr> exaustedSounds;
    // Seven empty slots until the first floor volume is entered: steps before it are silent.
    std::vector<engine::AudioClipPtr> currentFootSteps = std::vector<engine::AudioClipPtr>(7);
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Animation events.
    void Anim_PlayFootStepSound(int clipIndex);
    void Anim_PlayRandomFootStepSound();
    void Anim_PlayExaustedSound();

private:
    void PlayClip(const engine::AudioClipPtr& clip);
};

}  // namespace captive
