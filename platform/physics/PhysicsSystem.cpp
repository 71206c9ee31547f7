// PhysicsSystem.cpp -- the loop's physics hooks around the Bullet world.
#include "platform/physics/PhysicsSystem.h"

#include "platform/core/DebugDraw.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BulletWorld.h"

namespace engine {

namespace {
// Connects the engine loop to one owned BulletWorld: fixed steps advance it, the UI pass draws it,
// and scene loads and unloads add and drop their contents. g_current points to the most recently
// constructed system, and both the static Physics queries and the components find the world
// through it. Queries pass straight through, with the mask recast as unsigned and TriggerQuery
// reduced to a bool.
PhysicsSystem* g_current = nullptr;
}

// world_ is built in the initialiser list, so it already exists when g_current is published and
// when the loaded scenes are walked below.
PhysicsSystem::PhysicsSystem() : world_(std::make_unique<BulletWorld>()) {
    if (g_current) Log::Warning("PhysicsSystem: a second system replaces the first for new components");
    g_current = this;
    // Components enabled before this system existed join now.
    if (Engine* e = Engine::TryGet()) e->scenes().ForEachScene([this](Scene& s) { world_->RegisterMissing(s); });
}

PhysicsSystem::~PhysicsSystem() {
    // Clears the pointer only if it is still this system's. When B has replaced A, destroying A
    // leaves B current; destroying B sets it to null and does not bring A back.
    if (g_current == this) g_current = nullptr;
}

PhysicsSystem* PhysicsSystem::Current() { return g_current; }

void PhysicsSystem::OnFixedStep(float dt) { world_->Step(dt); }

void PhysicsSystem::OnUI(float) {
    if (DebugDraw::enabled()) world_->DrawDebug();
}

// Gravity belongs to the world, not to the scene, so a scene without the setting keeps whatever
// value was in force. It is applied before RegisterMissing, so the scene's components join a world
// that already has it; registration runs even when the setting is rejected.
void PhysicsSystem::OnSceneLoaded(Scene& scene) {
    const Json& settings = scene.settings();
    if (settings.is_object() && settings.contains("physics")) {
        const Json& p = settings["physics"];
        if (p.is_object() && p.contains("gravity")) {
            const Json& g = p["gravity"];
            // Each element is known to be a number before get<float>() is called. Both [0, -9.81]
            // and [0, "x", 0] go to the warning and leave gravity untouched.
            if (g.is_array() && g.size() == 3 && g[0].is_number() && g[1].is_number() && g[2].is_number()) {
                SetGravity({g[0].get<float>(), g[1].get<float>(), g[2].get<float>()});
            } else {
                Log::Warning("Scene '" + scene.name() + "': settings.physics.gravity must be [x, y, z]; kept " +
                             "the current gravity");
            }
        }
    }
    world_->RegisterMissing(scene);
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) { world_->UnloadScene(scene); }

Vec3 PhysicsSystem::gravity() const { return world_->gravity(); }
void PhysicsSystem::SetGravity(Vec3 g) { world_->SetGravity(g); }
void PhysicsSystem::SyncTransforms() { world_->SyncAll(); }

void PhysicsSystem::GatherStaticGeometry(std::vector<Vec3>& vertices, std::vector<int>& indices,
                                         uint32_t layerMask) const {
    world_->GatherStaticGeometry(vertices, indices, layerMask);
}

bool PhysicsSystem::Raycast(Vec3 origin, Vec3 direction, RaycastHit* hit, float maxDistance, int layerMask,
                            TriggerQuery triggers) {
    // The cast keeps the bit pattern, so -5 becomes 0xFFFFFFFB and layer 31, the sign bit of the
    // int, becomes an ordinary mask bit. `hit` may be null when the caller only wants a yes or no.
    return world_->Raycast(origin, direction, maxDistance, static_cast<uint32_t>(layerMask),
                           triggers == TriggerQuery::Collide, hit);
}

void PhysicsSystem::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, int layerMask, TriggerQuery triggers,
                               std::vector<RaycastHit>& out) {
    world_->RaycastAll(origin, direction, maxDistance, static_cast<uint32_t>(layerMask),
                       triggers == TriggerQuery::Collide, out);
}

bool PhysicsSystem::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit* hit, float maxDistance,
                               int layerMask, TriggerQuery triggers) {
    return world_->SphereCast(origin, radius, direction, maxDistance, static_cast<uint32_t>(layerMask),
                              triggers == TriggerQuery::Collide, hit);
}

void PhysicsSystem::OverlapSphere(Vec3 center, float radius, int layerMask, TriggerQuery triggers,
                                  std::vector<Collider*>& out) {
    // This mask has not been through EffectiveMask, so the default -1 arrives as all 32 bits,
    // layer 2 included.
    world_->OverlapSphere(center, radius, static_cast<uint32_t>(layerMask), triggers == TriggerQuery::Collide, out);
}

int PhysicsSystem::colliderCount() const { return world_->colliderCount(); }
int PhysicsSystem::bodyCount() const { return world_->bodyCount(); }

}  // namespace engine
