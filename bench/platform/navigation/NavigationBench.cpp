// NavigationBench.cpp -- mesh build, door carving and crowd step on the compound-sized fixture.
// Goals: build <= 150 ms; carving or uncarving one door <= 0.5 ms; crowd step <= 10 us per agent.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/fixtures/CompoundLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "tests/platform/navigation/NavTestGeometry.h"

#ifdef CAPTIVE_BENCH_WITH_PHYSICS
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#endif

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

// The fixture's boxes as the triangles their box colliders would give the build.
const navtest::TriangleSoup& Yard() {
    static const navtest::TriangleSoup soup = [] {
        navtest::TriangleSoup s;
        for (const fixture::Box& b : fixture::CompoundLayout()) s.AddTurnedBox(b.center, b.size, b.yaw);
        return s;
    }();
    return soup;
}

struct World {
    World() {
        Log::SetLevel(LogLevel::Error);
        engine = std::make_unique<Engine>(EngineConfig{.headless = true});
        nav = engine->AddSystem(std::make_unique<NavigationSystem>());
        engine->scenes().NewScene("bench");
        built = nav->Build(Yard().verts, Yard().tris, NavSettings{});
    }
    std::unique_ptr<Engine> engine;
    NavigationSystem* nav = nullptr;
    bool built = false;
};

double Micros(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

void BM_BuildCompound(benchmark::State& state) {
    World w;
    if (!w.built) return state.SkipWithError("the compound did not build");
    for (auto _ : state) benchmark::DoNotOptimize(w.nav->Build(Yard().verts, Yard().tris, NavSettings{}));
    state.counters["boxes"] = static_cast<double>(Yard().tris.size() / 36);
    state.counters["polygons"] = w.nav->polygonCount();
}
BENCHMARK(BM_BuildCompound)->Unit(benchmark::kMillisecond)->MinTime(2.0);

#ifdef CAPTIVE_BENCH_WITH_PHYSICS
// The scene-load path: the fixture as box colliders, gathered from the physics backend.
void BM_BuildFromColliders(benchmark::State& state) {
    Log::SetLevel(LogLevel::Error);
    Engine engine(EngineConfig{.headless = true});
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    auto* nav = engine.AddSystem(std::make_unique<NavigationSystem>());
    Scene& scene = engine.scenes().NewScene("compound");
    scene.settings()["navigation"] = Json::object();
    for (const fixture::Box& b : fixture::CompoundLayout()) {
        GameObject* go = CreateGameObject("box");
        go->transform().SetPosition(b.center);
        go->transform().SetEulerAngles({0, b.yaw, 0});
        go->AddComponent<BoxCollider>()->size = b.size;
    }
    for (auto _ : state) nav->OnSceneLoaded(scene);
    if (!nav->hasMesh()) state.SkipWithError("the compound did not build");
    state.counters["polygons"] = nav->polygonCount();
}
BENCHMARK(BM_BuildFromColliders)->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

// The house's front door swung open: its swept quarter circle as a box inside the doorway,
// which sits on a tile seam (the worst case: two tiles rebuilt per change).
void BM_CarveAndUncarveDoor(benchmark::State& state) {
    World w;
    if (!w.built) return state.SkipWithError("the compound did not build");
    GameObject* door = CreateGameObject("door");
    door->transform().SetPosition({-14.0f, 1.5f, 8.75f});
    auto* o = door->AddComponent<NavMeshObstacle>();
    o->size = {1.2f, 3.0f, 1.2f};
    double carve = 0, uncarve = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        o->SetCarving(true);
        const auto t1 = Clock::now();
        o->SetCarving(false);
        const auto t2 = Clock::now();
        carve += Micros(t1 - t0);
        uncarve += Micros(t2 - t1);
    }
    if (!o->isCarved() && state.iterations() > 0) {
        o->SetCarving(true);
        if (!o->isCarved()) state.SkipWithError("the door did not carve");
    }
    state.counters["carve_us"] = benchmark::Counter(carve, benchmark::Counter::kAvgIterations);
    state.counters["uncarve_us"] = benchmark::Counter(uncarve, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CarveAndUncarveDoor)->Unit(benchmark::kMicrosecond);

// Agents wandering between random yard points; one navigation phase per iteration.
void BM_CrowdStep(benchmark::State& state) {
    World w;
    if (!w.built) return state.SkipWithError("the compound did not build");
    const int n = static_cast<int>(state.range(0));
    std::vector<NavMeshAgent*> agents;
    uint32_t seed = 7;
    auto rnd = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return -26.0f + 52.0f * static_cast<float>((seed >> 8) & 0xFFFF) / 65535.0f;
    };
    for (int i = 0; i < n; ++i) {
        GameObject* go = CreateGameObject("agent");
        go->transform().SetPosition({rnd(), 0, rnd()});
        auto* a = go->AddComponent<NavMeshAgent>();
        agents.push_back(a);
        a->SetDestination({rnd(), 0, rnd()});
    }
    // Shut doors: obstacles that do not carve but stop agents walking into them.
    for (int i = 0; i < state.range(1); ++i) {
        GameObject* go = CreateGameObject("door");
        go->transform().SetPosition({rnd(), 1.5f, rnd()});
        go->AddComponent<NavMeshObstacle>()->size = {1.2f, 3.0f, 0.1f};
    }
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) w.nav->OnNavigation(dt);
    int retargets = 0;
    double stepped = 0;
    for (auto _ : state) {
        for (NavMeshAgent* a : agents)
            // Arrived, or held against a door: off to the next point.
            if (a->isOnNavMesh() && !a->pathPending() &&
                (!(a->remainingDistance() > 0.5f) || a->velocity().Length() < 0.05f)) {
                a->SetDestination({rnd(), 0, rnd()});
                ++retargets;
            }
        const auto t0 = Clock::now();
        w.nav->OnNavigation(dt);
        stepped += Micros(Clock::now() - t0);
    }
    int walking = 0;
    for (NavMeshAgent* a : agents) walking += a->velocity().Length() > 0.1f ? 1 : 0;
    state.counters["agents"] = w.nav->crowdAgentCount();
    state.counters["walking"] = walking;
    state.counters["retargets"] = retargets;
    state.counters["per_agent_us"] = benchmark::Counter(stepped / n, benchmark::Counter::kAvgIterations);
}
// Arguments: agents, shut doors.
BENCHMARK(BM_CrowdStep)
    ->Args({1, 0})
    ->Args({10, 0})
    ->Args({50, 0})
    ->Args({100, 0})
    ->Args({2, 20})
    ->Args({50, 20})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
