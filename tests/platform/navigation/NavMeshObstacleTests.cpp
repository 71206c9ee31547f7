// NavMeshObstacleTests.cpp -- carving a doorway shut and open, moving and turned obstacles, scene files.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/navigation/NavigationComponents.h"
#include "tests/platform/navigation/NavTestWorld.h"

namespace navtest {
namespace {

class Doorway : public NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        BuildMesh(TwoRoomsWithDoorway());
    }
    // A box filling the doorway's opening, like a shut door leaf.
    NavMeshObstacle* DoorObstacle(Vec3 at = {0, 1.25f, 0}) {
        GameObject* go = CreateGameObject("door");
        go->transform().SetPosition(at);
        auto* o = go->AddComponent<NavMeshObstacle>();
        o->size = {1.6f, 2.5f, 0.4f};
        return o;
    }
    NavPathStatus PathStatus(Vec3 from = {0, 0, -5}, Vec3 to = {0, 0, 5}) {
        std::vector<Vec3> corners;
        NavPathStatus s = NavPathStatus::Invalid;
        nav_->CalculatePath(from, to, corners, &s);
        return s;
    }
};

TEST_F(Doorway, carving_blocks_the_doorway_and_uncarving_opens_it) {
    NavMeshObstacle* door = DoorObstacle();
    EXPECT_FALSE(door->isCarved()) << "not carving by default";
    ASSERT_EQ(PathStatus(), NavPathStatus::Complete);

    door->SetCarving(true);
    EXPECT_TRUE(door->isCarved());
    EXPECT_EQ(PathStatus(), NavPathStatus::Partial) << "carving takes effect at once";

    NavMeshAgent* agent = Spawn({0, 0, -5});
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->SetDestination(goal));
    StepFor(6.0f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
    EXPECT_LT(agent->transform().position().z, -0.2f) << "the agent waits on its side";
    EXPECT_EQ(agent->remainingDistance(), 0.0f) << "at the end of its partial path";

    door->SetCarving(false);
    EXPECT_FALSE(door->isCarved());
    EXPECT_EQ(PathStatus(), NavPathStatus::Complete);
    // The waiting agent replans by itself once the mesh changed near its corridor's end.
    EXPECT_TRUE(StepUntil([&] { return agent->pathStatus() == NavPathStatus::Complete; }, 3.0f));
}

// The game's door: shut, its obstacle does not carve, so paths lead through the doorway and an
// agent walks up to the leaf and stands against it; swung open, it carves the leaf's new place.
TEST_F(Doorway, a_shut_door_stops_an_agent_at_its_leaf_and_an_open_one_lets_it_through) {
    NavMeshObstacle* door = DoorObstacle();
    NavMeshAgent* agent = Spawn({0, 0, -5});
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->SetDestination(goal));
    StepFor(5.0f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    const Vec3 held = agent->transform().position();
    EXPECT_LT(held.z, -0.2f - agent->radius + 0.05f) << "not into the leaf";
    EXPECT_GT(held.z, -1.0f) << "right up to it";
    EXPECT_LT(agent->velocity().Length(), 0.3f);
    EXPECT_GT(agent->remainingDistance(), 0.5f);

    door->transform().SetPosition({-1.8f, 1.25f, -0.9f});  // swung back against the wall
    door->transform().SetEulerAngles({0, 90, 0});
    door->SetCarving(true);
    EXPECT_TRUE(StepUntil([&] { return FlatDistance(agent->transform().position(), goal) < 0.3f; }, 8.0f));
}

// The box is read again when only its fields change (the transform stays where it was).
TEST_F(Doorway, a_standing_obstacle_lifted_by_its_centre_field_lets_the_agent_through) {
    NavMeshObstacle* door = DoorObstacle();
    NavMeshAgent* agent = Spawn({0, 0, -5});
    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->SetDestination(goal));
    StepFor(5.0f);
    ASSERT_LT(agent->transform().position().z, -0.2f) << "held at the leaf";
    door->center = {0, 5, 0};  // above the agent's head
    EXPECT_TRUE(StepUntil([&] { return FlatDistance(agent->transform().position(), goal) < 0.3f; }, 8.0f));
}

TEST_F(Doorway, a_walking_agent_replans_when_the_doorway_is_carved_in_front_of_it) {
    NavMeshAgent* agent = Spawn({0, 0, -8});
    ASSERT_TRUE(agent->SetDestination({0, 0, 8}));
    StepFor(0.5f);
    ASSERT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    NavMeshObstacle* door = DoorObstacle();
    door->SetCarving(true);
    StepFor(6.0f);
    EXPECT_LT(agent->transform().position().z, -0.2f);
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Partial);
}

TEST_F(Doorway, disabling_a_carving_obstacle_uncarves_it) {
    NavMeshObstacle* door = DoorObstacle();
    door->SetCarving(true);
    ASSERT_EQ(PathStatus(), NavPathStatus::Partial);
    door->SetEnabled(false);
    EXPECT_EQ(PathStatus(), NavPathStatus::Complete);
    door->SetEnabled(true);
    EXPECT_EQ(PathStatus(), NavPathStatus::Partial) << "it carves again when enabled";
    Destroy(&door->gameObject());
    engine_->Step(kDt);
    EXPECT_EQ(PathStatus(), NavPathStatus::Complete);
}

TEST_F(Doorway, a_moved_obstacle_recarves_once_stationary_or_at_once) {
    for (bool onlyStationary : {true, false}) {
        SCOPED_TRACE(onlyStationary);
        NavMeshObstacle* door = DoorObstacle();
        door->carveOnlyStationary = onlyStationary;
        door->carvingTimeToStationary = 0.5f;
        door->SetCarving(true);
        ASSERT_EQ(PathStatus(), NavPathStatus::Partial);

        door->transform().SetPosition({3, 1.25f, -5});  // moved clear of the doorway
        engine_->Step(kDt);
        EXPECT_EQ(PathStatus(), onlyStationary ? NavPathStatus::Partial : NavPathStatus::Complete);
        StepFor(0.3f);
        EXPECT_EQ(PathStatus(), onlyStationary ? NavPathStatus::Partial : NavPathStatus::Complete);
        StepFor(0.4f);
        EXPECT_EQ(PathStatus(), NavPathStatus::Complete);
        // The carve followed it: a path across its new place goes round it.
        std::vector<Vec3> corners;
        ASSERT_TRUE(nav_->CalculatePath({3, 0, -8}, {3, 0, -2}, corners));
        EXPECT_GT(corners.size(), 2u);
        Destroy(&door->gameObject());
        engine_->Step(kDt);
    }
}

TEST_F(Doorway, a_turned_obstacle_carves_its_turned_footprint) {
    // A 3 m long, thin leaf in the south room turned 45 degrees: its long axis runs from
    // south-west to north-east, so one diagonal is cut out and the mirrored one is not.
    NavMeshObstacle* leaf = DoorObstacle({0, 1.25f, -5});
    leaf->size = {0.1f, 2.5f, 3.0f};
    leaf->transform().SetEulerAngles({0, 45, 0});
    leaf->SetCarving(true);
    NavMeshHit onAxis, mirrored;
    ASSERT_TRUE(nav_->SamplePosition({1.0f, 0, -4.0f}, 2.0f, onAxis));
    ASSERT_TRUE(nav_->SamplePosition({-1.0f, 0, -4.0f}, 2.0f, mirrored));
    EXPECT_GT(FlatDistance(onAxis.position, {1.0f, 0, -4.0f}), 0.3f) << "on the leaf's axis: cut out";
    EXPECT_LT(FlatDistance(mirrored.position, {-1.0f, 0, -4.0f}), 0.05f) << "mirrored off it: walkable";
    Destroy(&leaf->gameObject());
    engine_->Step(kDt);

    // A door leaf shut across the opening (its long side along x) blocks it, and still does
    // while it has swung 30 degrees.
    NavMeshObstacle* shut = DoorObstacle({0, 1.25f, 0});
    shut->size = {0.1f, 2.5f, 1.6f};
    shut->carveOnlyStationary = false;
    shut->transform().SetEulerAngles({0, 90, 0});
    shut->SetCarving(true);
    EXPECT_EQ(PathStatus(), NavPathStatus::Partial);
    shut->transform().SetEulerAngles({0, 60, 0});
    engine_->Step(kDt);
    EXPECT_EQ(PathStatus(), NavPathStatus::Partial);
    // Swung fully open against the wall beside the opening, it frees the way.
    shut->transform().SetPosition({-1.8f, 1.25f, -0.3f});
    shut->transform().SetEulerAngles({0, 90, 0});
    engine_->Step(kDt);
    EXPECT_EQ(PathStatus(), NavPathStatus::Complete);
}

TEST_F(Doorway, an_empty_or_non_finite_box_warns_once_and_carves_nothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Vec3 size : {Vec3{0, 0, 0}, Vec3{1.6f, 0, 0.4f}, Vec3{nan, 2.5f, 0.4f}}) {
        NavMeshObstacle* door = DoorObstacle();
        door->size = size;
        const size_t before = Warnings();
        door->SetCarving(true);
        StepFor(0.2f);
        EXPECT_EQ(Warnings(), before + 1);
        EXPECT_FALSE(door->isCarved());
        EXPECT_EQ(PathStatus(), NavPathStatus::Complete);
        // Given a real box it carves.
        door->size = {1.6f, 2.5f, 0.4f};
        engine_->Step(kDt);
        EXPECT_TRUE(door->isCarved());
        EXPECT_EQ(PathStatus(), NavPathStatus::Partial);
        Destroy(&door->gameObject());
        engine_->Step(kDt);
    }
}

TEST_F(NavWorld, a_scene_file_brings_agents_and_carving_obstacles_to_its_mesh) {
    registerNavigationComponents(ComponentRegistry::Get());
    const TriangleSoup rooms = TwoRoomsWithDoorway();
    nav_->SetGeometrySource([&](std::vector<Vec3>& v, std::vector<int>& t, uint32_t) {
        v = rooms.verts;
        t = rooms.tris;
    });
    std::vector<SceneError> errors;
    const std::string file = std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/nav_doorway.json";
    ASSERT_TRUE(engine_->scenes().LoadSceneFile(file, 0, &errors))
        << (errors.empty() ? "" : errors[0].ToString());
    ASSERT_TRUE(nav_->hasMesh());
    EXPECT_EQ(nav_->settings().tileSize, 32);

    GameObject* guard = FindObject("Guard");
    GameObject* doorObject = FindObject("Door");
    ASSERT_TRUE(guard && doorObject);
    auto* agent = guard->GetComponent<NavMeshAgent>();
    auto* door = doorObject->GetComponent<NavMeshObstacle>();
    ASSERT_TRUE(agent && door);
    EXPECT_FLOAT_EQ(agent->speed, 2.0f);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.5f);
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_TRUE(door->isCarved());

    const Vec3 goal{0, 0, 5};
    ASSERT_TRUE(agent->SetDestination(goal));
    StepFor(5.0f);
    EXPECT_LT(agent->transform().position().z, -0.2f);
    // Swung open: carving still on, the cut follows the leaf once it stands still.
    door->transform().SetPosition({-1.8f, 1.25f, -0.9f});
    door->transform().SetEulerAngles({0, 90, 0});
    StepFor(10.0f);
    EXPECT_NEAR(FlatDistance(agent->transform().position(), goal), 0.5f, 0.3f);
    EXPECT_LE(agent->velocity().Length(), 2.05f);
}

}  // namespace
}  // namespace navtest
