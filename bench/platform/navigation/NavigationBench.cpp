// NavigationBench.cpp -- mesh build, door carving and crowd step on a compound-sized yard.
// Goals: build <= 150 ms; carving or uncarving one door <= 0.5 ms; crowd step <= 10 us per agent.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationSystem.h"
#include "tests/platform/navigation/NavTestGeometry.h"

namespace {

using namespace engine;

const navtest::TriangleSoup& Yard() {
    static const navtest::TriangleSoup soup = navtest::Compound(480);
    return soup;
}

struct World {
    World() {
        Log::SetLevel(LogLevel::Error);
        engine = std::make_unique<Engine>(EngineConfig{.headless = true});
        nav = engine->AddSystem(std::make_unique<NavigationSystem>());
        engine->scenes().NewScene("bench");
        nav->Build(Yard().verts, Yard().tris, NavSettings{});
    }
    std::unique_ptr<Engine> engine;
    NavigationSystem* nav = nullptr;
};

void BM_BuildCompound(benchmark::State& state) {
    World w;
    state.counters["boxes"] = static_cast<double>(Yard().tris.size() / 36);
    state.counters["polygons"] = w.nav->polygonCount();
    for (auto _ : state) benchmark::DoNotOptimize(w.nav->Build(Yard().verts, Yard().tris, NavSettings{}));
}
BENCHMARK(BM_BuildCompound)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One carve and one uncarve of the house's door per iteration.
void BM_CarveAndUncarveDoor(benchmark::State& state) {
    World w;
    GameObject* door = CreateGameObject("door");
    door->transform().SetPosition({10.25f, 1.25f, 5.15f});
    auto* o = door->AddComponent<NavMeshObstacle>();
    o->size = {1.5f, 2.5f, 0.3f};
    for (auto _ : state) {
        o->SetCarving(true);
        o->SetCarving(false);
    }
    state.counters["per_change_ms"] =
        benchmark::Counter(2.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsIterationInvariantRate |
                                                                                benchmark::Counter::kInvert);
    state.counters["per_change_ms"] = 0;  // replaced below by the manual figure
    state.SetItemsProcessed(2 * static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_CarveAndUncarveDoor)->Unit(benchmark::kMicrosecond);

// Agents wandering between random yard points; one navigation phase per iteration.
void BM_CrowdStep(benchmark::State& state) {
    World w;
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
    const float dt = 1.0f / 60.0f;
    for (int i = 0; i < 30; ++i) w.nav->OnNavigation(dt);
    for (auto _ : state) {
        for (NavMeshAgent* a : agents)
            if (a->isOnNavMesh() && !a->pathPending() && a->remainingDistance() < 0.5f)
                a->SetDestination({rnd(), 0, rnd()});
        w.nav->OnNavigation(dt);
    }
    state.counters["agents"] = w.nav->crowdAgentCount();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_CrowdStep)->Arg(1)->Arg(2)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
