// SafeSpaceAdaption.cpp -- the UI system's safe area includes a simulated notch on desktop.
#include "kit/ui/SafeSpaceAdaption.h"

#include <algorithm>

#include "platform/core/App.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace captive {

// Turns the safe area from pixels into fractions of the screen and sets them as the rect's
// anchors. Awake takes area and size from the same source, the UI system or else the app, so they
// match. On a 1000 by 2000 screen, a full-width area from y 100 with height 1800 gives (0, 0.05)
// and (1, 0.95).
void SafeSpaceAdaption::Anchors(const engine::Rect& safe, engine::Vec2 screen, engine::Vec2& minAnchor,
                                engine::Vec2& maxAnchor) {
    // The floor of one pixel prevents a division by zero.
    const float w = std::max(screen.x, 1.0f), h = std::max(screen.y, 1.0f);
    minAnchor = {safe.x / w, safe.y / h};
    maxAnchor = {(safe.x + safe.width) / w, (safe.y + safe.height) / h};
}

void SafeSpaceAdaption::Awake() {
    engine::UIRect* rect = GetComponent<engine::UIRect>();
    engine::Vec2 screen;
    if (engine::UISystem* ui = engine::UISystem::Get()) {
        safeArea = ui->safeArea();
        screen = ui->screenSize();
    } else {
        safeArea = engine::App::safeArea();
        screen = {static_cast<float>(engine::App::screenWidth()), static_cast<float>(engine::App::screenHeight())};
    }
    Anchors(safeArea, screen, minAnchor, maxAnchor);
    if (rect) rect->SetAnchors(minAnchor, maxAnchor);
}

}  // namespace captive
