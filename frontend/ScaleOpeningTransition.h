// ScaleOpeningTransition.h -- opens a panel by growing it from nothing, closes it by shrinking and deactivating it.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class ScaleOpeningTransition final : public engine::Component {
    ENGINE_COMPONENT(ScaleOpeningTransition)
public:
    // The fraction of the remaining way to the target scale covered each frame (clamped to 0..1).
    float transitionDuration = 0;
    engine::SequenceHandle lerpCoroutine;

    // Within this of the target the scale snaps to it, so a geometric approach always ends.
    static constexpr float kSnapDistance = 1e-4f;

    void reflect(engine::Reflector& r) override;
    void OnEnable() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void onClick_SetActive(bool open);
    engine::Sequence coroutine_Lerp(bool open);
};

}  // namespace captive
