// NetworkNameField.h -- the player's online name: typed, checked, stored on the device.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace engine {
// Offers one component that shows, checks and stores the player's name, and keeps the current one
// in a static string for other code to read.
class UIInputField;
class UIText;
}  // namespace engine

namespace captive {

class NetworkNameField final : public engine::Component {
    ENGINE_COMPONENT(NetworkNameField)
public:
    // Shared by all instances and empty until the first SetName. Change it through SetName, or it
    // no longer matches the stored name.
    static inline std::string currentName;
    // The number in this text is repeated as a condition in onClick_SetName; change both together.
    static constexpr const char* kTooShort = "Name must contain 3 or more letters";

    // May be unset: the typed text then counts as empty and is refused.
    engine::Ref<engine::UIInputField> nameField;
    engine::Ref<engine::UIText> nameText;
    engine::Ref<engine::GameObject> namePanel;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void SetName(const std::string& _name);
    void onClick_SetName();
};

}  // namespace captive
