// FadeTransition.h -- a full-screen cover image faded in (to opaque) or out (to clear) over a few frames.
#pragma once

#include <functional>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class UIImage;
}

namespace captive {

class FadeTransition final : public engine::Component {
    ENGINE_COMPONENT(FadeTransition)
public:
    float transitionSpeed = 10;  // opacity per second
    engine::Ref<engine::UIImage> transitionImage;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Both return at once; the sequence runs on this object, which must be active. A second call
    // runs beside the first. The completion may be empty.
    void FadeIn(std::function<void()> onTransitionComplete = {});
    void FadeOut(std::function<void()> onTransitionComplete = {});
    engine::Sequence coroutine_FadeIn(std::function<void()> onTransitionComplete);
    engine::Sequence coroutine_FadeOut(std::function<void()> onTransitionComplete);

private:
    engine::UIImage* Cover();
};

}  // namespace captive
