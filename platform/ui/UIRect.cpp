// UIRect.cpp -- anchors and pivot to local rects and canvas positions.
#include "platform/ui/UIRect.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIPlacement.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {
// Works out where a rectangle lies by walking up the hierarchy on each query, with no cached
// geometry. ComputeGeometry asks ParentGeometry for the nearest rect or canvas above, which calls
// ComputeGeometry on a rect in turn, and PlaceRect then applies this rect's own anchors. The
// recursion ends at a canvas, or at the screen size when there is none. Corners, bounds and hit
// tests build on that result and use the canvas scale to pass between canvas units and pixels.
bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Bad values from code or the inspector keep the old value.
bool Accept(const UIRect& r, Vec2 v, const char* what) {
    if (Finite(v)) return true;
    Log::Warning("UIRect '" + r.transform().Path() + "': ignored a non-finite " + what);
    return false;
}
}  // namespace

void PlaceRect(const UIRect& r, const UIAffine& parentM, const Rect& parentLocal, UIAffine& m, Rect& local) {
    Vec2 amin = r.anchorMin(), amax = r.anchorMax(), piv = r.pivot(), sd = r.sizeDelta(), ap = r.anchoredPosition();
    // Anchors 0 and 1 in a parent 800 wide span 800, and a sizeDelta of -20 makes the size 780.
    // Equal anchors span 0, so sizeDelta is then the size itself.
    Vec2 span{(amax.x - amin.x) * parentLocal.width, (amax.y - amin.y) * parentLocal.height};
    Vec2 size{span.x + sd.x, span.y + sd.y};
    // The reference point sits at the pivot's fraction of the anchor span: with a parent from 0 to
    // 800, anchors 0.25 and 0.75 and pivot 0.5, it is 200 + 400 * 0.5 = 400.
    Vec2 ref{parentLocal.x + amin.x * parentLocal.width + span.x * piv.x,
             parentLocal.y + amin.y * parentLocal.height + span.y * piv.y};
    // The pivot is the local origin, so a rect 100 wide with pivot 0.25 runs from -25 to 75.
    local = {-piv.x * size.x, -piv.y * size.y, size.x, size.y};
    const Transform& tf = r.transform();
    Vec3 s = tf.localScale();
    float rot = 0;
    if (!(tf.localRotation() == Quat::Identity())) {
        rot = tf.localEulerAngles().z;
        // Brings the angle to the signed range: 350 becomes -10.
        if (rot > 180) rot -= 360;
    }
    // Scale and rotation act first, around the pivot at the local origin, and the translation
    // follows. In the other order they would also turn and stretch the offset from the parent.
    UIAffine own = UIAffine::Translate(ref + ap);
    if (rot != 0 || s.x != 1 || s.y != 1) own = own * UIAffine::RotateScale(rot, {s.x, s.y});
    m = parentM * own;
}

void ParentGeometry(const Transform& child, UIAffine& m, Rect& local) {
    // Ancestors with neither component are passed over, so their scale and rotation have no effect
    // on the rect.
    for (const Transform* p = child.parent(); p; p = p->parent()) {
        GameObject& g = p->gameObject();
        // Tested before UIRect because one object may carry both, and then the canvas size
        // decides.
        if (Canvas* c = g.GetComponent<Canvas>()) {
            Vec2 s = c->size();
            m = {};
            local = {0, 0, s.x, s.y};
            return;
        }
        if (UIRect* r = g.GetComponent<UIRect>()) {
            r->ComputeGeometry(m, local);
            return;
        }
    }
    Vec2 s = UISystem::CurrentScreenSize();
    m = {};
    local = {0, 0, s.x, s.y};
}

void UIRect::SetAnchorMin(Vec2 v) {
    if (!(v == anchorMin_) && Accept(*this, v, "anchorMin")) { anchorMin_ = v; Touch(); }
}
void UIRect::SetAnchorMax(Vec2 v) {
    if (!(v == anchorMax_) && Accept(*this, v, "anchorMax")) { anchorMax_ = v; Touch(); }
}
void UIRect::SetPivot(Vec2 v) {
    if (!(v == pivot_) && Accept(*this, v, "pivot")) { pivot_ = v; Touch(); }
}
void UIRect::SetAnchoredPosition(Vec2 v) {
    if (!(v == anchoredPosition_) && Accept(*this, v, "anchoredPosition")) { anchoredPosition_ = v; Touch(); }
}
void UIRect::SetSizeDelta(Vec2 v) {
    if (!(v == sizeDelta_) && Accept(*this, v, "sizeDelta")) { sizeDelta_ = v; Touch(); }
}

void UIRect::SetSize(float width, float height) {
    SetSizeWithCurrentAnchors(Axis::Horizontal, width);
    SetSizeWithCurrentAnchors(Axis::Vertical, height);
}

void UIRect::SetSizeWithCurrentAnchors(Axis axis, float size) {
    UIAffine pm;
    Rect pl;
    ParentGeometry(transform(), pm, pl);
    Vec2 sd = sizeDelta_;
    // Solves PlaceRect's size formula for sizeDelta: a width of 780 with anchors 0 and 1 in a
    // parent 800 wide gives -20.
    if (axis == Axis::Horizontal) sd.x = size - (anchorMax_.x - anchorMin_.x) * pl.width;
    else sd.y = size - (anchorMax_.y - anchorMin_.y) * pl.height;
    SetSizeDelta(sd);
}

void UIRect::Stretch() {
    SetAnchors({0, 0}, {1, 1});
    SetAnchoredPosition({0, 0});
    SetSizeDelta({0, 0});
}

void UIRect::ComputeGeometry(UIAffine& toCanvas, Rect& local) const {
    if (Canvas* c = GetComponent<Canvas>()) {  // a canvas's rect is the screen, driven
        Vec2 s = c->size();
        toCanvas = {};
        local = {0, 0, s.x, s.y};
        return;
    }
    UIAffine pm;
    Rect pl;
    ParentGeometry(transform(), pm, pl);
    PlaceRect(*this, pm, pl, toCanvas, local);
}

Rect UIRect::rect() const {
    UIAffine m;
    Rect local;
    ComputeGeometry(m, local);
    return local;
}

void UIRect::GetCanvasCorners(Vec2 out[4]) const {
    UIAffine m;
    Rect l;
    ComputeGeometry(m, l);
    out[0] = m.Apply({l.x, l.y});
    out[1] = m.Apply({l.x, l.y + l.height});
    out[2] = m.Apply({l.x + l.width, l.y + l.height});
    out[3] = m.Apply({l.x + l.width, l.y});
}

Canvas* UIRect::canvas() const { return GetComponentInParent<Canvas>(true); }

Rect UIRect::screenRect() const {
    Vec2 c[4];
    GetCanvasCorners(c);
    Canvas* cv = canvas();
    float s = cv ? cv->scaleFactor() : 1.0f;
    // Rotation or a negative scale can put any corner at an extreme, so the bounds take the
    // minimum and maximum over all four.
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x); x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y); y1 = std::max(y1, c[i].y);
    }
    return {x0 * s, y0 * s, (x1 - x0) * s, (y1 - y0) * s};
}

bool UIRect::ScreenToLocal(Vec2 screenPx, Vec2& local) const {
    UIAffine m;
    Rect l;
    ComputeGeometry(m, l);
    // A zero scale here or on a rect above flattens the map, which then has no inverse;
    // ContainsScreenPoint reports a miss.
    if (!m.Invertible()) return false;
    Canvas* cv = canvas();
    float s = cv ? cv->scaleFactor() : 1.0f;
    local = m.Inverse().Apply(screenPx / s);
    return true;
}

bool UIRect::ContainsScreenPoint(Vec2 screenPx) const {
    Vec2 p;
    // The order matters: p is set only when ScreenToLocal succeeds.
    return ScreenToLocal(screenPx, p) && rect().Contains(p);
}

void UIRect::reflect(Reflector& r) {
    r.Field("anchorMin", anchorMin_);
    r.Field("anchorMax", anchorMax_);
    r.Field("pivot", pivot_);
    r.Field("anchoredPosition", anchoredPosition_);
    r.Field("sizeDelta", sizeDelta_);
    Touch();  // the visitor may have written any of them
}

}  // namespace engine
