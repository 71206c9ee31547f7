// UIRect.h -- a UI rectangle: anchors, pivot, anchored position and size delta, nested by hierarchy.
#pragma once

#include <cstdint>

#include "platform/ui/UIAffine.h"
#include "platform/ui/UIElement.h"

namespace engine {

class Canvas;

// Canvas units, y up. The anchors are fractions of the parent rect (the nearest ancestor with a
// UIRect, or the canvas); the rect's pivot sits at anchoredPosition from the anchors' reference
// point, and its size is the anchors' span of the parent plus sizeDelta. The Transform's local
// scale (x, y) and rotation about z apply around the pivot; its position is not used.
class UIRect : public UIElement {
    ENGINE_COMPONENT(UIRect)
public:
    enum class Axis { Horizontal, Vertical };

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 anchoredPosition() const { return anchoredPosition_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max) { SetAnchorMin(min); SetAnchorMax(max); }
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    // Width and height in canvas units, keeping the anchors (sizeDelta absorbs the difference).
    void SetSize(float width, float height);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors spanning the parent with no offsets.
    void Stretch();

    // Local rect relative to the pivot, in canvas units (x, y = the bottom-left corner).
    Rect rect() const;
    Vec2 size() const { Rect r = rect(); return {r.width, r.height}; }
    // Corners in canvas units: bottom-left, top-left, top-right, bottom-right.
    void GetCanvasCorners(Vec2 out[4]) const;
    // Bounds of the corners in screen pixels (origin bottom-left, y up).
    Rect screenRect() const;
    // Screen pixels to this rect's local space; false if the map is degenerate (zero scale).
    bool ScreenToLocal(Vec2 screenPx, Vec2& local) const;
    bool ContainsScreenPoint(Vec2 screenPx) const;
    // The enclosing canvas, or null.
    Canvas* canvas() const;

    // Changes whenever a layout value changes.
    uint32_t stamp() const { return stamp_; }

    void reflect(Reflector& r) override;
    uint8_t layoutHooks() const override { return kNoHooks; }

    // Local-to-canvas map and local rect, computed from the parent chain now.
    void ComputeGeometry(UIAffine& toCanvas, Rect& local) const;

private:
    void Touch() { ++stamp_; }
    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 anchoredPosition_{};
    Vec2 sizeDelta_{100, 100};
    uint32_t stamp_ = 1;
};

}  // namespace engine
