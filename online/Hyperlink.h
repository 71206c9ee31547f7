// Hyperlink.h -- turns the button on its object into a link to `Url`.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace captive {

class Hyperlink final : public engine::Component {
    ENGINE_COMPONENT(Hyperlink)
public:
    // The address, or "setting:KEY" for the address in that setting (see Link).
    std::string Url;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void OpenLink();
};

}  // namespace captive
