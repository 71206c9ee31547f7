// UIElement.h -- base of every UI component: tree membership and the per-frame layout hooks.
#pragma once

#include <cstdint>

#include "platform/core/Object.h"

namespace engine {

class UISystem;

// UI components are engine-side: no Update calls. Enabling, disabling or destroying one marks
// the UI tree for a rebuild; subclasses overriding OnEnable/OnDisable call the base.
class UIElement : public Component {
public:
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Every frame, before this object's rect is placed (drive this rect's own values here).
    virtual void OnUILayout(UISystem&) {}
    // Every frame, after this object's rect is placed and before its children are (layouts).
    virtual void OnUIChildrenLayout(UISystem&) {}
    // Which of the two hooks above an element uses; the UI system calls only those. Elements
    // that override neither say so, which keeps a frame of a large unchanged UI cheap.
    enum LayoutHook : uint8_t { kNoHooks = 0, kLayoutHook = 1, kChildrenLayoutHook = 2 };
    virtual uint8_t layoutHooks() const { return kLayoutHook | kChildrenLayoutHook; }

    // Opacity of the enclosing groups (multiplied down the tree) and whether they let this
    // element take input or raycasts, as of the last layout pass.
    float groupAlpha() const { return groupAlpha_; }
    bool groupInteractable() const { return groupInteractable_; }
    bool groupBlocksRaycasts() const { return groupBlocksRaycasts_; }

    // The live UI system, or null (objects built without one).
    static UISystem* system();

private:
    friend class UISystem;
    float groupAlpha_ = 1;
    bool groupInteractable_ = true;
    bool groupBlocksRaycasts_ = true;
};

}  // namespace engine
