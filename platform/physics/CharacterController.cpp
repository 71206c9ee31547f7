// CharacterController.cpp -- the character capsule's fields and its Move entry point.
#include "platform/physics/CharacterController.h"

#include <string>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

void CharacterController::reflect(Reflector& r) {
    Collider::reflect(r);
    radius.reflect(r, "radius");
    height.reflect(r, "height");
    r.Field("slopeLimit", slopeLimit);
    r.Field("stepOffset", stepOffset);
    r.Field("skinWidth", skinWidth);
    r.Field("minMoveDistance", minMoveDistance);
}

CollisionFlags CharacterController::Move(Vec3 motion) {
    if (!isActiveAndEnabled()) return CollisionFlags::None;
    if (!motion.IsFinite()) {
        Log::Warning("CharacterController on \"" + name() + "\": Move with a non-finite motion ignored");
        return CollisionFlags::None;
    }
    // A short move keeps the last contacts, so a character standing still stays grounded.
    if (motion.Length() < minMoveDistance) {
        velocity_ = {};
        return collisionFlags_;
    }
    PhysicsSystem* physics = PhysicsSystem::Current();
    if (!physics) {
        // No world to collide with: the move is free.
        Transform& t = transform();
        t.SetPosition(t.position() + motion);
        float dt = Time::deltaTime();
        velocity_ = dt > 0 ? motion / dt : Vec3{};
        collisionFlags_ = CollisionFlags::None;
        return collisionFlags_;
    }
    return physics->world().MoveCharacter(*this, motion);
}

}  // namespace engine
