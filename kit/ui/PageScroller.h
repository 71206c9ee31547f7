// PageScroller.h -- shows one child page at a time, with a dot per page and next/previous buttons.
#pragma once

#include <vector>

#include "platform/core/Reflect.h"

namespace captive {

class PageScroller final : public engine::Component {
    ENGINE_COMPONENT(PageScroller)
public:
    engine::Ref<engine::Transform> pagesParent;  // its direct children are the pages, in order
    engine::Ref<engine::Transform> dotsParent;
    engine::Ref<engine::GameObject> nextPageBtn, previousPageBtn;
    engine::Ref<engine::GameObject> dotObjectPrefab;  // one dot, copied per page
    float selectedDotSize = 1.5f;
    // Centres the dots in a row this far apart (anchored x); 0 leaves them where the template is.
    float dotSpacing = 0;
    int currentPage = 0;

    int numberOfPages() const { return _numberOfPages; }
    const std::vector<engine::Ref<engine::Transform>>& pages() const { return pages_; }
    const std::vector<engine::Ref<engine::GameObject>>& dots() const { return dots_; }

    void Start() override;
    // One page on unless the last is shown, one back unless the first is.
    void onClick_NextPage();
    void onClick_PreviousPage();
    // Shows page i (clamped to the pages there are).
    void ShowPage(int i);

    void reflect(engine::Reflector& r) override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

private:
    int _numberOfPages = 0;
    std::vector<engine::Ref<engine::Transform>> pages_;
    std::vector<engine::Ref<engine::GameObject>> dots_;
};

}  // namespace captive
