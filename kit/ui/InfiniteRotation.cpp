// InfiniteRotation.cpp -- an axis value outside the three leaves the vector zero: nothing turns.
#include "kit/ui/InfiniteRotation.h"

#include "platform/core/Time.h"

namespace captive {

void InfiniteRotation::reflect(engine::Reflector& r) {
    r.Field("rotationSpeed", rotationSpeed);
    r.Field("axis", axis);
}

void InfiniteRotation::Start() {
    switch (axis) {
        case RotationAxis::X_Axis: rotationVector = {1, 0, 0}; break;
        case RotationAxis::Y_Axis: rotationVector = {0, 1, 0}; break;
        case RotationAxis::Z_Axis: rotationVector = {0, 0, 1}; break;
        default: rotationVector = {}; break;
    }
}

void InfiniteRotation::Update() {
    transform().Rotate(rotationVector * (rotationSpeed * engine::Time::deltaTime()), engine::Space::Self);
}

}  // namespace captive
