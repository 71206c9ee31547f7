// UISlider.h -- a value between min and max, dragged along the slider's rect.
#pragma once

#include "platform/core/Reflect.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace engine {

class UIRect;

enum class UISliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
template <> struct EnumNames<UISliderDirection> {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
};

class UISlider : public UISelectable {
    ENGINE_COMPONENT(UISlider)
public:
    Ref<UIRect> fillRect;    // stretched from the start to the value
    Ref<UIRect> handleRect;  // placed at the value
    UISliderDirection direction = UISliderDirection::LeftToRight;
    UIEvent<float> onValueChanged;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    bool wholeNumbers() const { return whole_; }
    void SetRange(float min, float max);
    void SetWholeNumbers(bool on);
    float value() const { return value_; }
    float normalizedValue() const;
    // Clamped (and rounded with wholeNumbers); onValueChanged is raised once when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    void SetNormalizedValue(float t);

    uint32_t pointerEvents() const override { return UISelectable::pointerEvents() | kBeginDrag | kDrag | kEndDrag; }
    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnUILayout(UISystem& ui) override;
    void reflect(Reflector& r) override;

private:
    float Constrain(float v) const;
    void SetFromPointer(Vec2 screenPx);
    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
};

}  // namespace engine
