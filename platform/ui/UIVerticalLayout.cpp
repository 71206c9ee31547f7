// UIVerticalLayout.cpp -- stacking the active children and fitting the container's height.
#include "platform/ui/UIVerticalLayout.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

namespace engine {

namespace {
// Children placed by a layout have point anchors, so sizeDelta is their size.
float Height(const UIRect& r) { return r.anchorMin().y == r.anchorMax().y ? r.sizeDelta().y : r.rect().height; }
float Width(const UIRect& r) { return r.anchorMin().x == r.anchorMax().x ? r.sizeDelta().x : r.rect().width; }
// Its size without walking up the parents when the anchors make sizeDelta the size.
Vec2 SizeOf(const UIRect& r) {
    if (r.anchorMin() == r.anchorMax()) return r.sizeDelta();
    return r.size();
}

}  // namespace

void UIVerticalLayout::CollectChildren(UISystem& ui) {
    // Looking components up every frame for every entry costs more than the layout itself.
    if (childrenGeneration_ == ui.treeGeneration() && childrenGeneration_ != 0) return;
    childrenGeneration_ = ui.treeGeneration();
    children_.clear();
    for (Transform* c : transform().children()) {
        GameObject& g = c->gameObject();
        if (!g.activeInHierarchy()) continue;
        if (UIRect* r = g.GetComponent<UIRect>()) children_.push_back(r);
    }
}

float UIVerticalLayout::Measure() {
    float h = paddingTop + paddingBottom;
    for (UIRect* r : children_) h += Height(*r);
    if (children_.size() > 1) h += spacing * static_cast<float>(children_.size() - 1);
    return h;
}

void UIVerticalLayout::OnUILayout(UISystem& ui) {
    CollectChildren(ui);
    contentHeight_ = Measure();
    if (!fitHeight) return;
    UIRect* own = GetComponent<UIRect>();
    if (own && std::fabs(SizeOf(*own).y - contentHeight_) > 1e-3f)
        own->SetSizeWithCurrentAnchors(UIRect::Axis::Vertical, contentHeight_);
}

void UIVerticalLayout::OnUIChildrenLayout(UISystem& ui) {
    CollectChildren(ui);
    UIRect* own = GetComponent<UIRect>();
    if (!own) return;
    Vec2 size = SizeOf(*own);
    // Unchanged inputs and children nobody touched since: every child is already in place.
    Inputs in{size, contentHeight_, spacing, paddingLeft, paddingRight, paddingTop, childAlignment, controlChildWidth,
              childrenGeneration_};
    if (in == placedWith_ && placedStamps_.size() == children_.size()) {
        bool same = true;
        for (size_t i = 0; i < children_.size() && same; ++i) same = children_[i]->stamp() == placedStamps_[i];
        if (same) return;
    }
    Rect r{0, 0, size.x, size.y};
    float innerW = r.width - paddingLeft - paddingRight;
    float innerH = r.height - paddingTop - paddingBottom;
    float stacked = contentHeight_ - paddingTop - paddingBottom;
    int a = static_cast<int>(childAlignment);
    int col = a % 3, row = a / 3;
    float y = paddingTop;  // down from the container's top edge
    if (row == 1) y += (innerH - stacked) * 0.5f;
    else if (row == 2) y += innerH - stacked;
    for (UIRect* cp : children_) {
        UIRect& c = *cp;
        float h = Height(c);
        float w = controlChildWidth ? innerW : Width(c);
        float x = paddingLeft;
        if (col == 1) x += (innerW - w) * 0.5f;
        else if (col == 2) x += innerW - w;
        Vec2 piv = c.pivot();
        c.SetAnchors({0, 1}, {0, 1});
        c.SetSizeDelta({w, h});
        c.SetAnchoredPosition({x + piv.x * w, -y - (1 - piv.y) * h});
        y += h + spacing;
    }
    placedWith_ = in;
    placedStamps_.resize(children_.size());
    for (size_t i = 0; i < children_.size(); ++i) placedStamps_[i] = children_[i]->stamp();
}

void UIVerticalLayout::reflect(Reflector& r) {
    r.Field("spacing", spacing);
    r.Field("paddingLeft", paddingLeft);
    r.Field("paddingRight", paddingRight);
    r.Field("paddingTop", paddingTop);
    r.Field("paddingBottom", paddingBottom);
    r.Field("childAlignment", childAlignment);
    r.Field("controlChildWidth", controlChildWidth);
    r.Field("fitHeight", fitHeight);
}

}  // namespace engine
