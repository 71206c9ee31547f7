// SandboxPlayer.h -- a plain first-person walker for the sandbox scenes: it exercises input,
// the character capsule, mouse look and head bob together, without any game rules.
#pragma once

#include "platform/core/Object.h"
#include "platform/fps/CurveControlledBob.h"
#include "platform/fps/MouseLook.h"

namespace engine {
class CharacterController;
}

namespace app {

class SandboxPlayer final : public engine::Component {
    ENGINE_COMPONENT(SandboxPlayer)
public:
    float runSpeed = 5.0f;  // at a full axis; the walk key caps the axes at 0.6
    float jumpSpeed = 5.0f;
    float gravityMultiplier = 2.0f;
    engine::Ref<engine::Transform> cameraTransform;
    engine::MouseLook mouseLook;
    engine::CurveControlledBob headBob;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    engine::CharacterController* controller_ = nullptr;
    float verticalSpeed_ = 0;
};

}  // namespace app
