// UIVerticalLayout.h -- stacks the active children top to bottom in hierarchy order.
#pragma once

#include "platform/ui/UIElement.h"
#include <cstdint>
#include <vector>

#include "platform/ui/UIText.h"

namespace engine {

class UIRect;

// Drives each child's anchors (top-left), position and, with controlChildWidth, width. Children
// keep their own heights. With fitHeight the container's own height follows its content.
class UIVerticalLayout : public UIElement {
    ENGINE_COMPONENT(UIVerticalLayout)
public:
    float spacing = 0;
    float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlChildWidth = true;
    bool fitHeight = false;

    // Height of the stacked children with padding, as of the last layout.
    float contentHeight() const { return contentHeight_; }

    void OnUILayout(UISystem& ui) override;
    void OnUIChildrenLayout(UISystem& ui) override;
    void reflect(Reflector& r) override;

private:
    float Measure();
    void CollectChildren(UISystem& ui);
    float contentHeight_ = 0;
    // The active children's rects in order, valid for one UI tree generation.
    std::vector<UIRect*> children_;
    uint32_t childrenGeneration_ = 0;
    // What the children were last placed from, and their stamps right after.
    struct Inputs {
        Vec2 size;
        float content, spacing, left, right, top;
        TextAnchor align;
        bool controlWidth;
        uint32_t generation;
        bool operator==(const Inputs&) const = default;
    };
    Inputs placedWith_{{-1, -1}, 0, 0, 0, 0, 0, TextAnchor::UpperLeft, false, 0};
    std::vector<uint32_t> placedStamps_;
};

}  // namespace engine
