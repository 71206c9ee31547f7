// NavPhysicsSceneTests.cpp -- the walkable mesh built at scene load from the physics backend's
// static colliders.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "tests/platform/navigation/NavTestWorld.h"

namespace navtest {
namespace {

// Runs physics and navigation together in a headless engine, so the mesh comes from collider
// components instead of hand-made triangles. One test loads a scene file and steps the engine
// until its agent arrives; the others place objects, write the scene's navigation settings and
// then call OnSceneLoaded. That order matters, because the mesh reflects the colliders present at
// that call. Path and nearest-point queries then show which objects took floor away.
class NavOnColliders : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineConfig{.headless = true});
        engine_->AddSystem(std::make_unique<PhysicsSystem>());
        // The engine owns the system; nav_ is a borrowed pointer that is valid until TearDown
        // resets the engine.
        nav_ = engine_->AddSystem(std::make_unique<NavigationSystem>());
        registerPhysicsComponents(ComponentRegistry::Get());
        registerNavigationComponents(ComponentRegistry::Get());
    }
    void TearDown() override { engine_.reset(); }

    // The position is the box's centre, so a floor 0.2 m thick placed at y = -0.1 has its top at
    // 0. No Rigidbody is added, which leaves the collider static unless the caller adds one.
    GameObject* Box(const char* name, Vec3 at, Vec3 size) {
        GameObject* go = CreateGameObject(name);
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->size = size;
        return go;
    }
    NavPathStatus Status(Vec3 from, Vec3 to) {
        std::vector<Vec3> corners;
        // Starting at Invalid means a query that leaves the status untouched does not read as a
        // path.
        NavPathStatus s = NavPathStatus::Invalid;
        nav_->CalculatePath(from, to, corners, &s);
        return s;
    }

    std::unique_ptr<Engine> engine_;
    NavigationSystem* nav_ = nullptr;
};

TEST_F(NavOnColliders, a_loaded_scene_walks_its_agent_round_a_collider_wall) {
    std::vector<SceneError> errors;
    const std::string file = std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/platform/navigation/nav_walled_yard.json";
    ASSERT_TRUE(engine_->scenes().LoadSceneFile(file, 0, &errors)) << (errors.empty() ? "" : errors[0].ToString());
    ASSERT_TRUE(nav_->hasMesh()) << "built from the colliders during the load";

    GameObject* guard = FindObject("Guard");
    ASSERT_TRUE(guard);
    auto* agent = guard->GetComponent<NavMeshAgent>();
    ASSERT_TRUE(agent && agent->isOnNavMesh());
    const Vec3 goal{-5, 0, 5};
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav_->CalculatePath({-5, 0, -5}, goal, corners));
    EXPECT_GT(PathLength(corners), 20.0f) << "the wall from x -10 to 6 is in the way";

    ASSERT_TRUE(agent->SetDestination(goal));
    bool arrived = false;
    // At 60 steps a second this allows 15 simulated seconds, ending early on arrival.
    for (int i = 0; i < 15 * 60 && !arrived; ++i) {
        engine_->Step(kDt);
        // Checked after every step, since an agent that cut through the wall could still end at
        // the goal.
        EXPECT_FALSE(std::fabs(guard->transform().position().z) < 0.4f && guard->transform().position().x < 6.0f)
            << "through the wall at x " << guard->transform().position().x;
        // While the path is pending a remaining distance of zero does not count as arrival.
        arrived = !agent->pathPending() && agent->remainingDistance() == 0.0f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_LT(FlatDistance(guard->transform().position(), goal), 0.3f);
}

TEST_F(NavOnColliders, only_static_solid_colliders_take_floor_away) {
    Scene& scene = engine_->scenes().NewScene("yard");
    scene.settings()["navigation"] = Json::object();
    Box("Floor", {0, -0.1f, 0}, {20, 0.2f, 20});
    struct Case {
        const char* what;
        Vec3 at;
        bool walkable;
    };
    // The objects below take their positions from these rows by index, so a row that moves must
    // take its index along.
    const Case cases[] = {
        {"a static crate", {-8, 0, 0}, false},
        {"a trigger volume", {-5, 0, 0}, true},
        {"a falling crate", {-2, 0, 0}, true},
        {"a kinematic lid", {1, 0, 0}, true},
        {"a ragdoll's limb under a kinematic body", {4, 0, 0}, true},
        {"an agent's own body", {7, 0, 0}, true},
        {"a turned, stretched kinematic board", {1, 0, 6}, true},
    };
    Box("Static crate", cases[0].at + Vec3{0, 0.5f, 0}, {1, 1, 1});
    Box("Trigger", cases[1].at + Vec3{0, 1, 0}, {1, 2, 1})->GetComponent<BoxCollider>()->isTrigger = true;
    Box("Falling crate", cases[2].at + Vec3{0, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>();
    Box("Lid", cases[3].at + Vec3{0, 0.5f, 0}, {1, 1, 1})->AddComponent<Rigidbody>()->SetKinematic(true);
    // Size and scale multiply to a board 4 m long and 0.5 m wide, turned by 35 degrees. Its
    // rotation and scale must not make a kinematic body count as static.
    GameObject* board = Box("Board", cases[6].at + Vec3{0, 0.25f, 0}, {1, 0.5f, 1});
    board->transform().SetRotation(Quat::Euler(0, 35, 0));
    board->transform().SetLocalScale({4, 1, 0.5f});
    board->AddComponent<Rigidbody>()->SetKinematic(true);
    GameObject* ragdoll = CreateGameObject("Ragdoll");
    ragdoll->transform().SetPosition(cases[4].at);
    ragdoll->AddComponent<Rigidbody>()->SetKinematic(true);
    // The limb has a collider but no Rigidbody of its own; the body sits on its parent. Looking at
    // the limb's own object alone would take it for static.
    GameObject* limb = CreateGameObject("Limb");
    limb->transform().SetParent(&ragdoll->transform());
    limb->transform().SetLocalPosition({0, 0.4f, 0});
    limb->AddComponent<SphereCollider>()->radius = 0.4f;
    GameObject* guard = CreateGameObject("Guard");
    guard->transform().SetPosition(cases[5].at);
    // This capsule has no Rigidbody either. What keeps it out of the mesh is the NavMeshAgent
    // added below; otherwise the guard would cut away the floor it stands on.
    auto* body = guard->AddComponent<CapsuleCollider>();
    body->center = {0, 1, 0};
    body->radius = 0.4f;
    guard->AddComponent<NavMeshAgent>();

    nav_->OnSceneLoaded(scene);
    ASSERT_TRUE(nav_->hasMesh());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        // The 2 m reach finds floor even beside the static crate, so the cases differ in how far
        // the answer lies from the point. The crate's half width of 0.5 m plus a 0.4 m agent
        // radius puts it about 0.9 m away.
        ASSERT_TRUE(nav_->SamplePosition(c.at, 2.0f, hit));
        if (c.walkable)
            EXPECT_LT(FlatDistance(hit.position, c.at), 0.05f);
        else
            EXPECT_GT(FlatDistance(hit.position, c.at), 0.5f);
    }
    EXPECT_TRUE(guard->GetComponent<NavMeshAgent>()->isOnNavMesh());
    engine_->Step(kDt);
    EXPECT_LT(FlatDistance(guard->transform().position(), cases[5].at), 0.05f) << "placed where it stands";
}

TEST_F(NavOnColliders, a_shut_door_leaves_its_doorway_walkable_and_an_open_one_carves_it) {
    // A door with an obstacle is the obstacle's to cut; one without (the main door) is a wall.
    for (bool hasObstacle : {true, false}) {
        SCOPED_TRACE(hasObstacle);
        Scene& scene = engine_->scenes().NewScene("rooms");
        scene.settings()["navigation"] = Json::object();
        Box("Floor", {0, -0.1f, 0}, {10, 0.2f, 20});
        // Centred at x = -2.9 and 4.2 m wide, this wall runs from -5 to -0.8. Its mirror image
        // starts at 0.8, and the door fills the 1.6 m between them exactly.
        Box("West wall", {-2.9f, 1.25f, 0}, {4.2f, 2.5f, 0.4f});
        Box("East wall", {2.9f, 1.25f, 0}, {4.2f, 2.5f, 0.4f});
        GameObject* door = Box("Door", {0, 1.25f, 0}, {1.6f, 2.5f, 0.1f});
        NavMeshObstacle* obstacle = nullptr;
        if (hasObstacle) {
            obstacle = door->AddComponent<NavMeshObstacle>();
            obstacle->size = {1.6f, 2.5f, 0.1f};
        }
        nav_->OnSceneLoaded(scene);
        ASSERT_TRUE(nav_->hasMesh());
        const Vec3 south{0, 0, -5}, north{0, 0, 5};
        if (!hasObstacle) {
            // With no obstacle the door's collider is baked in as wall, so the path stops on the
            // south side.
            EXPECT_EQ(Status(south, north), NavPathStatus::Partial);
            // The obstacle pointer is null in this pass and must not reach the calls below.
            continue;
        }
        EXPECT_EQ(Status(south, north), NavPathStatus::Complete) << "shut: the enemy walks up to it";
        // Carving shows in the very next query, with no engine step or new scene load in between,
        // and switching it off gives the floor back.
        obstacle->SetCarving(true);
        EXPECT_EQ(Status(south, north), NavPathStatus::Partial) << "open: its space is cut out";
        obstacle->SetCarving(false);
        EXPECT_EQ(Status(south, north), NavPathStatus::Complete);
    }
}

}  // namespace
}  // namespace navtest
