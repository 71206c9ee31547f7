// endGame.h -- the end screen's buttons: back to the menu, the rating panel, the rating page.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class endGame final : public engine::Component {
    ENGINE_COMPONENT(endGame)
public:
    engine::Ref<engine::GameObject> rateUsPanel;

    // The desktop build has no store: the rating button opens the game's page from this setting.
    static constexpr const char* kRatePageSetting = "links.ratePage";

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void ReturnToHome();
    void ShowRateUs();
    void RateOnPlayStore();
};

}  // namespace captive
