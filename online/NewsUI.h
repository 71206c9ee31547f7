// NewsUI.h -- one news entry on the panel: heading, description, date and an optional link.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace engine {
class UIText;
}

namespace captive {

class NewsUI final : public engine::Component {
    ENGINE_COMPONENT(NewsUI)
public:
    engine::Ref<engine::UIText> headingTxt, descriptionTxt, dateTxt;
    std::string heading, description, date;
    std::string url;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void SetNewsInfo(std::string _heading, std::string _description, std::string _date, std::string _url);
    // Opens `url` in the browser; an empty one does nothing, and only http and https open,
    // since the address comes from the network.
    void onClick_OpenUrl();
};

}  // namespace captive
