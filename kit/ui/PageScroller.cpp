// PageScroller.cpp -- dots are made at start from the template, so a scene lists only the pages.
#include "kit/ui/PageScroller.h"

#include <algorithm>

#include "kit/utils/MiscUtils.h"
#include "platform/ui/UIRect.h"

namespace captive {

// Start collects the pages and clones one dot for each, then ShowPage brings the active page, the
// buttons and the dot sizes into line with currentPage. The button handlers and messages also end
// in ShowPage, so the display changes in one place. Nothing watches currentPage: writing the field
// alone shows nothing new until ShowPage runs.
void PageScroller::reflect(engine::Reflector& r) {
    r.Field("pagesParent", pagesParent);
    r.Field("dotsParent", dotsParent);
    r.Field("nextPageBtn", nextPageBtn);
    r.Field("previousPageBtn", previousPageBtn);
    r.Field("dotObjectPrefab", dotObjectPrefab);
    r.Field("selectedDotSize", selectedDotSize);
    r.Field("dotSpacing", dotSpacing);
    r.Field("currentPage", currentPage);
}

void PageScroller::Start() {
    pages_.clear();
    dots_.clear();
    if (pagesParent) {
        _numberOfPages = pagesParent->childCount();
        for (engine::Transform* t : BrennoUtils::MiscUtils::GetChildren(*pagesParent)) pages_.emplace_back(t);
    }
    for (int i = 0; i < _numberOfPages && dotObjectPrefab && dotsParent; ++i) {
        engine::GameObject* dot = engine::Instantiate(*dotObjectPrefab, dotsParent.get());
        dot->name = "Dot" + std::to_string(i + 1);
        dot->SetActive(true);
        if (dotSpacing != 0)
            if (auto* r = dot->GetComponent<engine::UIRect>()) {
                const engine::Vec2 p = r->anchoredPosition();
                // Offsets are centred on zero: with a spacing of 20, three pages give x = -20, 0,
                // 20 and four give -30, -10, 10, 30.
                r->SetAnchoredPosition({(static_cast<float>(i) - (_numberOfPages - 1) * 0.5f) * dotSpacing, p.y});
            }
        dots_.emplace_back(dot);
    }
    // Comes last because it scales the dots made above and clamps the start page set in the scene.
    ShowPage(currentPage);
}

void PageScroller::ShowPage(int i) {
    const int last = _numberOfPages - 1;
    // With no pages last is -1; the inner max then keeps the bounds at 0 and 0, as std::clamp is
    // undefined when the lower bound exceeds the upper.
    currentPage = std::clamp(i, 0, std::max(last, 0));
    if (previousPageBtn) previousPageBtn->SetActive(_numberOfPages > 0 && currentPage != 0);
    // Without the count test an empty scroller would show this button, since page 0 differs from
    // last, -1.
    if (nextPageBtn) nextPageBtn->SetActive(_numberOfPages > 0 && currentPage != last);
    for (int p = 0; p < static_cast<int>(pages_.size()); ++p)
        if (pages_[p]) pages_[p]->gameObject().SetActive(p == currentPage);
    for (int d = 0; d < static_cast<int>(dots_.size()); ++d) {
        if (!dots_[d]) continue;
        const float s = d == currentPage ? selectedDotSize : 1.0f;
        dots_[d]->transform().SetLocalScale({s, s, 0});
    }
}

void PageScroller::onClick_NextPage() {
    if (currentPage < _numberOfPages - 1) ShowPage(currentPage + 1);
}

void PageScroller::onClick_PreviousPage() {
    if (currentPage > 0) ShowPage(currentPage - 1);
}

bool PageScroller::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "onClick_NextPage") onClick_NextPage();
    else if (method == "onClick_PreviousPage") onClick_PreviousPage();
    else return false;
    return true;
}

}  // namespace captive
