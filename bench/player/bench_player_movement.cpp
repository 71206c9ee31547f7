// bench_player_movement.cpp -- one frame of the movement controller: its per-frame step (look,
// jump latch, landing, stamina) and its physics step (input, animator, gravity, head bob).
// Goal: 2 us or less for both together, without the capsule's own Move (bench_physics has it);
// the frame with the Move is measured alongside.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIImage.h"
#include "player/FirstPersonController.h"
#include "player/StaminaController.h"

namespace {

using namespace engine;
using namespace captive;

constexpr float kFrame = 1.0f / 60.0f;
constexpr const char* kPrefsFile = "/tmp/captive_bench_player_prefs.json";

struct PlayerOnFloor {
    PlayerOnFloor() {
        Log::SetLevel(LogLevel::Error);
        Prefs::Open(kPrefsFile);
        engine = std::make_unique<Engine>(EngineConfig{.headless = true, .headlessFrameTime = kFrame});
        engine->AddSystem(std::make_unique<InputSystem>(false));
        engine->AddSystem(std::make_unique<PhysicsSystem>());
        engine->scenes().NewScene("bench");
        GameObject* floor = CreateGameObject("Floor");
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {400, 1, 400};
        auto* enemy = CreateGameObject("Enemy")->AddComponent<EnemyAI>();
        auto* scorpion = CreateGameObject("Scorpion")->AddComponent<scorpionAI>();
        auto* stamina = CreateGameObject("Switch")->AddComponent<StaminaController>();

        body = CreateGameObject("Player");
        body->transform().SetPosition({0, 0.95f, 0});
        capsule = body->AddComponent<CharacterController>();
        capsule->height = 1.8f;
        capsule->radius = 0.4f;
        auto* anim = body->AddComponent<Animator>();
        AnimatorController& c = anim->controllerData;
        c.parameters = {{"Running", AnimParamType::Bool, 0},
                        {"Walking", AnimParamType::Bool, 0},
                        {"Exausted", AnimParamType::Trigger, 0}};
        AnimatorState idle;
        idle.name = "Idle";
        c.states = {idle};
        c.Prepare();
        GameObject* head = CreateGameObject("Head", &body->transform());
        head->transform().SetLocalPosition({0, 0.8f, 0});
        head->AddComponent<Camera>();

        fpc = body->AddComponent<FirstPersonController>();
        fpc->useKeyboard = false;
        fpc->enemy = enemy;
        fpc->scorpion = scorpion;
        fpc->mouseLook.lockCursor = false;
        fpc->m_StaminaController = stamina;
        fpc->m_StaminaMeter = CreateGameObject("Bar")->AddComponent<UIImage>();
        for (int i = 0; i < 30; ++i) engine->Step(kFrame);
    }
    ~PlayerOnFloor() {
        engine.reset();
        Prefs::Save();  // clean, so nothing is written again at exit
        std::remove(kPrefsFile);
    }
    // Alternates a walk and a run, looks a little, drains and refills.
    void Frame(int i) {
        fpc->RunAxis = (i & 1) ? Vec2{0.2f, 0.9f} : Vec2{0, 0.6f};
        fpc->mouseLook.lookAxis = {0.5f, 0.1f};
        fpc->m_StaminaLeft = 0.5f;
        fpc->Update();
        fpc->FixedUpdate();
    }
    std::unique_ptr<Engine> engine;
    GameObject* body = nullptr;
    CharacterController* capsule = nullptr;
    FirstPersonController* fpc = nullptr;
};

void BM_ControllerFrame(benchmark::State& state) {
    PlayerOnFloor w;
    w.capsule->SetEnabled(false);  // the controller's own work, not the capsule sweep
    int i = 0;
    for (auto _ : state) w.Frame(i++);
    benchmark::DoNotOptimize(w.fpc->m_MoveDir);
}
BENCHMARK(BM_ControllerFrame);

void BM_ControllerFrameWithCapsuleMove(benchmark::State& state) {
    PlayerOnFloor w;
    int i = 0;
    for (auto _ : state) {
        w.Frame(i++);
        if ((i & 1023) == 0) w.body->transform().SetPosition({0, 0.95f, 0});  // stay on the floor
    }
    benchmark::DoNotOptimize(w.fpc->m_MoveDir);
}
BENCHMARK(BM_ControllerFrameWithCapsuleMove);

}  // namespace

BENCHMARK_MAIN();
