// Panel.cpp -- a frame-fraction lerp, so the slide eases out whatever the distance.
#include "kit/ui/Panel.h"

#include "platform/ui/UIRect.h"

namespace captive {

using engine::Vec2;

// Slides a rect between two anchored positions. ShowPanel and HidePanel share one coroutine
// handle, and each stops the running slide before starting its own, so two never pull at the rect
// together. Opening jumps to closePos first; closing starts wherever the rect is, so a half-open
// panel turns back smoothly.
void Panel::reflect(engine::Reflector& r) {
    r.Field("openPos", openPos);
    r.Field("closePos", closePos);
    r.Field("transitionDuration", transitionDuration);
    r.Field("noTransition", noTransition);
    r.Field("hideOnComplete", hideOnComplete);
}

void Panel::Awake() { rect = engine::Ref<engine::UIRect>(GetComponent<engine::UIRect>()); }

namespace {

engine::Sequence Slide(engine::Ref<engine::UIRect> rect, engine::Ref<Panel> panel, Vec2 from, Vec2 to, float t, bool hide) {
    if (!rect) co_return;
    rect->SetAnchoredPosition(from);
    // Each frame covers the fraction t of what is left: at 0.2 a gap of 100 becomes 80, then 64.
    // Below 1 that only approaches the target, so the loop ends at a squared gap of 0.001, about
    // 0.03 units. The rect is tested again after each wait.
    while (rect && (rect->anchoredPosition() - to).SqrLength() > 0.001f) {
        const Vec2 p = rect->anchoredPosition();
        rect->SetAnchoredPosition(p + (to - p) * engine::Clamp01(t));
        co_await engine::NextFrame{};
    }
    if (hide && panel) panel->gameObject().SetActive(false);
}

}  // namespace

void Panel::ShowPanel() {
    if (noTransition || !rect) return;
    rect->SetAnchoredPosition(closePos);
    StopCoroutine(lerpCoroutine);
    lerpCoroutine = StartCoroutine(Slide(rect, engine::Ref<Panel>(this), closePos, openPos, transitionDuration, false));
}

void Panel::HidePanel() {
    StopCoroutine(lerpCoroutine);
    lerpCoroutine = {};
    if (noTransition || !rect) {
        // No slide will run to its end here, so the deactivation is done directly.
        if (hideOnComplete) gameObject().SetActive(false);
        return;
    }
    lerpCoroutine = StartCoroutine(
        Slide(rect, engine::Ref<Panel>(this), rect->anchoredPosition(), closePos, transitionDuration, hideOnComplete));
}

bool Panel::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "ShowPanel") ShowPanel();
    else if (method == "HidePanel") HidePanel();
    else return false;
    return true;
}

}  // namespace captive
