// UIToggle.h -- an on/off switch; its mark graphic shows while on.
#pragma once

#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace engine {

class UIToggle : public UISelectable {
    ENGINE_COMPONENT(UIToggle)
public:
    Ref<UIGraphic> graphic;  // the check mark
    UIEvent<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged once when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }

    void OnPointerClick(const PointerEvent&) override {
        if (IsInteractable()) SetIsOn(!isOn_);
    }
    void OnUILayout(UISystem& ui) override;
    void reflect(Reflector& r) override;

private:
    bool isOn_ = true;
};

}  // namespace engine
