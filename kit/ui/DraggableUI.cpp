// DraggableUI.cpp -- pointer movement is in screen pixels; the canvas's scale turns it into units.
#include "kit/ui/DraggableUI.h"

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIRect.h"

namespace captive {

// Moves a widget with the pointer and keeps a dragged button from being pressed. Start caches the
// rectangle and canvas, OnBeginDrag notes the starting position, OnDrag adds each movement and
// switches a button off once it is past the threshold, and OnEndDrag switches it on again.
void DraggableUI::reflect(engine::Reflector& r) {
    r.Field("uiType", uiType);
    r.Field("dragThreshold", dragThreshold);
}

void DraggableUI::Start() {
    rect_ = engine::Ref<engine::UIRect>(GetComponent<engine::UIRect>());
    canvas_ = engine::Ref<engine::Canvas>(GetComponentInParent<engine::Canvas>(true));
}

engine::UIButton* DraggableUI::ButtonOrError() {
    engine::UIButton* b = GetComponent<engine::UIButton>();
    if (!b) engine::Log::Error(kNoButtonError);
    return b;
}

void DraggableUI::OnBeginDrag(const engine::PointerEvent&) {
    if (!rect_) Start();  // a drag can come before Start on the frame the widget appears
    if (rect_) beginDragPos = rect_->anchoredPosition();
}

void DraggableUI::OnDrag(const engine::PointerEvent& e) {
    if (!rect_) return;
    const float scale = canvas_ ? canvas_->scaleFactor() : 1.0f;
    // Divided by the canvas scale, 45 pixels at scale 1.5 move the widget 30 units.
    rect_->SetAnchoredPosition(rect_->anchoredPosition() + e.delta / scale);
    if (uiType != UIType::Button) return;
    // Measured in a straight line from the start, not along the path. Coming back within the
    // threshold does not switch the button on before the drag ends.
    if ((rect_->anchoredPosition() - beginDragPos).Length() > dragThreshold)
        if (engine::UIButton* b = ButtonOrError()) b->SetInteractable(false);
}

void DraggableUI::OnEndDrag(const engine::PointerEvent&) {
    if (uiType != UIType::Button) return;
    if (engine::UIButton* b = ButtonOrError()) b->SetInteractable(true);
}

}  // namespace captive
