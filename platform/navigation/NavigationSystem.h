// NavigationSystem.h -- the walkable mesh of the loaded scene, its queries, and the crowd that
// moves every NavMeshAgent and carves every NavMeshObstacle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshHit.h"
#include "platform/navigation/NavSettings.h"

namespace engine {

struct NavBake;

class NavMeshAgent;
class NavMeshObstacle;

class NavigationSystem final : public System {
public:
    // Fills a triangle soup (three indices a triangle) with the scene's static geometry on the
    // given layers. The default source is the physics backend's static colliders.
    using GeometrySource = std::function<void(std::vector<Vec3>& verts, std::vector<int>& tris, uint32_t layerMask)>;

    NavigationSystem();
    ~NavigationSystem() override;
    const char* name() const override { return "navigation"; }

    // The system agents and obstacles talk to; null when none is alive.
    static NavigationSystem* Current();

    void OnNavigation(float dt) override;
    // Builds from the geometry source with the scene's settings "navigation". Without a source
    // set, the geometry is the physics backend's static colliders less those that move or belong
    // to a navigation component: the colliders under any Rigidbody (kinematic ones included),
    // NavMeshAgent or NavMeshObstacle (a door: the obstacle decides about its space).
    void OnSceneLoaded(Scene& scene) override;
    void OnSceneUnloading(Scene& scene) override;

    // Replaces the mesh with one built from `tris` over `verts`; agents and carving obstacles
    // rejoin it (agents keep their destinations). False when nothing walkable came out.
    bool Build(const std::vector<Vec3>& verts, const std::vector<int>& tris, const NavSettings& settings,
               const NavBake* bake = nullptr);
    // Scene loads read the scene's bake file (on by default); the bake tool turns this off.
    void SetUseBakes(bool use) { useBakes_ = use; }
    // Whether the current mesh came from a bake file that matched the scene (else Recast built it).
    bool builtFromBake() const;
    // Writes the current mesh's bake (what the tools commit under data/navmesh).
    bool WriteBake(const std::string& path, std::string* error) const;
    // Drops the mesh; agents stay registered and rejoin the next one.
    void Clear();
    void SetGeometrySource(GeometrySource source);

    bool hasMesh() const;
    const NavSettings& settings() const;
    int polygonCount() const;
    double lastBuildMilliseconds() const;
    // Seconds spent inside Detour's own crowd update since this system started: the library's floor.
    double crowdUpdateSeconds() const;
    int crowdAgentCount() const;

    // Nearest mesh point within `maxDistance` of `point`.
    bool SamplePosition(Vec3 point, float maxDistance, NavMeshHit& out) const;
    // Corners of the shortest path (start and end included). True only for a complete path;
    // a partial one still fills `corners` up to the closest reachable point.
    bool CalculatePath(Vec3 from, Vec3 to, std::vector<Vec3>& corners, NavPathStatus* status = nullptr) const;
    // Walks the mesh surface from `from` towards `to`; true when an edge blocks the way, with
    // `hit` at the blocking point. False (hit at `to`) when the way is clear.
    bool Raycast(Vec3 from, Vec3 to, NavMeshHit& hit) const;

    // Engine side of the components; game code calls the components instead.
    void RegisterAgent(NavMeshAgent& agent);
    void UnregisterAgent(NavMeshAgent& agent);
    bool RequestDestination(NavMeshAgent& agent, Vec3 target);
    void ResetAgentPath(NavMeshAgent& agent);
    bool WarpAgent(NavMeshAgent& agent, Vec3 position);
    void RegisterObstacle(NavMeshObstacle& obstacle);
    void UnregisterObstacle(NavMeshObstacle& obstacle);
    // Carves or uncarves at once, following the obstacle's carving flag.
    void ApplyCarving(NavMeshObstacle& obstacle);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    bool useBakes_ = true;
};

}  // namespace engine
