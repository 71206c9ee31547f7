// PlayerWorld.h -- a headless floor with the player's body (capsule, animator, movement controller,
// camera), the stamina switch and bar, an enemy and a scorpion, built in code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "platform/anim/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIImage.h"
#include "player/FirstPersonController.h"
#include "player/StaminaController.h"

namespace playertest {

using namespace engine;
using namespace captive;

// One simulated frame, used both as the engine's headless frame time and as the argument of each
// step, so seconds convert to frames the same way everywhere. Tolerances in the tests are written
// as multiples of it.
constexpr float kFrame = 1.0f / 60.0f;

// Yaw of a transform in degrees, -180..180.
inline float Yaw(const Transform& t) {
    // Angles above 180 are folded down so that small turns either side of zero compare directly:
    // 350 becomes -10, while exactly 180 stays 180.
    float y = t.localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

inline AnimatorState MakeState(const char* name) {
    AnimatorState s;
    s.name = name;
    return s;
}

// The player's animator parameters, with one state so the controller is used.
inline void GivePlayerController(Animator& a) {
    // The names must match the strings the tests read and write, including the spelling
    // "Exausted". Prepare comes last, once both the parameters and the state are filled in.
    a.controllerData.parameters = {{"Running", AnimParamType::Bool, 0},
                                   {"Walking", AnimParamType::Bool, 0},
                                   {"Exausted", AnimParamType::Trigger, 0}};
    a.controllerData.states = {MakeState("Idle")};
    a.controllerData.Prepare();
}

// Each test gets its own engine, scene and preference store. The raw pointers refer to objects
// living in the engine's scene and own nothing, so they must not be used once TearDown has reset
// engine_. Tests drive the controller by writing its fields and then stepping frames, which keeps
// them independent of real time.
class PlayerWorld : public ::testing::Test {
protected:
    // The order matters: the store is opened and emptied before any component exists, since the
    // stamina switch takes its state from it, and the scene must exist before BuildWorld creates
    // objects in it. Input and the time scale are static, so they are reset here rather than
    // trusted from the test before.
    void SetUp() override {
        // A parameterised test's name holds a '/', which would leave its parent folder behind.
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '_');
        prefsDir_ = std::filesystem::temp_directory_path() /
                    ("captive_player_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + name);
        std::filesystem::create_directories(prefsDir_);
        Prefs::Open((prefsDir_ / "prefs.json").string());
        // The folder's path can repeat between runs, so values left by an earlier one are dropped.
        Prefs::DeleteAll();
        Input::Reset();
        Time::SetTimeScale(1);
        engine_ = std::make_unique<Engine>(EngineConfig{.headless = true, .headlessFrameTime = kFrame});
        engine_->AddSystem(std::make_unique<InputSystem>(false));
        engine_->AddSystem(std::make_unique<PhysicsSystem>());
        engine_->scenes().NewScene("player");
        // Called from SetUp and not from a constructor, so the override of a derived fixture is
        // the one that runs.
        BuildWorld();
    }
    // The engine goes first, while the store is still open, and the store is saved before its
    // folder is removed. Failure to remove the folder lands in ec and does not fail the test.
    void TearDown() override {
        Input::Reset();
        engine_.reset();
        Time::SetTimeScale(1);
        Prefs::Save();  // nothing left to flush into the removed folder
        std::error_code ec;
        std::filesystem::remove_all(prefsDir_, ec);
    }

    // Hook for fixtures that add to the world before the first frame.
    virtual void BuildWorld() {
        GameObject* floor = CreateGameObject("Floor");
        // The box is 1 high and centred at -0.5, so the walking surface is at y = 0.
        floor->transform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {200, 1, 200};

        enemy = CreateGameObject("Enemy")->AddComponent<EnemyAI>();
        enemy->transform().SetPosition({50, 0, 50});
        scorpion = CreateGameObject("Scorpion")->AddComponent<scorpionAI>();
        scorpion->transform().SetPosition({-50, 0, 50});

        GameObject* menu = CreateGameObject("StaminaSwitch");
        stamina = menu->AddComponent<StaminaController>();
        switchOn = CreateGameObject("On", &menu->transform())->AddComponent<UIImage>();
        switchOff = CreateGameObject("Off", &menu->transform())->AddComponent<UIImage>();
        // A colour that is not grey or white lets a test see that toggling changes the alpha
        // alone.
        switchOff->SetColor({0.2f, 0.4f, 0.6f, 1});
        stamina->staminaMeter01 = switchOn;
        stamina->staminaMeter02 = switchOff;
        bar = CreateGameObject("StaminaBar")->AddComponent<UIImage>();
        icon = CreateGameObject("StaminaIcon");
        warning = CreateGameObject("StaminaWarning");
        warning->SetActive(false);

        body = CreateGameObject("Player");
        // Half the capsule's height is 0.9, so a capsule centred on the body starts 0.05 above the
        // floor.
        body->transform().SetPosition({0, 0.95f, 0});
        capsule = body->AddComponent<CharacterController>();
        capsule->height = 1.8f;
        capsule->radius = 0.4f;
        animator = body->AddComponent<Animator>();
        GivePlayerController(*animator);
        head = CreateGameObject("Head", &body->transform());
        // 0.8 is the camera's rest height, which the landing and head bob checks compare against.
        head->transform().SetLocalPosition({0, 0.8f, 0});
        head->tag = "MainCamera";
        head->AddComponent<Camera>();

        fpc = body->AddComponent<FirstPersonController>();
        // With the keyboard off, the tests supply RunAxis and lookAxis themselves. The three
        // speeds differ so that a result shows which one was chosen; the expected values in the
        // tests repeat them as literals.
        fpc->useKeyboard = false;
        fpc->forwardSpeed = 4;
        fpc->backwardSpeed = 2;
        fpc->sideSpeed = 3;
        fpc->enemy = enemy;
        fpc->scorpion = scorpion;
        fpc->mouseLook.lockCursor = false;
        fpc->m_StaminaMeter = bar;
        fpc->m_StaminaController = stamina;
        fpc->staminaIcon = icon;
        fpc->staminaWarning = warning;
    }

    void Step() { engine_->Step(kFrame); }
    // Rounds to the nearest frame count, so 0.1 s is 6 frames even if the division lands just
    // below 6.
    void Run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) Step();
    }
    // Frames until `done` holds (at most `limit` seconds); returns the seconds taken, or -1.
    template <class F>
    float RunUntil(F done, float limit) {
        // The condition is checked after each step, never before the first, so the shortest result
        // is one frame. A condition that returns false throughout turns this into a sampler over
        // the whole limit.
        for (int i = 1, n = static_cast<int>(std::lround(limit / kFrame)); i <= n; ++i) {
            Step();
            if (done()) return static_cast<float>(i) * kFrame;
        }
        return -1;
    }
    Vec3 Flat(Vec3 v) const { return {v.x, 0, v.z}; }

    std::filesystem::path prefsDir_;
    std::unique_ptr<Engine> engine_;
    EnemyAI* enemy = nullptr;
    scorpionAI* scorpion = nullptr;
    StaminaController* stamina = nullptr;
    UIImage* switchOn = nullptr;
    UIImage* switchOff = nullptr;
    UIImage* bar = nullptr;
    GameObject* icon = nullptr;
    GameObject* warning = nullptr;
    GameObject* body = nullptr;
    GameObject* head = nullptr;
    CharacterController* capsule = nullptr;
    Animator* animator = nullptr;
    FirstPersonController* fpc = nullptr;
};

}  // namespace playertest
