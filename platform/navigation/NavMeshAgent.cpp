// NavMeshAgent.cpp -- the agent component's fields and its calls into the navigation system.
#include "platform/navigation/NavMeshAgent.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/navigation/NavigationSystem.h"

namespace engine {

// Exposes the agent's tunables to reflection and forwards its calls to the current
// NavigationSystem, which does the work and writes the private path state. Enabling registers the
// agent and disabling unregisters it, and both do nothing when no system exists.
void NavMeshAgent::reflect(Reflector& r) {
    r.Field("speed", speed);
    r.Field("acceleration", acceleration);
    r.Field("angularSpeed", angularSpeed);
    r.Field("stoppingDistance", stoppingDistance);
    r.Field("radius", radius);
    r.Field("height", height);
    r.Field("baseOffset", baseOffset);
}

void NavMeshAgent::OnEnable() {
    if (auto* nav = NavigationSystem::Current()) nav->RegisterAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (auto* nav = NavigationSystem::Current()) nav->UnregisterAgent(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    auto* nav = NavigationSystem::Current();
    // A disabled agent is not registered with the system, so a request for it would never be
    // stepped.
    if (!nav || !isActiveAndEnabled()) {
        Log::Warning("NavMeshAgent on \"" + name() + "\": SetDestination needs an enabled agent and a navigation system");
        return false;
    }
    return nav->RequestDestination(*this, target);
}

void NavMeshAgent::ResetPath() {
    if (auto* nav = NavigationSystem::Current()) {
        nav->ResetAgentPath(*this);
        return;
    }
    // With no system to do it, the same path fields are cleared here, so the getters report no
    // path.
    wantsPath_ = pathPending_ = hasPath_ = false;
    remaining_ = kUnknownDistance;
    pathStatus_ = NavPathStatus::Invalid;
}

bool NavMeshAgent::Warp(Vec3 position) {
    auto* nav = NavigationSystem::Current();
    if (!nav) return false;
    return nav->WarpAgent(*this, position);
}

}  // namespace engine
