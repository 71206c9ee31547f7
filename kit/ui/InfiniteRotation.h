// InfiniteRotation.h -- spins its object about one of its own axes at a constant rate.
#pragma once

#include "platform/core/Reflect.h"

namespace captive {

enum class RotationAxis { X_Axis = 0, Y_Axis = 1, Z_Axis = 2 };

}  // namespace captive

template <> struct engine::EnumNames<captive::RotationAxis> {
    static constexpr const char* names[] = {"X_Axis", "Y_Axis", "Z_Axis"};
};

namespace captive {

class InfiniteRotation final : public engine::Component {
    ENGINE_COMPONENT(InfiniteRotation)
public:
    float rotationSpeed = 2;  // degrees a second
    RotationAxis axis = RotationAxis::Z_Axis;
    engine::Vec3 rotationVector;

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;
};

}  // namespace captive
