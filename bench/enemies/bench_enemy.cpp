// bench_enemy.cpp -- the guard's frame on the enemy yard: his step (speeds, door ray, chase memory,
// state chain) and his eyes (the sight test every second frame). Goal: 3 us or less a frame.
// The navigation phase that moves his agent is reported alongside (counter nav_us), not in the time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "interaction/doorControl.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "player/Player.h"

namespace {

using namespace engine;
using namespace captive;

using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;

// The yard with the day begun; the guard's two components are stepped by hand, everything else by the engine.
struct Yard {
    std::unique_ptr<Engine> engine;
    EnemyAI* enemy = nullptr;
    EnemyEye* eye = nullptr;
    NavMeshAgent* agent = nullptr;
    GameObject* player = nullptr;
    double navMs = 0;
    std::vector<double> samples;
    int frames = 0;

    Yard() {
        Log::SetLevel(LogLevel::Error);
        std::string dir = (std::filesystem::temp_directory_path() / "captive_bench_enemy").string();
        std::filesystem::create_directories(dir);
        App::SetPersistentDataPath(dir);
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        Prefs::Open(dir + "/prefs.json");
        Prefs::DeleteAll();
        Prefs::SetString("GameMode", "Classic");
        Prefs::SetString("Difficulty", "Hard");
        app::Options o;
        o.headless = true;
        engine = std::make_unique<Engine>(EngineConfig{.headless = true, .headlessFrameTime = kFrame});
        app::RegisterAllComponents(ComponentRegistry::Get());
        std::string error;
        if (!app::AddSystems(*engine, o, error)) std::abort();
        if (!engine->scenes().LoadSceneFile(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/enemy_yard.json", 1))
            std::abort();
        for (int n = 0; n < 400; ++n) engine->Step(kFrame);  // past the day title
        enemy = FindObject("Enemy")->GetComponent<EnemyAI>();
        eye = FindObject("Enemy/Eyes")->GetComponent<EnemyEye>();
        agent = enemy->GetComponent<NavMeshAgent>();
        player = FindObject("Player");
        // Only his agent in the crowd, so the navigation phase is his.
        FindObject("ScorpionArea/Scorpion")->GetComponent<NavMeshAgent>()->SetEnabled(false);
        enemy->SetEnabled(false);
        eye->SetEnabled(false);
    }
    ~Yard() { Prefs::Save(); }

    // One engine frame untimed, then his frame timed.
    double Frame() {
        engine->Step(kFrame);
        navMs += engine->phaseTimes().ms[5];
        ++frames;
        const auto t0 = Clock::now();
        enemy->Update();
        eye->Update();
        const auto t1 = Clock::now();
        const double s = std::chrono::duration<double>(t1 - t0).count();
        samples.push_back(s);
        return s;
    }
    void Report(benchmark::State& state) {
        state.counters["nav_us"] = frames ? navMs * 1000 / frames : 0;
        // On a shared machine the mean carries other programs' interruptions; the median does not.
        if (!samples.empty()) {
            std::sort(samples.begin(), samples.end());
            state.counters["median_us"] = samples[samples.size() / 2] * 1e6;
            state.counters["p90_us"] = samples[samples.size() * 9 / 10] * 1e6;
        }
    }
};

void HidePlayerAway(Yard& y) {
    // In the wardrobe, unseen: nothing stops his patrol.
    y.player->GetComponent<CharacterController>()->SetEnabled(false);
    y.player->transform().SetPosition({-14.2f, 1, 0});
    auto* body = y.player->GetComponent<Player>();
    body->hiddenFromEnemy = true;
    body->isHiding = true;
}

// Patrol over the four points, the room door included (opened, and shut again after each capture reset).
void BM_EnemyFrame_Patrol(benchmark::State& state) {
    Yard y;
    HidePlayerAway(y);
    for (auto _ : state) {
        state.SetIterationTime(y.Frame());
        if (auto* door = FindObject("RoomDoor")->GetComponent<doorControl>(); door->open && y.frames % 1200 == 0)
            door->ChangeDoorState();
    }
    y.Report(state);
}
BENCHMARK(BM_EnemyFrame_Patrol)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// A chase with the player in view and in range, kept out of his reach on a circle round the yard.
void BM_EnemyFrame_Chase(benchmark::State& state) {
    Yard y;
    y.eye->attackDistance = 0;
    float angle = 0;
    for (auto _ : state) {
        angle += 0.6f * kFrame;
        Vec3 e = y.enemy->transform().position();
        Vec3 p{9 * std::sin(angle), 1, 9 * std::cos(angle) - 3};
        if (Distance(p, e) < 3) angle += 1;  // keep ahead of him
        y.player->transform().SetPosition(p);
        state.SetIterationTime(y.Frame());
    }
    y.Report(state);
    state.counters["chasing"] = y.enemy->state == "chasing";
}
BENCHMARK(BM_EnemyFrame_Chase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// Standing at the shut room door: the door ray hits the door every frame (the wait is kept from ending).
void BM_EnemyFrame_AtDoor(benchmark::State& state) {
    Yard y;
    HidePlayerAway(y);
    y.agent->Warp({5.3f, 0, 10});
    y.enemy->transform().SetRotation(Quat::Euler({0, 90, 0}));
    y.enemy->state = "walk";
    y.agent->SetDestination({11, 0, 11});
    for (auto _ : state) {
        y.enemy->doorTimer = 2;
        state.SetIterationTime(y.Frame());
    }
    y.Report(state);
    state.counters["waiting"] = y.enemy->openingDoor;
}
BENCHMARK(BM_EnemyFrame_AtDoor)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace

BENCHMARK_MAIN();
