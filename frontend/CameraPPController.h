// CameraPPController.h -- switches its camera's post-processing with the stored quality level.
#pragma once

#include "platform/core/Object.h"

namespace engine {
class Camera;
}

namespace captive {

class CameraPPController final : public engine::Component {
    ENGINE_COMPONENT(CameraPPController)
public:
    // The post-processing of this object: the camera's switch.
    engine::Ref<engine::Camera> ppVolume;

    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void SetCameraPP(bool state);
};

}  // namespace captive
