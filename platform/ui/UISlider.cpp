// UISlider.cpp -- value constraints, pointer to value, and the fill and handle placement.
#include "platform/ui/UISlider.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIRect.h"

namespace engine {

// Keeps one value inside a range and converts it to and from a position between 0 and 1 along the
// rect. Pointer input becomes a normalized value and goes through SetValue, which constrains it
// and raises the event on a change. The layout hook later reads the value back to set the anchors
// of the fill and the handle.
float UISlider::Constrain(float v) const {
    // min_ may be larger than max_, so the bounds are put in order before clamping.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = Clamp(v, lo, hi);
    if (whole_) v = std::round(v);
    return v;
}

void UISlider::SetRange(float min, float max) {
    if (!std::isfinite(min) || !std::isfinite(max)) {
        Log::Warning("UISlider '" + transform().Path() + "': ignored a non-finite range");
        return;
    }
    min_ = min;
    max_ = max;
    // Fits the current value to the new bounds; listeners hear of it only if it moves.
    SetValue(value_);
}

void UISlider::SetWholeNumbers(bool on) {
    whole_ = on;
    SetValue(value_);
}

float UISlider::normalizedValue() const {
    if (std::fabs(max_ - min_) < 1e-12f) return 0;
    // Also holds for a reversed range: min 10, max 0 and value 4 give -6 / -10 = 0.6.
    return Clamp01((value_ - min_) / (max_ - min_));
}

void UISlider::SetValue(float v) {
    if (!std::isfinite(v)) {
        Log::Warning("UISlider '" + transform().Path() + "': ignored a non-finite value");
        return;
    }
    float c = Constrain(v);
    // Also ends the recursion when a listener sets the same value again.
    if (c == value_) return;
    value_ = c;
    onValueChanged.Invoke(value_);
}

void UISlider::SetValueWithoutNotify(float v) {
    if (std::isfinite(v)) value_ = Constrain(v);
}

void UISlider::SetNormalizedValue(float t) { SetValue(LerpUnclamped(min_, max_, Clamp01(t))); }

void UISlider::SetFromPointer(Vec2 screenPx) {
    UIRect* r = GetComponent<UIRect>();
    Vec2 local;
    if (!r || !r->ScreenToLocal(screenPx, local)) return;
    Rect area = r->rect();
    bool horizontal = direction == UISliderDirection::LeftToRight || direction == UISliderDirection::RightToLeft;
    float t = horizontal ? (area.width > 0 ? (local.x - area.x) / area.width : 0)
                         : (area.height > 0 ? (local.y - area.y) / area.height : 0);
    // Local coordinates grow to the right and upwards, so the other two directions are mirrored:
    // 0.25 becomes 0.75.
    if (direction == UISliderDirection::RightToLeft || direction == UISliderDirection::TopToBottom) t = 1 - t;
    SetNormalizedValue(t);
}

void UISlider::OnPointerDown(const PointerEvent& e) {
    // The base counts the press even when the slider is not interactable, which keeps it paired
    // with the later up.
    UISelectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

void UISlider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

void UISlider::OnUILayout(UISystem& ui) {
    UISelectable::OnUILayout(ui);
    float t = normalizedValue();
    bool horizontal = direction == UISliderDirection::LeftToRight || direction == UISliderDirection::RightToLeft;
    bool reverse = direction == UISliderDirection::RightToLeft || direction == UISliderDirection::TopToBottom;
    if (UIRect* f = fillRect.get()) {
        Vec2 mn{0, 0}, mx{1, 1};
        float& lo = horizontal ? mn.x : mn.y;
        float& hi = horizontal ? mx.x : mx.y;
        // With t = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed.
        if (reverse) lo = 1 - t;
        else hi = t;
        f->SetAnchors(mn, mx);
    }
    if (UIRect* h = handleRect.get()) {
        float p = reverse ? 1 - t : t;
        Vec2 mn = h->anchorMin(), mx = h->anchorMax();
        if (horizontal) mn = {p, 0}, mx = {p, 1};
        else mn = {0, p}, mx = {1, p};
        h->SetAnchors(mn, mx);
    }
}

void UISlider::reflect(Reflector& r) {
    UISelectable::reflect(r);
    r.Field("minValue", min_);
    r.Field("maxValue", max_);
    r.Field("wholeNumbers", whole_);
    r.Field("value", value_);
    r.Field("direction", direction);
    r.Field("fillRect", fillRect);
    r.Field("handleRect", handleRect);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
    // The bounds are repaired before the value, which is constrained against them without raising
    // the event.
    if (!std::isfinite(min_)) min_ = 0;
    if (!std::isfinite(max_)) max_ = 1;
    value_ = std::isfinite(value_) ? Constrain(value_) : min_;
}

}  // namespace engine
