// DraggableUI.h -- lets the player drag a widget; a dragged button is not pressed on release.
#pragma once

#include "platform/core/Reflect.h"
#include "platform/ui/IPointerHandler.h"

namespace engine {
class Canvas;
class UIButton;
class UIRect;
}  // namespace engine

namespace captive {

enum class UIType { Image = 0, Button = 1 };

}  // namespace captive

template <> struct engine::EnumNames<captive::UIType> { static constexpr const char* names[] = {"Image", "Button"}; };

namespace captive {

class DraggableUI final : public engine::Component, public engine::IPointerHandler {
    ENGINE_COMPONENT(DraggableUI)
public:
    static constexpr const char* kNoButtonError = "Draggable UI is of type Button with no Button Component Attached!";

    UIType uiType = UIType::Image;
    float dragThreshold = 20;  // canvas units beyond which a dragged button stops being pressable
    engine::Vec2 beginDragPos;

    void Start() override;
    uint32_t pointerEvents() const override { return engine::kBeginDrag | engine::kDrag | engine::kEndDrag; }
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void reflect(engine::Reflector& r) override;

private:
    // The button to switch, or null with the error logged.
    engine::UIButton* ButtonOrError();
    engine::Ref<engine::UIRect> rect_;
    engine::Ref<engine::Canvas> canvas_;
};

}  // namespace captive
