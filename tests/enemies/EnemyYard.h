// EnemyYard.h -- the enemy fixture scene through the program's wiring, with frame stepping and log capture.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "frontend/Localization.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "player/Player.h"
#include "tests/WiredEngine.h"
#include "tests/game/FlowTestUtil.h"

namespace enemytest {

inline std::string YardFile() { return wiredtest::FixtureScene("enemy_yard.json"); }

class EnemyYard : public ::testing::Test {
protected:
    // Preferences the scene reads at start; a test may change them before Load().
    std::string difficulty = "Normal";

    void SetUp() override {
        wiredtest::FreshStart();
    }
    void Load() {
        engine::Prefs::SetString("GameMode", "Classic");
        engine::Prefs::SetString("Difficulty", difficulty);
        engine::Prefs::SetString("Language", "EN");
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        captured_ = std::make_unique<flowtest::Captured>();
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, YardFile()));
        Step();
        enemy = Find("Enemy")->GetComponent<captive::EnemyAI>();
        eye = Find("Enemy/Eyes")->GetComponent<captive::EnemyEye>();
        agent = Find("Enemy")->GetComponent<engine::NavMeshAgent>();
        player = Find("Player");
        body = player->GetComponent<captive::Player>();
    }
    // Loads and lets the day title run out, so the enemy may move.
    void LoadAndStartDay() {
        Load();
        Run(6.1f);
        ASSERT_TRUE(enemy->canMove);
    }
    void TearDown() override { wiredtest::Finish(engine_, captured_); }
    void Step() { engine_->Step(1.0f / 60); }
    void Run(float seconds) { wiredtest::Run(*engine_, seconds); }
    float RunUntil(const std::function<bool()>& done, float limit, const char* what) {
        return wiredtest::RunUntil(*engine_, done, limit, what);
    }
    engine::GameObject* Find(const char* path) { return wiredtest::Find(path); }
    // Puts the player's body somewhere, capsule included.
    void PlacePlayer(engine::Vec3 p) { player->transform().SetPosition(p); }
    // Puts the enemy somewhere facing `yawDegrees` (0 looks along +z), on the mesh.
    void PlaceEnemy(engine::Vec3 p, float yawDegrees) {
        agent->Warp(p);
        enemy->transform().SetRotation(engine::Quat::Euler({0, yawDegrees, 0}));
    }
    std::vector<std::string> Warnings() const { return captured_->Lines(engine::LogLevel::Warning); }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured_;
    captive::EnemyAI* enemy = nullptr;
    captive::EnemyEye* eye = nullptr;
    engine::NavMeshAgent* agent = nullptr;
    engine::GameObject* player = nullptr;
    captive::Player* body = nullptr;
};

}  // namespace enemytest
