// UISafeArea.h -- fits its rect's anchors to the screen's safe area (notches, rounded corners).
#pragma once

#include "platform/ui/UIElement.h"

namespace engine {

// For a rect directly under its canvas. Follows the safe area every frame, so a rotation or a
// changed setting applies at once.
class UISafeArea : public UIElement {
    ENGINE_COMPONENT(UISafeArea)
public:
    void OnUILayout(UISystem& ui) override;
    uint8_t layoutHooks() const override { return kLayoutHook; }
};

}  // namespace engine
