// ButtonUtils.cpp -- the fill shows a disabled button at a glance where its tint alone is subtle.
#include "kit/ui/ButtonUtils.h"

#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"

namespace captive {

// Switches a button and a fill image together, by direct call or by message. The two references
// are checked separately, so either may be unset. Start can add a click handler, whose id is kept
// for OnDestroy.
void ButtonUtils::reflect(engine::Reflector& r) {
    r.Field("btn", btn);
    r.Field("img", img);
    r.Field("autoAssignFunction", autoAssignFunction);
}

void ButtonUtils::Start() {
    if (autoAssignFunction && btn) listener_ = btn->onClick.AddListener([this] { btnClick(); });
}

void ButtonUtils::OnDestroy() {
    // The handler captures this object, so it must not outlive it on the button; an id of 0 means
    // none was added.
    if (listener_ && btn) btn->onClick.RemoveListener(listener_);
}

void ButtonUtils::EnableBtn() {
    if (btn) btn->SetInteractable(true);
    if (img) img->SetFillAmount(1);
}

void ButtonUtils::DisableBtn() {
    if (btn) btn->SetInteractable(false);
    if (img) img->SetFillAmount(0);
}

bool ButtonUtils::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "EnableBtn") EnableBtn();
    else if (method == "DisableBtn") DisableBtn();
    else if (method == "btnClick") btnClick();
    else return false;
    return true;
}

}  // namespace captive
