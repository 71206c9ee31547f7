// TextLocalization.h -- one localized text widget: its key, and the refresh from the language file.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace engine {
class UIText;
}

namespace captive {

class TextLocalization final : public engine::Component {
    ENGINE_COMPONENT(TextLocalization)
public:
    std::string TextKey;
    engine::Ref<engine::UIText> txt;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Sets the text of `TextKey` in the stored language; no text keeps the authored one. The font
    // is the language's; widgets keep the font the scene gave them.
    void UpdateText(const std::string& languageFont);
};

}  // namespace captive
