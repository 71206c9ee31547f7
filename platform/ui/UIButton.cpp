// UIButton.cpp -- click to onClick.
#include "platform/ui/UIButton.h"

#include "platform/core/Reflect.h"

namespace engine {

// Raises onClick for pointer clicks and for Press calls from code, but only while the button is
// interactable.
void UIButton::Press() {
    if (IsInteractable()) onClick.Invoke();
}

void UIButton::reflect(Reflector& r) {
    UISelectable::reflect(r);
    r.Field("onClick", onClick.persistentCalls);
}

}  // namespace engine
