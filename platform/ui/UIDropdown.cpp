// UIDropdown.cpp -- the chosen option, the caption and the option list below the widget.
#include "platform/ui/UIDropdown.h"

#include <algorithm>

#include "platform/core/Reflect.h"
#include "platform/ui/UIDrawContext.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace engine {

// Keeps the index of the chosen option and opens, hit-tests and draws the option list. A click
// toggles the list through Show and Hide, which keep expanded_ and the UI system's popup in step.
// ItemAt and DrawList both work from listRect, so touches land on the rows as drawn. Each layout
// pass clamps the index again and refreshes the caption.
void UIDropdown::SetValueWithoutNotify(int index) {
    int n = static_cast<int>(options.size());
    value_ = n == 0 ? 0 : std::clamp(index, 0, n - 1);
}

void UIDropdown::SetValue(int index) {
    int before = value_;
    SetValueWithoutNotify(index);
    // Compares the clamped value: with three options and the last one chosen, SetValue(7) stays at
    // 2 and raises nothing.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void UIDropdown::Show() {
    if (expanded_ || !IsInteractable() || options.empty()) return;
    expanded_ = true;
    if (UISystem* ui = system()) ui->OpenPopup(this);
}

void UIDropdown::Hide() {
    if (!expanded_) return;
    // Cleared before ClosePopup, so a Hide call made from inside it returns at once.
    expanded_ = false;
    if (UISystem* ui = system()) ui->ClosePopup(this);
}

void UIDropdown::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    if (expanded_) Hide();
    else Show();
}

void UIDropdown::OnUILayout(UISystem& ui) {
    UISelectable::OnUILayout(ui);
    SetValueWithoutNotify(value_);  // options may have changed
    if (UIText* t = captionText.get()) {
        const std::string& s = options.empty() ? std::string() : options[static_cast<size_t>(value_)];
        if (t->text() != s) t->SetText(s);
    }
    // Show refuses a widget that is not interactable; this closes a list that was already open
    // when it became so.
    if (expanded_ && !IsInteractable()) Hide();
}

void UIDropdown::OnDisable() {
    UISelectable::OnDisable();
    Hide();
}

Rect UIDropdown::listRect() const {
    UIRect* r = GetComponent<UIRect>();
    Rect own = r ? r->rect() : Rect{};
    float h = itemHeight * static_cast<float>(options.size());
    // y grows upwards, so the list hangs from the widget's bottom edge: three options of 60 units
    // start 180 below own.y.
    return {own.x, own.y - h, own.width, h};
}

int UIDropdown::ItemAt(Vec2 local) const {
    Rect l = listRect();
    if (!l.Contains(local) || itemHeight <= 0) return -1;
    // Rows count down from the top: 70 units below it is 70 / 60, row 1. The clamp turns a
    // quotient of 3 at the bottom edge of three rows into 2.
    int i = static_cast<int>((l.y + l.height - local.y) / itemHeight);
    return std::clamp(i, 0, static_cast<int>(options.size()) - 1);
}

void UIDropdown::DrawList(UIDrawContext& ctx) {
    Rect l = listRect();
    float a = ctx.alpha();
    Color bg = listColor;
    bg.a *= a;
    ctx.FillRect(l, bg);
    for (size_t i = 0; i < options.size(); ++i) {
        Rect item{l.x, l.y + l.height - itemHeight * static_cast<float>(i + 1), l.width, itemHeight};
        if (static_cast<int>(i) == value_) {
            Color s = selectedItemColor;
            s.a *= a;
            ctx.FillRect(item, s);
        }
        Rect textRect{item.x + itemHeight * 0.25f, item.y, item.width - itemHeight * 0.5f, item.height};
        Color tc = itemColor;
        tc.a *= a;
        UIText::DrawString(ctx, textRect, options[i], itemFontSize, tc, TextAnchor::MiddleLeft);
    }
}

void UIDropdown::reflect(Reflector& r) {
    UISelectable::reflect(r);
    r.Field("options", options);
    r.Field("value", value_);
    r.Field("captionText", captionText);
    r.Field("itemHeight", itemHeight);
    r.Field("itemFontSize", itemFontSize);
    r.Field("listColor", listColor);
    r.Field("itemColor", itemColor);
    r.Field("selectedItemColor", selectedItemColor);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
    // A value read from data may lie outside the options, so it is clamped once both fields are
    // in, without raising the event.
    SetValueWithoutNotify(value_);
}

}  // namespace engine
