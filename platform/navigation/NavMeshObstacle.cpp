// NavMeshObstacle.cpp -- the obstacle component's fields and its calls into the navigation system.
#include "platform/navigation/NavMeshObstacle.h"

#include "platform/core/Reflect.h"
#include "platform/navigation/NavigationSystem.h"

namespace engine {

// Exposes the obstacle's box and carving options to reflection and forwards enabling, disabling
// and carving changes to the current NavigationSystem, which owns the cut in the mesh.
void NavMeshObstacle::reflect(Reflector& r) {
    r.Field("center", center);
    r.Field("size", size);
    r.Field("carving", carving_);
    r.Field("carveOnlyStationary", carveOnlyStationary);
    r.Field("carvingMoveThreshold", carvingMoveThreshold);
    r.Field("carvingTimeToStationary", carvingTimeToStationary);
}

void NavMeshObstacle::SetCarving(bool on) {
    carving_ = on;
    // A disabled obstacle just stores the flag; RegisterObstacle applies it when the component is
    // next enabled.
    if (!isActiveAndEnabled()) return;
    if (auto* nav = NavigationSystem::Current()) nav->ApplyCarving(*this);
}

void NavMeshObstacle::OnEnable() {
    if (auto* nav = NavigationSystem::Current()) nav->RegisterObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (auto* nav = NavigationSystem::Current()) nav->UnregisterObstacle(*this);
}

}  // namespace engine
