// UIElement.cpp -- tree membership of UI components.
#include "platform/ui/UIElement.h"

#include "platform/ui/UISystem.h"

namespace engine {

UISystem* UIElement::system() { return UISystem::Get(); }

void UIElement::OnEnable() {
    if (UISystem* ui = system()) ui->MarkTreeDirty();
}

void UIElement::OnDisable() {
    if (UISystem* ui = system()) ui->MarkTreeDirty();
}

}  // namespace engine
