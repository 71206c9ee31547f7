// UIComponents.cpp -- the UI folder's component registrations.
#include "platform/ui/UIComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIAutoHide.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISafeArea.h"
#include "platform/ui/UIScrollList.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UIVerticalLayout.h"

namespace engine {

// Adds the concrete UI component classes to the registry, one Add per class. Shared bases stay out
// of the list; UIGraphic, for one, is abstract and cannot be created.
void registerUIComponents(ComponentRegistry& r) {
    r.Add<Canvas>();
    r.Add<UIRect>();
    r.Add<UIGroup>();
    r.Add<UIImage>();
    r.Add<UIText>();
    r.Add<UIButton>();
    r.Add<UIToggle>();
    r.Add<UISlider>();
    r.Add<UIDropdown>();
    r.Add<UIInputField>();
    r.Add<UIScrollList>();
    r.Add<UIJoystick>();
    r.Add<UIVerticalLayout>();
    r.Add<UISafeArea>();
    // Derives from Component directly, not from UIElement, so it runs on Update rather than the
    // layout hooks and does not mark the UI tree dirty.
    r.Add<UIAutoHide>();
}

}  // namespace engine
