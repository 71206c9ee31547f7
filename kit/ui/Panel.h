// Panel.h -- a widget that slides from its closed to its open anchored position.
#pragma once

#include "platform/core/Reflect.h"
#include "platform/core/Sequence.h"

namespace engine {
class UIRect;
}

namespace captive {

class Panel final : public engine::Component {
    ENGINE_COMPONENT(Panel)
public:
    engine::Vec2 openPos, closePos;
    // Fraction of the remaining way covered each frame (0..1).
    float transitionDuration = 0.2f;
    bool noTransition = false;  // ShowPanel does nothing
    bool hideOnComplete = false;  // deactivate after HidePanel's slide
    engine::SequenceHandle lerpCoroutine;
    engine::Ref<engine::UIRect> rect;

    void Awake() override;
    // From closePos to openPos; restarts a running slide.
    void ShowPanel();
    // From where it is to closePos, then deactivates when hideOnComplete. Honours noTransition
    // like ShowPanel, except that a hidden panel is still deactivated.
    void HidePanel();

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
};

}  // namespace captive
