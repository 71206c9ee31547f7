// NavMeshHit.h -- results of walkable-mesh queries (nearest point, mesh raycast, path state).
#pragma once

#include <limits>

#include "platform/core/Math.h"

namespace engine {

// How much of a requested path exists: all of it, up to the closest reachable point, or none.
enum class NavPathStatus { Complete, Partial, Invalid };

struct NavMeshHit {
    Vec3 position{};   // the point on the mesh (nearest point, or where a raycast stopped)
    Vec3 normal{};     // raycast: the normal of the edge that stopped it; else up
    float distance = std::numeric_limits<float>::infinity();
    bool hit = false;
};

}  // namespace engine
