// MovementAnimationController.h -- drives an animator float from the object's own motion: the
// squared distance moved between physics steps (not a speed in units per second).
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
}

namespace captive {

class MovementAnimationController final : public engine::Component {
    ENGINE_COMPONENT(MovementAnimationController)
public:
    std::string MovementAnimationParameter;
    engine::Vec3 previousPos{};
    engine::Vec3 currentPos{};
    float velocity = 0;
    engine::Ref<engine::Animator> animator;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;
};

}  // namespace captive
