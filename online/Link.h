// Link.h -- an operation that opens the address the calling control passes.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Object.h"

namespace captive {

class Link final : public engine::Component {
    ENGINE_COMPONENT(Link)
public:
    // "setting:KEY" stands for the address in that setting (the deployment's links live
    // there); anything else is the address itself.
    static constexpr std::string_view kSettingPrefix = "setting:";
    static std::string Resolve(std::string_view address);

    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void onClick_OpenLink(const std::string& url);
};

}  // namespace captive
