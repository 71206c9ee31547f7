// UISelectable.h -- base of the widgets the player operates: interactable flag and state colours.
#pragma once

#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIGraphic.h"

namespace engine {

enum class UISelectionState { Normal, Highlighted, Pressed, Disabled };

class UISelectable : public UIElement, public IPointerHandler {
public:
    // The graphic tinted by the state colour; defaults to a graphic on the same object.
    Ref<UIGraphic> targetGraphic;
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Own flag and every enclosing group's, and the component active and enabled.
    bool IsInteractable() const;
    UISelectionState state() const;

    uint32_t pointerEvents() const override { return kPointerEnter | kPointerExit | kPointerDown | kPointerUp | kPointerClick; }
    void OnPointerEnter(const PointerEvent&) override { hovered_ = true; }
    void OnPointerExit(const PointerEvent&) override { hovered_ = false; }
    void OnPointerDown(const PointerEvent&) override { ++pressCount_; }
    void OnPointerUp(const PointerEvent&) override { if (pressCount_ > 0) --pressCount_; }

    void OnUILayout(UISystem& ui) override;
    void OnDisable() override;
    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kLayoutHook; }

protected:
    UIGraphic* graphic() const;

private:
    mutable Ref<UIGraphic> ownGraphic_;  // the graphic on this object, looked up once
    bool interactable_ = true;
    bool hovered_ = false;
    int pressCount_ = 0;
};

}  // namespace engine
