// objectControl.h -- an item that can be picked up: its hand pose, name key and the noise of its fall.
#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class ReferenceObj;

class objectControl final : public engine::Component {
    ENGINE_COMPONENT(objectControl)
public:
    std::string languageKey;
    engine::AudioClipPtr fallSound;
    engine::Vec3 pickedPosition{};
    engine::Vec3 pickedRotation{};  // degrees
    bool isLeftHand = false;
    engine::Ref<engine::AudioSource> source;
    engine::Ref<ReferenceObj> referenceObject;
    engine::Ref<engine::GameObject> Enemy;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    // Every touch of a "Floor" alerts the enemy again (bounces included); a "Hole" only sounds.
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void FindCollaborators();
    void PlayFall();
    bool found_ = false;
};

}  // namespace captive
