// Rigidbody.h -- puts an object under the physics simulation (dynamic) or lets it push
// others while following its transform (kinematic).
//
// The body's shape is the compound of the non-trigger colliders on the same object. A dynamic
// body moves its transform after every physics step; setting the transform teleports it.
// A kinematic body follows its transform. Adding or removing the component at run time (or
// switching isKinematic) rebuilds the object's physics; velocities survive the rebuild.
#pragma once

#include "platform/core/Object.h"

namespace engine {

struct BodyProxy;  // backend record, private to the physics backend

enum class ForceMode {
    Force,           // newtons, applied over the next step, uses mass
    Acceleration,    // m/s^2 over the next step, ignores mass
    Impulse,         // newton-seconds, at once, uses mass
    VelocityChange,  // m/s, at once, ignores mass
};

class Rigidbody final : public Component {
    ENGINE_COMPONENT(Rigidbody)
public:
    bool wantsUpdates() const override { return false; }
    void reflect(Reflector& r) override;
    void OnEnable() override;
    void OnDisable() override;

    float mass() const { return mass_; }
    // Non-positive or non-finite masses are refused with a warning.
    void SetMass(float kg);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool k);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool g);

    // World-space linear velocity (m/s) and angular velocity (rad/s); zero for kinematic bodies.
    Vec3 velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void SetAngularVelocity(Vec3 w);

    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    // `position` is a world point; off-centre forces also spin the body.
    void AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode = ForceMode::Force);
    void AddImpulseAtPosition(Vec3 impulse, Vec3 position) { AddForceAtPosition(impulse, position, ForceMode::Impulse); }
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();
    void Sleep();

private:
    friend class BulletWorld;
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    // Velocities while the body is outside the world (and carried across rebuilds).
    Vec3 velocity_{};
    Vec3 angularVelocity_{};
    BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
