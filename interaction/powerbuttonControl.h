// powerbuttonControl.h -- the power button: once pressed, the grave's lock slides to unlockPos.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace captive {

class powerbuttonControl final : public engine::Component {
    ENGINE_COMPONENT(powerbuttonControl)
public:
    bool isLocked = true;
    engine::Ref<engine::GameObject> graveLock;
    engine::Vec3 unlockPos{};

    void reflect(engine::Reflector& r) override;
    // The slide step.
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void PressSound();
};

}  // namespace captive
