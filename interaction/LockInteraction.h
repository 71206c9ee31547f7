// LockInteraction.h -- an obstacle that opens with one item (tag "Locked"); objFunction says what opening does.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class ReferenceObj;
class mainGateControl;
class heliEscape;

class LockInteraction final : public engine::Component {
    ENGINE_COMPONENT(LockInteraction)
public:
    engine::Ref<engine::GameObject> requiredItem;
    bool locked = true;
    bool disableCollider = false;
    std::string objFunction;
    std::string languageKey;
    engine::Ref<mainGateControl> mainGate;
    engine::Ref<heliEscape> helicopter;
    engine::AudioClipPtr sound;
    bool playSound = false;
    std::vector<engine::Ref<engine::GameObject>> objectsToActive;
    engine::Ref<engine::Transform> bucketPoint;
    engine::Ref<ReferenceObj> referenceObject;
    // Where "Grave" puts its item, in world space: a spot of the compound, so a scene may move it.
    engine::Vec3 gravePosition{-8.34f, 1.8f, 5.095f};
    engine::Vec3 graveRotation{30, 90, 180};  // Euler degrees

    static constexpr float kFillSeconds = 6;
    static constexpr float kBreakSeconds = 2.51f;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Performs the opening; does not look at `locked` (the caller has cleared it).
    void UnlockObject();
    engine::Sequence FillBucket(engine::GameObject* bucket);
    engine::Sequence BreakPlank();
};

}  // namespace captive
