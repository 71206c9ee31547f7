// UIGroup.h -- opacity and input flags for a whole subtree (a menu page, a dialog).
#pragma once

#include "platform/ui/UIElement.h"

namespace engine {

// Alpha multiplies down the tree; interactable and blocksRaycasts are and-ed with the enclosing
// groups' unless ignoreParentGroups is set.
class UIGroup : public UIElement {
    ENGINE_COMPONENT(UIGroup)
public:
    float alpha() const { return alpha_; }
    // Clamped to 0..1: 1.2 reads back as 1, -0.5 as 0; a non-finite value is ignored with a warning.
    void SetAlpha(float a);
    bool interactable = true;    // selectables below take input
    bool blocksRaycasts = true;  // graphics below can be hit at all
    bool ignoreParentGroups = false;

    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kNoHooks; }

private:
    float alpha_ = 1;
};

}  // namespace engine
