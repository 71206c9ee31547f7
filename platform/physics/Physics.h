// Physics.h -- the queries game code runs against the physics world: rays, lines, sphere
// casts and overlaps, with layer masks.
//
// Layer masks are ints with bit N for layer N (-1: every layer). Layer 2 is "Ignore Raycast":
// a mask of ~0 (-1) and DefaultRaycastLayers both leave it out; any other mask is taken
// literally, so one that sets bit 2 includes layer 2. Example: -517 == ~(1 << 2 | 1 << 9),
// every layer but 2 and 9. OverlapSphere is not a ray: it takes its mask literally, so its
// default AllLayers includes layer 2.
// A query does not hit a collider that contains its start point. Triggers are hit unless
// `triggers` is TriggerQuery::Ignore or their layer is masked out.
// Colliders take their transforms' poses at each physics step and at the first query of a
// frame; after moving objects, call SyncTransforms() to query them again in the same frame.
#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

enum class TriggerQuery { Collide, Ignore };

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    static constexpr int IgnoreRaycastLayerMask = 1 << kIgnoreRaycastLayer;
    static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayerMask;
    static constexpr int AllLayers = ~0;
    // Longest distance a query reaches; larger (and infinite) distances are clamped to it.
    static constexpr float kMaxDistance = 100000.0f;

    // Nearest hit along `direction` (need not be normalised) within maxDistance.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kMaxDistance,
                        int layerMask = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Collide);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kMaxDistance,
                        int layerMask = DefaultRaycastLayers, TriggerQuery triggers = TriggerQuery::Collide);
    // Every collider along the ray, nearest first, one hit per collider.
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kMaxDistance,
                                              int layerMask = DefaultRaycastLayers,
                                              TriggerQuery triggers = TriggerQuery::Collide);
    // Nearest hit on the segment from `start` to `end`.
    static bool Linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                         TriggerQuery triggers = TriggerQuery::Collide);
    static bool Linecast(Vec3 start, Vec3 end, int layerMask = DefaultRaycastLayers,
                         TriggerQuery triggers = TriggerQuery::Collide);
    // Sweeps a sphere; colliders it overlaps at the start are not reported.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kMaxDistance, int layerMask = DefaultRaycastLayers,
                           TriggerQuery triggers = TriggerQuery::Collide);
    // Colliders touching or inside the sphere.
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius, int layerMask = AllLayers,
                                                TriggerQuery triggers = TriggerQuery::Collide);

    static Vec3 gravity();
    static void SetGravity(Vec3 g);
    static void SyncTransforms();

    // The mask a query really uses for `layerMask`.
    static constexpr int EffectiveMask(int layerMask) { return layerMask == AllLayers ? DefaultRaycastLayers : layerMask; }
};

}  // namespace engine
