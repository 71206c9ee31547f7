// bench_core.cpp -- engine overhead: Update dispatch, an empty frame, scene loading, sequences.
#include <benchmark/benchmark.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneLoader.h"

using namespace engine;

namespace {

// Puts engine costs beside a bare baseline: 10000 objects run the same addition through a plain
// virtual call and through a component's Update, so the gap between the two is the engine's
// overhead. The other benchmarks time a step with no objects added, the parsing and building of a
// generated scene, and steps that resume 1000 waiting coroutines. Objects and input text are
// prepared before the timed loops.
class Spinner : public Component {
    ENGINE_COMPONENT(Spinner)
public:
    float angle = 0, speed = 1;
    // The loading benchmark's scene text sets speed through this key; angle is running state and
    // is not exposed.
    void reflect(Reflector& r) override { r.Field("speed", speed); }
    void Update() override { angle += speed; }
};

// The physical floor: the same work through a plain loop of virtual calls.
struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void Update() = 0;
};
struct PlainSpinner : PlainBase {
    float angle = 0, speed = 1;
    void Update() override { angle += speed; }
};

constexpr int kComponents = 10000;

void BM_PlainVirtualLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objs;
    for (int i = 0; i < kComponents; ++i) objs.push_back(std::make_unique<PlainSpinner>());
    for (auto _ : state) {
        for (auto& o : objs) o->Update();
        // Makes the compiler treat the written angles as observed, so it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrame10kUpdates(benchmark::State& state) {
    Log::SetStderr(false);
    Engine engine;
    for (int i = 0; i < kComponents; ++i) CreateGameObject("s")->AddComponent<Spinner>();
    // One untimed step keeps first-frame work out of the measurement.
    engine.Step(1 / 60.f);
    for (auto _ : state) engine.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_EngineFrame10kUpdates);

void BM_EmptyFrame(benchmark::State& state) {
    Engine engine;
    engine.scenes().NewScene();
    for (auto _ : state) engine.Step(1 / 60.f);
}
BENCHMARK(BM_EmptyFrame);

void BM_LoadScene5000Objects(benchmark::State& state) {
    Log::SetStderr(false);
    // Registered before any Build, as the scene text names the component only by its type string.
    ComponentRegistry::Get().Add<Spinner>();
    Json doc = {{"objects", Json::array()}};
    for (int i = 0; i < 5000; ++i)
        doc["objects"].push_back({{"name", "O" + std::to_string(i)},
                                  {"position", {i * 0.1, 0, 0}},
                                  {"components", Json::array({{{"type", "Spinner"}, {"speed", 2}}})}});
    // Serialised once here; each iteration parses the text again, so parsing is timed and dump is
    // not.
    std::string text = doc.dump();
    Engine engine;
    for (auto _ : state) {
        std::vector<SceneError> errors;
        auto parsed = ParseJson(text);
        // A new scene for each iteration; its destruction at the end of the body is timed too.
        Scene scene("bench", -1);
        SceneLoader loader("");
        if (!loader.Build(*parsed, "bench.json", scene, errors)) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(scene.objects().size());
    }
}
BENCHMARK(BM_LoadScene5000Objects)->Unit(benchmark::kMillisecond);

class Waiter : public Component {
    ENGINE_COMPONENT(Waiter)
public:
    Sequence Loop() {
        // Never finishes, so every sequence is waiting again when the next step comes.
        for (;;) co_await NextFrame();
    }
};

void BM_SequenceAwaitResume(benchmark::State& state) {
    Engine engine;
    constexpr int kSeqs = 1000;
    for (int i = 0; i < kSeqs; ++i) {
        auto* w = CreateGameObject("w")->AddComponent<Waiter>();
        w->StartCoroutine(w->Loop());
    }
    for (auto _ : state) engine.Step(1 / 60.f);
    state.SetItemsProcessed(state.iterations() * kSeqs);
}
BENCHMARK(BM_SequenceAwaitResume);

}  // namespace

BENCHMARK_MAIN();
