// UIScrollList.h -- a clipping viewport that scrolls a content rect by drag and wheel.
#pragma once

#include "platform/ui/IPointerHandler.h"
#include "platform/ui/UIElement.h"

namespace engine {

class UIRect;

// On the viewport object. The content is usually a child with a UIVerticalLayout that fits its
// height; it is kept inside the viewport (no overscroll).
class UIScrollList : public UIElement, public IPointerHandler {
    ENGINE_COMPONENT(UIScrollList)
public:
    Ref<UIRect> content;
    bool horizontal = false;
    bool vertical = true;
    bool clip = true;                // children draw and take touches only inside the viewport
    float scrollSensitivity = 40;    // canvas units per wheel step

    // 0 at the top (vertical) or left (horizontal), 1 at the other end.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    // Moves the content by a canvas-unit offset, clamped.
    void ScrollBy(Vec2 units);

    uint32_t pointerEvents() const override { return kBeginDrag | kDrag | kEndDrag | kScroll; }
    void OnDrag(const PointerEvent& e) override;
    void OnScroll(const PointerEvent& e) override;
    void OnUIChildrenLayout(UISystem& ui) override;
    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kChildrenLayoutHook; }

private:
    Vec2 Overflow() const;  // how far the content exceeds the viewport, per axis (>= 0)
    void Clamp();
};

}  // namespace engine
