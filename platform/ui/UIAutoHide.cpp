// UIAutoHide.cpp -- a shown-for-a-while timer with optional fades.
#include "platform/ui/UIAutoHide.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/UIGroup.h"

namespace engine {

// Runs the timer that shows an object for a while, fades its UIGroup, if it has one, and then
// deactivates the object. OnEnable resets the clocks, so each activation starts afresh, and Update
// advances them. Hide marks the fade out as begun and leaves Update to finish it, unless there is
// no fade.
void UIAutoHide::reflect(Reflector& r) {
    r.Field("showSeconds", showSeconds);
    r.Field("fadeInSeconds", fadeInSeconds);
    r.Field("fadeOutSeconds", fadeOutSeconds);
    r.Field("unscaledTime", unscaledTime);
}

void UIAutoHide::SetAlpha(float a) {
    if (UIGroup* g = GetComponent<UIGroup>()) g->SetAlpha(a);
}

void UIAutoHide::OnEnable() {
    shown_ = 0;
    fading_ = 0;
    hiding_ = false;
    SetAlpha(fadeInSeconds > 0 ? 0.0f : 1.0f);
}

void UIAutoHide::Hide() {
    if (!gameObject().activeInHierarchy()) return;
    hiding_ = true;
    if (fadeOutSeconds <= 0) {
        SetAlpha(1);
        gameObject().SetActive(false);
    }
}

void UIAutoHide::Update() {
    const float dt = unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
    shown_ += dt;
    if (!hiding_ && showSeconds > 0 && shown_ >= showSeconds) {
        Hide();
        // Without a fade, Hide has already deactivated the object, so the fade code below must not
        // run.
        if (!gameObject().activeSelf()) return;
    }
    if (hiding_) {
        fading_ += dt;
        if (fading_ >= fadeOutSeconds) {
            SetAlpha(1);  // shown again later, it starts from its own look
            gameObject().SetActive(false);
            return;
        }
        // With a 0.5 second fade, 0.2 seconds in gives alpha 0.6. The return above keeps a zero
        // fadeOutSeconds from reaching this division.
        SetAlpha(1 - fading_ / fadeOutSeconds);
        return;
    }
    if (fadeInSeconds > 0) SetAlpha(std::min(1.0f, shown_ / fadeInSeconds));
}

bool UIAutoHide::ReceiveMessage(std::string_view method, const MessageArg&) {
    if (method != "Hide") return false;
    Hide();
    return true;
}

}  // namespace engine
