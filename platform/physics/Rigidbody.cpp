// Rigidbody.cpp -- body settings, velocities and forces, forwarded to the physics world.
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

namespace {
// Keeps the body's settings in fields and forwards changes to the BulletWorld while the component
// has a proxy and a system exists; otherwise WorldOf returns null. Setters store the value before
// telling the world, so settings changed outside it are kept. Velocities set outside the world go
// into the component's own fields, whereas forces and sleep requests made there are lost. Vector
// inputs first pass through Valid, which drops non-finite ones with a warning.
BulletWorld* WorldOf(const BodyProxy* proxy) {
    if (!proxy) return nullptr;
    PhysicsSystem* ps = PhysicsSystem::Current();
    return ps ? &ps->world() : nullptr;
}

bool Valid(const Rigidbody& rb, Vec3 v, const char* what) {
    if (v.IsFinite()) return true;
    Log::Warning(std::string("Rigidbody on '") + rb.transform().Path() + "': ignored a non-finite " + what);
    return false;
}
}  // namespace

void Rigidbody::reflect(Reflector& r) {
    r.Field("mass", mass_);
    r.Field("drag", drag_);
    r.Field("angularDrag", angularDrag_);
    r.Field("useGravity", useGravity_);
    r.Field("isKinematic", isKinematic_);
    // Checked after the visit because a reader may just have overwritten mass_ directly, without
    // SetMass. The negated comparison catches NaN along with zero and negatives; isfinite catches
    // infinity.
    if (!(mass_ > 0) || !std::isfinite(mass_)) {
        Log::Warning("Rigidbody: mass " + std::to_string(mass_) + " in scene data must be positive; using 1");
        mass_ = 1;
    }
}

void Rigidbody::OnEnable() {
    // Uses Current() instead of WorldOf because proxy_ starts out null, and WorldOf would then
    // return null and the body would not be added. With no system yet, the body is left for the
    // RegisterMissing pass in the PhysicsSystem constructor.
    if (PhysicsSystem* ps = PhysicsSystem::Current()) ps->world().AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsSystem* ps = PhysicsSystem::Current()) ps->world().RemoveBody(*this);
}

void Rigidbody::SetMass(float kg) {
    // Unlike reflect, which falls back to 1, a refused value leaves the old mass: SetMass(0) on a
    // 5 kg body keeps 5.
    if (!(kg > 0) || !std::isfinite(kg)) {
        Log::Warning("Rigidbody on '" + transform().Path() + "': refused mass " + std::to_string(kg));
        return;
    }
    mass_ = kg;
    if (BulletWorld* w = WorldOf(proxy_)) w->BodySettingsChanged(*this, false);
}

void Rigidbody::SetDrag(float d) {
    // Zero is allowed, unlike for mass. Negative, NaN and infinite values are ignored without a
    // warning.
    if (!(d >= 0) || !std::isfinite(d)) return;
    drag_ = d;
    if (BulletWorld* w = WorldOf(proxy_)) w->BodySettingsChanged(*this, false);
}

void Rigidbody::SetAngularDrag(float d) {
    if (!(d >= 0) || !std::isfinite(d)) return;
    angularDrag_ = d;
    if (BulletWorld* w = WorldOf(proxy_)) w->BodySettingsChanged(*this, false);
}

void Rigidbody::SetKinematic(bool k) {
    // Setting the current mode again returns early, which spares the object a needless rebuild.
    if (isKinematic_ == k) return;
    isKinematic_ = k;
    // This is the one setter that passes true, since switching the mode rebuilds the object's
    // physics. The new mode is stored first, so it is in place when the world is told.
    if (BulletWorld* w = WorldOf(proxy_)) w->BodySettingsChanged(*this, true);
}

void Rigidbody::SetUseGravity(bool g) {
    if (useGravity_ == g) return;
    useGravity_ = g;
    if (BulletWorld* w = WorldOf(proxy_)) w->BodySettingsChanged(*this, false);
}

Vec3 Rigidbody::velocity() const {
    if (BulletWorld* w = WorldOf(proxy_)) return w->Velocity(*this, false);
    // A kinematic body outside the world reads zero, but velocity_ is kept. After
    // SetVelocity((0,0,3)) on such a body, velocity() gives zero; after SetKinematic(false) it
    // gives (0,0,3).
    return isKinematic_ ? Vec3{} : velocity_;
}

void Rigidbody::SetVelocity(Vec3 v) {
    if (!Valid(*this, v, "velocity")) return;
    if (BulletWorld* w = WorldOf(proxy_)) w->SetVelocity(*this, v, false);
    else velocity_ = v;
}

Vec3 Rigidbody::angularVelocity() const {
    if (BulletWorld* w = WorldOf(proxy_)) return w->Velocity(*this, true);
    return isKinematic_ ? Vec3{} : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vec3 v) {
    if (!Valid(*this, v, "angular velocity")) return;
    if (BulletWorld* w = WorldOf(proxy_)) w->SetVelocity(*this, v, true);
    else angularVelocity_ = v;
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    if (!Valid(*this, force, "force")) return;
    // A null position means the force has no application point. Outside the world the force is
    // dropped, not queued for later.
    if (BulletWorld* w = WorldOf(proxy_)) w->AddForce(*this, force, nullptr, mode);
}

void Rigidbody::AddForceAtPosition(Vec3 force, Vec3 position, ForceMode mode) {
    if (!Valid(*this, force, "force") || !Valid(*this, position, "force position")) return;
    // Passes the address of a by-value parameter, which is gone once this method returns, so the
    // world must not keep the pointer.
    if (BulletWorld* w = WorldOf(proxy_)) w->AddForce(*this, force, &position, mode);
}

void Rigidbody::AddTorque(Vec3 torque, ForceMode mode) {
    if (!Valid(*this, torque, "torque")) return;
    if (BulletWorld* w = WorldOf(proxy_)) w->AddTorque(*this, torque, mode);
}

bool Rigidbody::IsSleeping() const {
    BulletWorld* w = WorldOf(proxy_);
    return w && w->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    if (BulletWorld* w = WorldOf(proxy_)) w->SetSleeping(*this, false);
}

void Rigidbody::Sleep() {
    if (BulletWorld* w = WorldOf(proxy_)) w->SetSleeping(*this, true);
}

}  // namespace engine
