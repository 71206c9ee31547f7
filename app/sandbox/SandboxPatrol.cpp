// SandboxPatrol.cpp -- round-robin patrol for the sandbox.
#include "app/sandbox/SandboxPatrol.h"

#include "platform/core/Reflect.h"
#include "platform/navigation/NavMeshAgent.h"

namespace app {

using namespace engine;

// Sends the object's navigation agent to the children of route in turn, without end. Start heads
// for the first point; Update waits while a path is pending, then moves on when the agent has
// arrived or has no path. With three children index_ runs 0, 1, 2, 0, and laps_ grows on the
// return to 0.
void SandboxPatrol::reflect(Reflector& r) {
    r.Field("route", route);
    r.Field("arriveDistance", arriveDistance);
}

void SandboxPatrol::Start() { GoToCurrent(); }

void SandboxPatrol::GoToCurrent() {
    auto* agent = gameObject().GetComponent<NavMeshAgent>();
    Transform* r = route.get();
    if (!agent || !r || r->childCount() == 0) return;
    agent->SetDestination(r->GetChild(index_ % r->childCount())->position());
}

void SandboxPatrol::Update() {
    auto* agent = gameObject().GetComponent<NavMeshAgent>();
    Transform* r = route.get();
    if (!agent || !r || r->childCount() == 0 || agent->pathPending()) return;
    if (!agent->hasPath() || agent->remainingDistance() <= arriveDistance) {
        index_ = (index_ + 1) % r->childCount();
        if (index_ == 0) ++laps_;
        GoToCurrent();
    }
}

}  // namespace app
