// NewsPanel.h -- the news screen: fetches the news each time it is shown and builds one entry per item.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class UIText;
}

namespace captive {

class NewsManager;
class NewsUI;

class NewsPanel final : public engine::Component {
    ENGINE_COMPONENT(NewsPanel)
public:
    // An inactive template carrying a NewsUI; each copy is shown under `newUI_Parent`.
    engine::Ref<engine::GameObject> newsUI_Prefab;
    engine::Ref<engine::GameObject> newUI_Parent;
    engine::Ref<engine::UIText> errorTxt;
    engine::Ref<engine::GameObject> loadingObj;
    std::vector<engine::Ref<NewsUI>> newsBoxes;
    engine::Ref<NewsManager> newsManager;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void OnEnable() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void SetupNews();
    void ClearNews();

private:
    engine::Sequence SetupSequence();
    void ShowError(const std::string& text);
};

}  // namespace captive
