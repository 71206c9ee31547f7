// PhysicsSystem.h -- the engine system that owns the physics world: steps it each fixed step,
// keeps colliders and bodies in step with their transforms, and sends trigger and collision
// events after each step.
//
// Events: OnTriggerEnter/Exit go to the components of both objects (active objects only,
// disabled components included) whenever a trigger collider and a moving collider (a Rigidbody's,
// kinematic or not, or a CharacterController) start or stop overlapping; exactly one exit
// follows each enter, also when either side is disabled, deactivated, destroyed or teleported
// away. OnCollisionEnter goes to both objects once per new contact between two non-trigger
// colliders of which at least one belongs to a dynamic body.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/physics/CollisionFlags.h"
#include "platform/physics/Physics.h"

namespace engine {

class BulletWorld;
class Collider;
class Rigidbody;
class CharacterController;

class PhysicsSystem final : public System {
public:
    PhysicsSystem();
    ~PhysicsSystem() override;
    const char* name() const override { return "physics"; }

    // The live system components register with; null when none exists.
    static PhysicsSystem* Current();

    void OnFixedStep(float dt) override;
    // Pushes collider wireframes while DebugDraw is enabled (before any system renders).
    void OnUI(float dt) override;
    // Reads the scene settings "physics": {"gravity": [x, y, z]} when present.
    void OnSceneLoaded(Scene& scene) override;
    // Drops everything of the scene without sending events.
    void OnSceneUnloading(Scene& scene) override;

    Vec3 gravity() const;
    void SetGravity(Vec3 g);
    // Pushes every changed transform into the world now.
    void SyncTransforms();

    // World-space triangles (three indices each, outward winding: cross(b - a, c - a) points out
    // of the solid) of every enabled non-trigger collider on the given layers that is not moved
    // by a dynamic body: boxes as 12 triangles, spheres and capsules as coarse polyhedra, meshes
    // as they are. Character capsules are left out. Appends to both vectors.
    void GatherStaticGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices,
                              uint32_t layerMask = ~0u) const;

    // Queries (Physics forwards here); the mask is the already-effective one.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                 TriggerQuery triggers);
    void RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, TriggerQuery triggers,
                    std::vector<RaycastHit>& out);
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                    int layerMask, TriggerQuery triggers);
    void OverlapSphere(Vec3 center, float radius, int layerMask, TriggerQuery triggers,
                       std::vector<Collider*>& out);

    // Counts for tests and the debug overlay.
    int colliderCount() const;
    int bodyCount() const;

    // The backend, for the components of this folder.
    BulletWorld& world() { return *world_; }

private:
    std::unique_ptr<BulletWorld> world_;
};

}  // namespace engine
