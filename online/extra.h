// extra.h -- sends the remote alert request once when its scene starts and logs the outcome.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class extra final : public engine::Component {
    ENGINE_COMPONENT(extra)
public:
    static constexpr const char* kAlertPath = "/mobile-api/lumo/get_alert_type_info.php";

    void Start() override;

    engine::Sequence Upload();
};

}  // namespace captive
