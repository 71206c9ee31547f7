// ControllerColliderHit.h -- what the character capsule touched during CharacterController::Move.
#pragma once

#include "platform/core/Object.h"
#include "platform/physics/Collider.h"

namespace engine {

class CharacterController;
class Rigidbody;

// Valid only during the OnControllerColliderHit call that receives it.
struct ControllerColliderHit {
    CharacterController* controller = nullptr;
    Collider* collider = nullptr;
    Vec3 point{};
    Vec3 normal{};          // surface normal at the contact, facing the capsule
    Vec3 moveDirection{};   // direction of the move segment that made the contact
    float moveLength = 0;   // distance travelled along that segment before the contact

    GameObject& gameObject() const { return collider->gameObject(); }
    Transform& transform() const { return collider->transform(); }
    Rigidbody* rigidbody() const { return collider->attachedRigidbody(); }
};

}  // namespace engine
