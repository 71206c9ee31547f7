// UISafeArea.cpp -- anchors from the safe area as fractions of the screen.
#include "platform/ui/UISafeArea.h"

#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace engine {

void UISafeArea::OnUILayout(UISystem& ui) {
    UIRect* r = GetComponent<UIRect>();
    Vec2 screen = ui.screenSize();
    if (!r || screen.x <= 0 || screen.y <= 0) return;
    Rect s = ui.safeArea();
    r->SetAnchors({s.x / screen.x, s.y / screen.y}, {(s.x + s.width) / screen.x, (s.y + s.height) / screen.y});
    r->SetAnchoredPosition({0, 0});
    r->SetSizeDelta({0, 0});
}

}  // namespace engine
