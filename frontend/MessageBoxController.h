// MessageBoxController.h -- the front-end scenes' one-line message box, reached through `instance`.
#pragma once

#include <string>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class UIText;
}

namespace captive {

class MessageBoxController final : public engine::Component {
    ENGINE_COMPONENT(MessageBoxController)
public:
    static inline engine::Ref<MessageBoxController> instance;

    engine::Ref<engine::UIText> messageBoxText;
    engine::Ref<engine::GameObject> messageBox;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void ShowMessage(const std::string& message, float displayTime);
    // Not queued: a newer message replaces the text, and the first sequence to end closes the box.
    engine::Sequence coroutine_ShowMessage(std::string _message, float _displayTime);
};

}  // namespace captive
