// MessageBoxController.cpp -- shows the panel, sets the line, hides the panel after game seconds.
#include "frontend/MessageBoxController.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIText.h"

namespace captive {

// Shows a one-line message for a given number of seconds, then hides its panel. Callers go through
// the instance that Awake claims or send a "ShowMessage" message; both ways start the coroutine
// that does the work.
void MessageBoxController::reflect(engine::Reflector& r) {
    r.Field("messageBoxText", messageBoxText);
    r.Field("messageBox", messageBox);
}

void MessageBoxController::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
}

void MessageBoxController::OnDestroy() {
    // A duplicate that Awake destroyed also gets here, and must not clear the reference to the
    // surviving box.
    if (instance.get() == this) instance.reset();
}

void MessageBoxController::ShowMessage(const std::string& message, float displayTime) {
    StartCoroutine(coroutine_ShowMessage(message, displayTime));
}

engine::Sequence MessageBoxController::coroutine_ShowMessage(std::string _message, float _displayTime) {
    if (messageBox) messageBox->SetActive(true);
    if (messageBoxText)
        messageBoxText->SetText(_message);
    else
        engine::Log::Warning("MessageBoxController: no text widget for \"" + _message + "\"");
    // With messages at 0 s and 2 s, each for 3 s, the first sequence closes the box at 3 s.
    co_await engine::WaitSeconds(_displayTime);
    if (messageBox) messageBox->SetActive(false);
}

bool MessageBoxController::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "ShowMessage") {
        // A message carries no duration, so it gets 3 seconds; an argument that is not a string
        // counts as handled but shows nothing.
        if (auto* s = std::get_if<std::string>(&arg)) ShowMessage(*s, 3);
        return true;
    }
    return false;
}

}  // namespace captive
