// UIDropdown.h -- one choice from a list of options, shown in a list that opens below the widget.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace engine {

class UIText;
class UIDrawContext;

class UIDropdown : public UISelectable {
    ENGINE_COMPONENT(UIDropdown)
public:
    std::vector<std::string> options;
    Ref<UIText> captionText;  // shows the chosen option
    UIEvent<int> onValueChanged;
    float itemHeight = 60;  // canvas units
    float itemFontSize = 32;
    Color listColor{0.15f, 0.15f, 0.15f, 1};  // opaque: the list hides what it opens over
    Color itemColor = Color::White();
    Color selectedItemColor{0.35f, 0.35f, 0.35f, 1};

    int value() const { return value_; }
    // Clamped to the options (0 with none); onValueChanged is raised once when it changes.
    void SetValue(int index);
    void SetValueWithoutNotify(int index);

    bool expanded() const { return expanded_; }
    void Show();
    void Hide();

    void OnPointerClick(const PointerEvent&) override;
    void OnUILayout(UISystem& ui) override;
    void OnDisable() override;
    void reflect(Reflector& r) override;

    // The open list (UISystem): its rect in this widget's local space, hit test and drawing.
    Rect listRect() const;
    int ItemAt(Vec2 local) const;
    void DrawList(UIDrawContext& ctx);

private:
    int value_ = 0;
    bool expanded_ = false;
};

}  // namespace engine
