// bench_interaction.cpp -- one interaction step (ray, tag to job, controls, drop/hide/shoot keys)
// in the locks room with the view held still. Goal: 2 us or less per step.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "frontend/Localization.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"

namespace {

using namespace engine;

constexpr const char* kPrefsFile = "/tmp/captive_bench_interaction_prefs.json";

struct LocksRoom {
    LocksRoom() {
        Log::SetLevel(LogLevel::Error);
        Prefs::Open(kPrefsFile);
        Prefs::SetString("Language", "EN");
        Prefs::SetString("GameMode", "Classic");
        Prefs::SetString("Difficulty", "Normal");
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        engine = std::make_unique<Engine>(EngineConfig{.headless = true, .headlessFrameTime = 1.0f / 60});
        app::RegisterAllComponents(ComponentRegistry::Get());
        app::Options o;
        o.headless = true;
        std::string error;
        if (!app::AddSystems(*engine, o, error)) Fail(error);
        std::vector<SceneError> errors;
        if (!engine->scenes().LoadSceneFile(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/locks_room.json", 1,
                                            &errors))
            Fail(errors.empty() ? "scene" : errors[0].ToString());
        for (int i = 0; i < 3; ++i) engine->Step(1.0f / 60);
        hands = FindObject("Player/_Head")->GetComponent<captive::Interaction>();
    }
    ~LocksRoom() {
        engine.reset();
        captive::Localization::jsonString.clear();
        std::remove(kPrefsFile);
    }
    [[noreturn]] static void Fail(const std::string& why) {
        std::fprintf(stderr, "bench_interaction: %s\n", why.c_str());
        std::exit(1);
    }
    // Aims and runs one frame, so the controls are in their steady state for this view.
    void Aim(Vec3 at) {
        hands->transform().LookAt(at);
        engine->Step(1.0f / 60);
        engine->Step(1.0f / 60);
    }
    void Aim(const char* path) { Aim(FindObject(path, true)->transform().position()); }

    std::unique_ptr<Engine> engine;
    captive::Interaction* hands = nullptr;
};

void Run(benchmark::State& state, LocksRoom& room, const char* expectJob) {
    for (auto _ : state) {
        room.hands->Update();
        benchmark::DoNotOptimize(room.hands->hit.distance);
    }
    if (expectJob && room.hands->Job != expectJob) state.SkipWithError(("expected job " + std::string(expectJob)).c_str());
}

// An item in view with its name up: the common case while walking up to something.
void BM_InteractionStep_Item(benchmark::State& state) {
    LocksRoom room;
    room.Aim("Pickables/Key");
    const uint64_t lookups = room.hands->itemNameLookups();
    Run(state, room, "Pick");
    if (room.hands->itemNameLookups() != lookups) state.SkipWithError("the item name was looked up again");
}
BENCHMARK(BM_InteractionStep_Item)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// An item in the right hand (the drop control runs) while a lock is in view.
void BM_InteractionStep_LockWithItemHeld(benchmark::State& state) {
    LocksRoom room;
    room.hands->PickItem(FindObject("Pickables/Axe"));
    room.Aim("Locks/BasicLock");
    Run(state, room, "Locked");
}
BENCHMARK(BM_InteractionStep_LockWithItemHeld)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// A keypad key: the read-out texts are formatted every step.
void BM_InteractionStep_KeypadKey(benchmark::State& state) {
    LocksRoom room;
    FindObject("KeypadLock")->GetComponent<BoxCollider>()->SetEnabled(false);
    room.Aim("Keypad/Key4");
    Run(state, room, "KeypadBtn");
}
BENCHMARK(BM_InteractionStep_KeypadKey)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

// Nothing within reach.
void BM_InteractionStep_Sky(benchmark::State& state) {
    LocksRoom room;
    room.Aim(room.hands->transform().position() + Vec3{0, 10, 0.01f});
    Run(state, room, nullptr);
}
BENCHMARK(BM_InteractionStep_Sky)->Unit(benchmark::kMicrosecond)->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
