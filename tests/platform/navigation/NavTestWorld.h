// NavTestWorld.h -- a headless engine with the navigation system and helpers to step it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavigationSystem.h"
#include "tests/platform/navigation/NavTestGeometry.h"

namespace navtest {

using namespace engine;

// Adds up the legs between neighbouring corners. Starting at index 1 makes an empty or one-corner
// path 0 m long.
inline float PathLength(const std::vector<Vec3>& corners) {
    float d = 0;
    for (size_t i = 1; i < corners.size(); ++i) d += Distance(corners[i - 1], corners[i]);
    return d;
}

inline float FlatDistance(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

class NavWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineConfig{.headless = true});
        nav_ = engine_->AddSystem(std::make_unique<NavigationSystem>());
        engine_->scenes().NewScene("nav");
    }
    void TearDown() override { engine_.reset(); }

    // A failed assertion here returns from this helper only; the calling test carries on unless it
    // checks for the failure.
    void BuildMesh(const TriangleSoup& s, const NavSettings& settings = {}) {
        ASSERT_TRUE(nav_->Build(s.verts, s.tris, settings));
    }
    NavMeshAgent* Spawn(Vec3 at, const char* name = "agent") {
        GameObject* go = CreateGameObject(name);
        go->transform().SetPosition(at);
        return go->AddComponent<NavMeshAgent>();
    }
    // The added half rounds to the nearest whole step, so a quotient just under 60 for one second
    // still gives 60 steps.
    void StepFor(float seconds) {
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) engine_->Step(kDt);
    }
    // Steps until `done` holds or `seconds` pass; true when it held.
    template <class F> bool StepUntil(F done, float seconds) {
        // The condition is tested after each step, never before the first, so one that already
        // holds still costs a step. A time shorter than one step returns false without stepping.
        for (int i = 0, n = static_cast<int>(seconds / kDt); i < n; ++i) {
            engine_->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    static size_t Warnings() { return Log::Count(LogLevel::Warning); }

    std::unique_ptr<Engine> engine_;
    // Owned by engine_, so it is valid only until TearDown resets the engine.
    NavigationSystem* nav_ = nullptr;
};

}  // namespace navtest
