// CharacterController.h -- the upright character capsule moved with collide-and-slide.
//
// Move() sweeps the capsule against every non-trigger collider except those of its own object
// and its children, climbs steps up to stepOffset, slides along walls and along slopes steeper
// than slopeLimit, and reports what it touched through OnControllerColliderHit (sent to the
// components of the controller's object after the move). The capsule is also a collider: rays
// hit it, dynamic bodies bump into it, and it enters and leaves triggers. While disabled it is
// not moved and not pushed, and its trigger contacts exit; its transform can still be set.
#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionFlags.h"

namespace engine {

class CharacterController final : public Collider {
    ENGINE_COMPONENT(CharacterController)
public:
    ShapeField<float> radius = 0.5f;
    // Total height, caps included; below 2 * radius (0 included) the capsule is a sphere of radius.
    ShapeField<float> height = 2.0f;
    // Steepest walkable slope, in degrees.
    float slopeLimit = 45.0f;
    // Highest ledge climbed while walking on the ground.
    float stepOffset = 0.3f;
    // Gap kept between the capsule and what it touches (at most a quarter of the radius).
    float skinWidth = 0.08f;
    // Moves shorter than this are skipped.
    float minMoveDistance = 0.001f;

    ColliderType colliderType() const override { return ColliderType::Character; }
    void reflect(Reflector& r) override;

    // Moves by `motion` (world units); returns and keeps the flags of this move. A disabled or
    // inactive controller does not move and returns None.
    CollisionFlags Move(Vec3 motion);

    // The last move touched something below.
    bool isGrounded() const { return HasFlag(collisionFlags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return collisionFlags_; }
    // Actual displacement of the last move divided by its frame time.
    Vec3 velocity() const { return velocity_; }

private:
    friend class BulletWorld;
    CollisionFlags collisionFlags_ = CollisionFlags::None;
    Vec3 velocity_{};
};

}  // namespace engine
