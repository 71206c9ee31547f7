// TextLocalization.cpp -- looks up the widget's key in the stored language.
#include "frontend/TextLocalization.h"

#include "frontend/Localization.h"
#include "game/PrefKeys.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIText.h"

namespace captive {

// Fills the text widget on its own object with the text for one key. An "UpdateText" message
// starts the lookup, which reads the language from the preferences, so the new language must be
// stored before the message is sent.
void TextLocalization::reflect(engine::Reflector& r) { r.Field("TextKey", TextKey); }

void TextLocalization::Awake() { txt = GetComponent<engine::UIText>(); }

bool TextLocalization::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method != "UpdateText") return false;
    const std::string* font = std::get_if<std::string>(&arg);
    UpdateText(font ? *font : std::string());
    return true;
}

void TextLocalization::UpdateText(const std::string& languageFont) {
    (void)languageFont;
    // Covers a refresh that arrives before Awake has cached the widget.
    if (!txt) txt = GetComponent<engine::UIText>();
    const std::string text = Localization::GetText(engine::Prefs::GetString(PrefKeys::Language, ""), TextKey);
    if (!text.empty() && txt) txt->SetText(text);
}

}  // namespace captive
