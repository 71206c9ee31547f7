// UISelectable.cpp -- interactable state and the colour tint of selectable widgets.
#include "platform/ui/UISelectable.h"

#include "platform/core/Reflect.h"

namespace engine {

// Works out a widget's visual state from its flags on demand and pushes the matching colour into a
// graphic in each layout pass. The pointer handlers in the header only change hovered_ and
// pressCount_; the colour follows when the layout hook next runs.
bool UISelectable::IsInteractable() const { return interactable_ && groupInteractable() && isActiveAndEnabled(); }

UISelectionState UISelectable::state() const {
    // The order of the tests is the priority: a widget that is switched off reads Disabled even
    // while held, and a press wins over hover.
    if (!IsInteractable()) return UISelectionState::Disabled;
    if (pressCount_ > 0) return UISelectionState::Pressed;
    if (hovered_) return UISelectionState::Highlighted;
    return UISelectionState::Normal;
}

UIGraphic* UISelectable::graphic() const {
    if (UIGraphic* g = targetGraphic.get()) return g;
    if (UIGraphic* g = ownGraphic_.get()) return g;
    UIGraphic* g = GetComponent<UIGraphic>();
    ownGraphic_ = Ref<UIGraphic>(g);
    return g;
}

void UISelectable::OnUILayout(UISystem&) {
    UIGraphic* g = graphic();
    if (!g) return;
    switch (state()) {
        case UISelectionState::Normal: g->SetTint(normalColor); break;
        case UISelectionState::Highlighted: g->SetTint(highlightedColor); break;
        case UISelectionState::Pressed: g->SetTint(pressedColor); break;
        case UISelectionState::Disabled: g->SetTint(disabledColor); break;
    }
}

void UISelectable::OnDisable() {
    UIElement::OnDisable();
    // A disabled component gets no exit or up event, so a count left here would show Pressed once
    // it is enabled again.
    hovered_ = false;
    pressCount_ = 0;
    if (UIGraphic* g = graphic()) g->SetTint(normalColor);
}

void UISelectable::reflect(Reflector& r) {
    r.Field("interactable", interactable_);
    r.Field("targetGraphic", targetGraphic);
    r.Field("normalColor", normalColor);
    r.Field("highlightedColor", highlightedColor);
    r.Field("pressedColor", pressedColor);
    r.Field("disabledColor", disabledColor);
}

}  // namespace engine
