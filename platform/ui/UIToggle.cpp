// UIToggle.cpp -- on/off state and its mark.
#include "platform/ui/UIToggle.h"

#include "platform/core/Reflect.h"

namespace engine {

// Keeps an on/off state and copies it into the mark's alpha at each layout, so silent changes and
// loaded values show too.
void UIToggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    // Stored before the event, so a listener reading isOn() gets the new value.
    isOn_ = on;
    onValueChanged.Invoke(on);
}

void UIToggle::OnUILayout(UISystem& ui) {
    UISelectable::OnUILayout(ui);
    if (UIGraphic* g = graphic.get()) {
        Color c = g->tint();
        c.a = isOn_ ? 1.0f : 0.0f;
        g->SetTint(c);
    }
}

void UIToggle::reflect(Reflector& r) {
    UISelectable::reflect(r);
    r.Field("isOn", isOn_);
    r.Field("graphic", graphic);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
}

}  // namespace engine
