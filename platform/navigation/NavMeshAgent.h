// NavMeshAgent.h -- a component that walks its object over the walkable mesh (DetourCrowd).
#pragma once

#include <cstdint>
#include <limits>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/navigation/NavMeshHit.h"

namespace engine {

class NavigationSystem;

// The transform follows the agent each frame in the navigation phase (after Update and the
// sequences, before LateUpdate). Moving the transform from game code places the agent there
// (keeping its destination); disabling the component takes it out of the crowd and enabling
// it puts it back at its transform.
class NavMeshAgent final : public Component {
    ENGINE_COMPONENT(NavMeshAgent)
public:
    static constexpr float kUnknownDistance = std::numeric_limits<float>::infinity();

    // Tunables (scene data); changes take effect at the next navigation phase.
    float speed = 3.5f;             // metres per second along the path
    float acceleration = 8.0f;      // metres per second squared
    float angularSpeed = 120.0f;    // degrees per second the transform turns toward its velocity
    float stoppingDistance = 0.0f;  // stops (braking ahead) this far before the destination
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;        // transform height above the agent's point on the mesh
    // Halts along the current path, keeping it.
    bool isStopped = false;

    // Asks for a path to `target`; off-mesh targets snap to the nearest mesh point within the
    // scene's snap radius. False (a warning, and the agent stays put with no path) when the
    // target is off the mesh or not finite, or the agent is disabled. Before the mesh exists the
    // request waits for it and reads as pending.
    bool SetDestination(Vec3 target);
    void ResetPath();
    // Teleports to the nearest mesh point and drops the path. False when nothing is near.
    bool Warp(Vec3 position);

    // From SetDestination until the path is computed (usually one navigation phase).
    bool pathPending() const { return pathPending_; }
    bool hasPath() const { return hasPath_; }
    NavPathStatus pathStatus() const { return pathStatus_; }
    // Along the corridor to the destination; kUnknownDistance while pending or without a path.
    float remainingDistance() const { return remaining_; }
    Vec3 velocity() const { return velocity_; }
    Vec3 destination() const { return destination_; }
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavigationSystem;
    int crowdIndex_ = -1;
    bool wantsPath_ = false;          // a destination to request once the agent is in a crowd
    bool pathPending_ = false;
    bool hasPath_ = false;
    bool offMeshWarned_ = false;
    bool placeWarned_ = false;
    NavPathStatus pathStatus_ = NavPathStatus::Invalid;
    float remaining_ = kUnknownDistance;
    Vec3 velocity_{};
    Vec3 destination_{};
    Vec3 lastWritten_{};
    uint64_t lastVersion_ = 0;
    uint64_t placeTriedVersion_ = 0;
    // Parameters last handed to the crowd, to skip unchanged updates.
    float pushedRadius_ = -1, pushedHeight_ = -1, pushedSpeed_ = -1, pushedAccel_ = -1;
    bool pushedAvoid_ = false;
};

}  // namespace engine
