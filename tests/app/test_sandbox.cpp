// The sandbox scene through the program's own wiring: every backend together, headless.
#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/DevTools.h"
#include "app/Wiring.h"
#include "app/sandbox/SandboxPatrol.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

class SandboxScene : public ::testing::Test {
protected:
    void SetUp() override {
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        ASSERT_TRUE(engine_->scenes().LoadBuildList(App::dataPath() + "/scenes/build.json", &error)) << error;
        // Named by its file: the build list's first scene is the menu.
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, App::dataPath() + "/scenes/sandbox.json", 5));
    }
    void TearDown() override {
        Input::Reset();
        engine_.reset();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_->Step(1.0f / 60);
    }
    GameObject* Find(const char* path) { return FindObject(path); }
    std::unique_ptr<Engine> engine_;
};

TEST_F(SandboxScene, crates_fall_onto_the_ground_and_the_player_stands) {
    Run(3);
    for (const char* name : {"Crates/Falling Crate 0", "Crates/Falling Crate 3"}) {
        GameObject* crate = Find(name);
        ASSERT_NE(crate, nullptr) << name;
        EXPECT_NEAR(crate->transform().position().y, 0.35f, 0.15f) << name;
    }
    auto* cc = Find("Player")->GetComponent<CharacterController>();
    ASSERT_NE(cc, nullptr);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Find("Player")->transform().position().y, 0.9f, 0.2f);
}

TEST_F(SandboxScene, the_player_walks_forward_and_the_walls_hold) {
    Run(0.5f);
    Vec3 start = Find("Player")->transform().position();
    Input::SimulateKey(Key::W, true);
    Run(2);
    Vec3 moved = Find("Player")->transform().position();
    EXPECT_GT(moved.z - start.z, 5.0f);  // about 5 m/s once the axis has ramped up
    // Turned round and held against the south wall (east of the gate), the capsule stays inside.
    Input::SimulateKey(Key::W, false);
    Input::SimulateKey(Key::S, true);
    Run(8);
    EXPECT_GT(Find("Player")->transform().position().z, -29.8f);
}

TEST_F(SandboxScene, the_walker_patrols_its_route_on_the_navigation_mesh) {
    auto* agent = Find("Walker")->GetComponent<NavMeshAgent>();
    auto* patrol = Find("Walker")->GetComponent<app::SandboxPatrol>();
    ASSERT_NE(agent, nullptr);
    Run(1);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(agent->hasPath());
    Run(15);
    EXPECT_GE(patrol->pointIndex(), 1);  // 28 m to the second point at 2.5 m/s
}

TEST_F(SandboxScene, rays_pass_the_gate_trigger_unless_the_mask_names_its_layer) {
    Run(0.1f);
    // Out through the open gate: only a mask naming layer 2 sees the trigger.
    Vec3 from{0, 1.5f, -26}, south{0, 0, -1};
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(from, south, hit, 10));
    ASSERT_TRUE(Physics::Raycast(from, south, hit, 10, Physics::IgnoreRaycastLayerMask));
    EXPECT_EQ(hit.gameObject()->name, "Gate Trigger");
}

}  // namespace
