// NetworkNameField.cpp -- a stored name, or a fresh 4-letter one on a new install.
#include "online/NetworkNameField.h"

#include "frontend/MessageBoxController.h"
#include "kit/utils/PlayerPrefKeys.h"
#include "kit/utils/Randoms.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIText.h"

namespace captive {

// Keeps the player's name the same in the input field, the label, currentName and the stored
// preference, all written by SetName. Start restores the stored name or draws one, which SetName
// then stores. NetworkController reads that preference at its Start and when it hosts or joins a
// room. A typed name must pass a length check first; a refused one changes nothing and brings up a
// message.
void NetworkNameField::reflect(engine::Reflector& r) {
    r.Field("nameField", nameField);
    r.Field("nameText", nameText);
    r.Field("namePanel", namePanel);
}

void NetworkNameField::Start() {
    // Neither branch checks the length; only a name typed by the player is checked, in
    // onClick_SetName.
    if (engine::Prefs::HasKey(PlayerPrefKeys::NAME_KEY)) SetName(engine::Prefs::GetString(PlayerPrefKeys::NAME_KEY));
    else SetName(BrennoUtils::Randoms::RandomWord(4, false));
}

bool NetworkNameField::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "onClick_SetName") return false;
    onClick_SetName();
    return true;
}

void NetworkNameField::SetName(const std::string& _name) {
    // Set without notifying, so that a name set by code does not run the field's change listeners.
    if (engine::UIInputField* f = nameField.get()) f->SetTextWithoutNotify(_name);
    if (engine::UIText* t = nameText.get()) t->SetText(_name);
    currentName = _name;
    engine::Prefs::SetString(PlayerPrefKeys::NAME_KEY, _name);
}

void NetworkNameField::onClick_SetName() {
    const std::string typed = nameField.get() ? nameField.get()->text() : "";
    // Characters, not bytes: every UTF-8 lead byte starts one.
    size_t characters = 0;
    // UTF-8 continuation bytes have the bits 10xxxxxx and are not counted: "éa" is three bytes but
    // two characters, so it is refused, while "éab" passes.
    for (unsigned char c : typed) characters += (c & 0xC0) != 0x80 ? 1 : 0;
    if (characters > 2) {
        SetName(typed);
        if (engine::GameObject* panel = namePanel.get()) panel->SetActive(false);
        return;
    }
    if (MessageBoxController* box = MessageBoxController::instance.get()) box->ShowMessage(kTooShort, 2);
    else engine::Log::Warning(std::string("NetworkNameField: no message box to show \"") + kTooShort + "\"");
}

}  // namespace captive
