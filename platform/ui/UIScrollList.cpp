// UIScrollList.cpp -- dragging and wheeling the content inside the viewport, kept within bounds.
#include "platform/ui/UIScrollList.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIRect.h"

namespace engine {

namespace {
// The content's bounds in the viewport's local space.
bool ContentBounds(const UIRect& viewport, const UIRect& content, Rect& out) {
    UIAffine vm, cm;
    Rect vl, cl;
    viewport.ComputeGeometry(vm, vl);
    content.ComputeGeometry(cm, cl);
    if (!vm.Invertible()) return false;
    // Goes from content space to canvas space and then into viewport space, so it holds for any
    // number of rects between the two.
    UIAffine toView = vm.Inverse() * cm;
    Vec2 c[4] = {toView.Apply({cl.x, cl.y}), toView.Apply({cl.x, cl.y + cl.height}),
                 toView.Apply({cl.x + cl.width, cl.y + cl.height}), toView.Apply({cl.x + cl.width, cl.y})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x); x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y); y1 = std::max(y1, c[i].y);
    }
    out = {x0, y0, x1 - x0, y1 - y0};
    return true;
}
}  // namespace

// The scroll range on each axis: how far the content exceeds the viewport, or 0 where it fits or
// cannot be measured.
Vec2 UIScrollList::Overflow() const {
    UIRect* v = GetComponent<UIRect>();
    UIRect* c = content.get();
    Rect b;
    if (!v || !c || !ContentBounds(*v, *c, b)) return {};
    Rect vr = v->rect();
    return {std::max(0.0f, b.width - vr.width), std::max(0.0f, b.height - vr.height)};
}

// Measures in viewport space and corrects the anchored position by the difference, so the
// content's own anchors and pivot do not matter. Content that fits is pinned to the top or left;
// larger content may leave no gap at either edge.
void UIScrollList::Clamp() {
    UIRect* v = GetComponent<UIRect>();
    UIRect* c = content.get();
    Rect b;
    if (!v || !c || !ContentBounds(*v, *c, b)) return;
    Rect vr = v->rect();
    Vec2 d{};
    if (vertical) {
        // With the viewport from -100 to 100 and content 300 high, a top at 80 moves up 20; a top
        // at 450 puts the bottom at 150, so it moves down 250.
        float top = b.y + b.height, vtop = vr.y + vr.height;
        if (b.height <= vr.height) d.y = vtop - top;  // short content sits at the top
        else if (top < vtop) d.y = vtop - top;
        else if (b.y > vr.y) d.y = vr.y - b.y;
    }
    if (horizontal) {
        float right = b.x + b.width, vright = vr.x + vr.width;
        if (b.width <= vr.width) d.x = vr.x - b.x;
        else if (b.x > vr.x) d.x = vr.x - b.x;
        else if (right < vright) d.x = vright - right;
    }
    // The tolerance skips rounding leftovers, which would otherwise change the rect's stamp on
    // layout passes where nothing moved.
    if (std::fabs(d.x) > 1e-4f || std::fabs(d.y) > 1e-4f) c->SetAnchoredPosition(c->anchoredPosition() + d);
}

void UIScrollList::ScrollBy(Vec2 units) {
    UIRect* c = content.get();
    if (!c) return;
    Vec2 d{horizontal ? units.x : 0.0f, vertical ? units.y : 0.0f};
    c->SetAnchoredPosition(c->anchoredPosition() + d);
    // Moving first and correcting afterwards lets an overlong step end exactly at the edge.
    Clamp();
}

Vec2 UIScrollList::normalizedPosition() const {
    UIRect* v = GetComponent<UIRect>();
    UIRect* c = content.get();
    Rect b;
    if (!v || !c || !ContentBounds(*v, *c, b)) return {};
    Rect vr = v->rect();
    Vec2 over = Overflow();
    // 0 is the top and 1 the bottom: with 100 of overflow, a content top 50 above the viewport's
    // reads 0.5.
    float sy = (b.y + b.height) - (vr.y + vr.height);  // scrolled up past the top
    float sx = vr.x - b.x;
    return {over.x > 0 ? Clamp01(sx / over.x) : 0.0f, over.y > 0 ? Clamp01(sy / over.y) : 0.0f};
}

void UIScrollList::SetNormalizedPosition(Vec2 p) {
    Vec2 cur = normalizedPosition(), over = Overflow();
    // The signs differ because scrolling onward moves the content left but up: going from 0 to 0.5
    // with 100 of overflow moves it 50 units.
    ScrollBy({-(Clamp01(p.x) - cur.x) * over.x, (Clamp01(p.y) - cur.y) * over.y});
}

void UIScrollList::OnDrag(const PointerEvent& e) {
    Canvas* cv = GetComponentInParent<Canvas>();
    float s = cv ? cv->scaleFactor() : 1.0f;
    // Dividing by the scale keeps the content under the finger: 30 pixels at scale 2 are 15 canvas
    // units.
    ScrollBy(e.delta / s);
}

void UIScrollList::OnScroll(const PointerEvent& e) {
    ScrollBy({e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

// Sizes can change without any scrolling, so the bounds are enforced again on layout.
void UIScrollList::OnUIChildrenLayout(UISystem&) { Clamp(); }

void UIScrollList::reflect(Reflector& r) {
    r.Field("content", content);
    r.Field("horizontal", horizontal);
    r.Field("vertical", vertical);
    r.Field("clip", clip);
    r.Field("scrollSensitivity", scrollSensitivity);
}

}  // namespace engine
