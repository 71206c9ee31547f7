// Physics.cpp -- the static query front end; forwards to the live PhysicsSystem.
#include "platform/physics/Physics.h"

#include "platform/core/Log.h"
#include "platform/physics/PhysicsSystem.h"

namespace engine {

namespace {
// Turns the static query API into calls on the live PhysicsSystem, which is looked up afresh on
// each call. Rays, lines and sphere casts pass their mask through EffectiveMask, and a linecast is
// a Raycast whose reach is the segment's length. With no system, queries return false or an empty
// vector and Sys() warns once per process; gravity() and SyncTransforms() bypass Sys() and stay
// silent.
PhysicsSystem* Sys() {
    PhysicsSystem* ps = PhysicsSystem::Current();
    if (!ps) {
        static bool warned = false;
        if (!warned) Log::Warning("Physics: no physics system; queries find nothing");
        warned = true;
    }
    return ps;
}
}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                      TriggerQuery triggers) {
    PhysicsSystem* ps = Sys();
    // A mask of -1 becomes -5 here, which is every bit except bit 2. PhysicsSystem does not adjust
    // masks itself, so the conversion has to happen on this side.
    return ps && ps->Raycast(origin, direction, &hit, maxDistance, EffectiveMask(layerMask), triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, TriggerQuery triggers) {
    PhysicsSystem* ps = Sys();
    return ps && ps->Raycast(origin, direction, nullptr, maxDistance, EffectiveMask(layerMask), triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                            TriggerQuery triggers) {
    std::vector<RaycastHit> out;
    if (PhysicsSystem* ps = Sys()) ps->RaycastAll(origin, direction, maxDistance, EffectiveMask(layerMask), triggers, out);
    return out;
}

bool Physics::Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask, TriggerQuery triggers) {
    Vec3 d = end - start;
    float len = d.Length();
    // The negated comparison also rejects a NaN length. A segment of 1e-6 or less has no usable
    // direction and counts as no hit.
    if (!(len > 1e-6f)) return false;
    // The direction is not normalised, so the reach travels separately: (0,0,0) to (0,0,5) casts
    // along (0,0,5) with maxDistance 5.
    return Raycast(start, d, hit, len, layerMask, triggers);
}

bool Physics::Linecast(Vec3 start, Vec3 end, int layerMask, TriggerQuery triggers) {
    Vec3 d = end - start;
    float len = d.Length();
    if (!(len > 1e-6f)) return false;
    return Raycast(start, d, len, layerMask, triggers);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance, int layerMask,
                         TriggerQuery triggers) {
    PhysicsSystem* ps = Sys();
    return ps && ps->SphereCast(origin, radius, direction, &hit, maxDistance, EffectiveMask(layerMask), triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, int layerMask, TriggerQuery triggers) {
    std::vector<Collider*> out;
    // Layer 2 only hides from rays and casts: an overlap takes its mask literally.
    if (PhysicsSystem* ps = Sys()) ps->OverlapSphere(center, radius, layerMask, triggers, out);
    return out;
}

Vec3 Physics::gravity() {
    PhysicsSystem* ps = PhysicsSystem::Current();
    return ps ? ps->gravity() : Vec3{0, -9.81f, 0};
}

// Without a system the value is dropped, not remembered, so gravity() goes on returning its (0,
// -9.81, 0) fallback.
void Physics::SetGravity(Vec3 g) {
    if (PhysicsSystem* ps = Sys()) ps->SetGravity(g);
}

void Physics::SyncTransforms() {
    if (PhysicsSystem* ps = PhysicsSystem::Current()) ps->SyncTransforms();
}

}  // namespace engine
