// CameraFollow2D.h -- a camera that glides after a target in x and y, keeping its own depth.
#pragma once

#include "platform/core/Reflect.h"

namespace captive {

class CameraFollow2D final : public engine::Component {
    ENGINE_COMPONENT(CameraFollow2D)
public:
    bool allowFollow = true;
    bool followOnStart = true;
    engine::Ref<engine::GameObject> target;
    float smoothingModifier = 2;  // fraction of the way per second

    void LateUpdate() override;
    void reflect(engine::Reflector& r) override;
};

}  // namespace captive
