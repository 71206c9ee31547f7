// NavMeshAgentTests.cpp -- agents walking, stopping, warping, disabled and given bad destinations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/DebugDraw.h"
#include "tests/platform/navigation/NavTestWorld.h"

namespace navtest {
namespace {

// Walks agents over a mesh built from a floor with a wall across it, and compares where their
// transforms end up with the path state they report. The mesh is built in SetUp; a test then
// spawns an agent, gives it a destination and steps the engine, because SetDestination only files
// a request and the path appears in a later step. Refused requests show as a false result and a
// higher warning count. One test uses the plain NavWorld instead, so that its agent exists before
// any mesh does.
class WallAgents : public NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        BuildMesh(FloorWithWall());
    }
    const Vec3 start{-5, 0, -5}, target{-5, 0, 5};
};

TEST_F(WallAgents, walks_round_the_wall_with_pending_then_shrinking_remaining_distance) {
    NavMeshAgent* agent = Spawn(start);
    ASSERT_TRUE(agent->isOnNavMesh());
    // The same route is asked of the navigation system directly, which gives a length to hold the
    // agent's own figure against.
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav_->CalculatePath(start, target, corners));
    const float pathLength = PathLength(corners);

    ASSERT_TRUE(agent->SetDestination(target));
    EXPECT_TRUE(agent->pathPending());
    EXPECT_FALSE(agent->hasPath());
    // With no path planned yet there is no distance to give, so the agent reports this marker
    // value.
    EXPECT_EQ(agent->remainingDistance(), NavMeshAgent::kUnknownDistance);

    engine_->Step(kDt);
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    EXPECT_EQ(agent->pathStatus(), NavPathStatus::Complete);
    EXPECT_NEAR(agent->remainingDistance(), pathLength, 0.1f * pathLength);

    Transform& t = agent->transform();
    float last = agent->remainingDistance();
    // Counts the frames in which the remaining distance rose by more than 5 cm; smaller rises are
    // let through as measuring noise.
    int grew = 0;
    bool cruised = false, faced = false;
    const bool arrived = StepUntil(
        [&] {
            const Vec3 p = t.position();
            // Crossing the wall's line only happens in the gap at its east end.
            if (std::fabs(p.z) < 0.5f) {
                EXPECT_GT(p.x, 6.0f) << "z " << p.z;
            }
            const float speed = agent->velocity().Length();
            EXPECT_LE(speed, agent->speed + 0.05f);
            // Facing is judged only near full speed, where the velocity gives a clear direction.
            // It has to agree within 20 degrees just once, since the transform may lag behind in
            // turns.
            if (speed > agent->speed - 0.3f) {
                cruised = true;
                faced = faced || Angle(t.forward(), agent->velocity()) < 20.0f;
            }
            if (agent->remainingDistance() > last + 0.05f) ++grew;
            last = agent->remainingDistance();
            return agent->remainingDistance() <= agent->stoppingDistance && !agent->pathPending();
        },
        20.0f);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(grew, 0);
    EXPECT_TRUE(cruised);
    EXPECT_TRUE(faced) << "the transform turns toward the velocity";
    EXPECT_LT(FlatDistance(t.position(), target), 0.3f);
    EXPECT_NEAR(t.position().y, 0.0f, 0.3f);
    // Arrival is declared at the stopping distance, when the agent may still be rolling, so it
    // gets half a second to come to rest.
    StepFor(0.5f);
    EXPECT_LT(agent->velocity().Length(), 0.1f);
}

TEST_F(WallAgents, stops_short_by_the_stopping_distance) {
    for (float stopping : {0.0f, 2.0f}) {
        SCOPED_TRACE(stopping);
        NavMeshAgent* agent = Spawn({-5, 0, -8});
        agent->stoppingDistance = stopping;
        // The goal lies 6 m straight ahead on the same side of the wall. With a stopping distance
        // of 2 the agent should therefore stand near z = -4.
        const Vec3 goal{-5, 0, -2};
        ASSERT_TRUE(agent->SetDestination(goal));
        StepFor(6.0f);
        EXPECT_NEAR(FlatDistance(agent->transform().position(), goal), stopping, 0.3f);
        EXPECT_LE(agent->remainingDistance(), stopping + 0.05f);
        EXPECT_LT(agent->velocity().Length(), 0.05f);
        // Arriving does not clear the path; the agent keeps it while standing at the end.
        EXPECT_TRUE(agent->hasPath());
        Destroy(&agent->gameObject());
        // A step runs before the next round spawns at the same spot, so the old agent is not there
        // to push the new one aside.
        engine_->Step(kDt);
    }
}

TEST_F(WallAgents, is_stopped_halts_on_the_path_and_resumes) {
    NavMeshAgent* agent = Spawn({-5, 0, -8});
    ASSERT_TRUE(agent->SetDestination({-5, 0, -2}));
    StepFor(0.3f);
    agent->isStopped = true;
    // The agent needs time to brake, so its resting place is recorded only after a full second.
    StepFor(1.0f);
    const Vec3 held = agent->transform().position();
    StepFor(0.5f);
    EXPECT_LT(Distance(agent->transform().position(), held), 0.01f);
    EXPECT_TRUE(agent->hasPath());
    // Clearing the flag is enough to go on to the old goal; no second SetDestination is made.
    agent->isStopped = false;
    StepFor(4.0f);
    EXPECT_LT(FlatDistance(agent->transform().position(), {-5, 0, -2}), 0.3f);
}

TEST_F(WallAgents, warp_moves_to_the_mesh_point_drops_the_path_and_keeps_the_base_offset) {
    NavMeshAgent* agent = Spawn(start);
    agent->baseOffset = 0.5f;
    ASSERT_TRUE(agent->SetDestination(target));
    StepFor(0.5f);

    // The point is 1 m above the floor. The agent lands on the mesh at y = 0 and its transform is
    // lifted by the base offset, hence the expected 0.5 below.
    ASSERT_TRUE(agent->Warp({5, 1, 5}));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), NavMeshAgent::kUnknownDistance);
    // Stepping on shows that the dropped path is not taken up again.
    StepFor(0.5f);
    const Vec3 p = agent->transform().position();
    EXPECT_LT(FlatDistance(p, {5, 0, 5}), 0.05f);
    EXPECT_NEAR(p.y, 0.5f, 0.3f);

    const size_t before = Warnings();
    // A refused warp, whether too far from the mesh or not a number, must leave the agent where it
    // was.
    EXPECT_FALSE(agent->Warp({50, 0, 50}));
    EXPECT_FALSE(agent->Warp({std::numeric_limits<float>::quiet_NaN(), 0, 0}));
    EXPECT_GT(Warnings(), before);
    StepFor(0.2f);
    EXPECT_LT(Distance(agent->transform().position(), p), 0.01f);
}

TEST_F(WallAgents, a_disabled_agent_leaves_the_crowd_and_rejoins_where_its_transform_was_put) {
    NavMeshAgent* agent = Spawn(start);
    ASSERT_TRUE(agent->SetDestination(target));
    StepFor(0.5f);
    agent->SetEnabled(false);
    // Leaving the crowd happens inside SetEnabled, without waiting for a step.
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_EQ(nav_->crowdAgentCount(), 0);
    EXPECT_FALSE(agent->hasPath());
    const size_t before = Warnings();
    EXPECT_FALSE(agent->SetDestination(target));
    EXPECT_GT(Warnings(), before);

    agent->transform().SetPosition({5, 0, 5});
    StepFor(0.5f);
    EXPECT_LT(FlatDistance(agent->transform().position(), {5, 0, 5}), 0.01f) << "nothing moves a disabled agent";

    agent->SetEnabled(true);
    EXPECT_TRUE(agent->isOnNavMesh());
    StepFor(0.2f);
    // The old destination was forgotten on disabling, so the agent stays here until it is given a
    // new one.
    EXPECT_LT(FlatDistance(agent->transform().position(), {5, 0, 5}), 0.05f);
    ASSERT_TRUE(agent->SetDestination({3, 0, 5}));
    StepFor(3.0f);
    EXPECT_LT(FlatDistance(agent->transform().position(), {3, 0, 5}), 0.3f);
}

TEST_F(WallAgents, moving_the_transform_of_a_walking_agent_keeps_its_destination) {
    NavMeshAgent* agent = Spawn(start);
    const Vec3 goal{8, 0, -5};
    ASSERT_TRUE(agent->SetDestination(goal));
    StepFor(0.5f);
    agent->transform().SetPosition({-8, 0, -8});
    engine_->Step(kDt);
    // The agent may already take its first stride in this step, so the bound is looser than for
    // one at rest.
    EXPECT_LT(FlatDistance(agent->transform().position(), {-8, 0, -8}), 0.2f);
    // Either state will do, as the new path may still be pending after a single step.
    EXPECT_TRUE(agent->hasPath() || agent->pathPending());
    StepFor(8.0f);
    EXPECT_LT(FlatDistance(agent->transform().position(), goal), 0.3f);
}

TEST_F(WallAgents, destinations_off_the_mesh_snap_when_near_and_fail_when_far) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        Vec3 destination;
        bool accepted;
    };
    // The floor ends at x = -10 and the mesh about one 0.4 m agent radius inside that. A request
    // at x = -10.8 is thus snapped by roughly 1.2 m, within the 1.5 m allowed below.
    const Case cases[] = {
        {"a metre and a half above the floor", {-5, 1.5f, -2}, true},
        {"just past the floor's edge", {-10.8f, 0, -5}, true},
        {"far off the mesh", {100, 0, 100}, false},
        {"below the floor", {-5, -20, -5}, false},
        {"not a number", {nan, 0, nan}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* agent = Spawn({-5, 0, -8});
        // Settling first keeps a small shift onto the mesh from being counted as movement later.
        StepFor(0.1f);
        const Vec3 before = agent->transform().position();
        const size_t warnings = Warnings();
        EXPECT_EQ(agent->SetDestination(c.destination), c.accepted);
        StepFor(5.0f);
        if (c.accepted) {
            // Snapped onto the mesh near the request, and reached exactly.
            EXPECT_LT(FlatDistance(agent->destination(), c.destination), 1.5f);
            EXPECT_NEAR(agent->destination().y, 0.0f, 0.3f);
            // Arrival is measured against the snapped destination, not the point that was asked
            // for.
            EXPECT_LT(FlatDistance(agent->transform().position(), agent->destination()), 0.05f);
            EXPECT_EQ(agent->remainingDistance(), 0.0f);
        } else {
            EXPECT_GT(Warnings(), warnings);
            EXPECT_FALSE(agent->hasPath());
            EXPECT_FALSE(agent->pathPending());
            EXPECT_EQ(agent->remainingDistance(), NavMeshAgent::kUnknownDistance);
            EXPECT_LT(Distance(agent->transform().position(), before), 0.01f) << "the agent stays put";
        }
        Destroy(&agent->gameObject());
        engine_->Step(kDt);
    }
}

TEST_F(WallAgents, an_agent_spawned_off_the_mesh_warns_and_stays_put) {
    // The second point lies under the floor, so being over or under the mesh in plan view does not
    // suffice; height counts too.
    for (Vec3 at : {Vec3{50, 0, 50}, Vec3{-5, -20, -5}}) {
        const size_t before = Warnings();
        NavMeshAgent* agent = Spawn(at);
        EXPECT_FALSE(agent->isOnNavMesh());
        EXPECT_FALSE(agent->SetDestination(target));
        StepFor(0.2f);
        EXPECT_FALSE(agent->hasPath());
        EXPECT_GT(Warnings(), before);
        // Put back on the mesh by game code, it joins.
        agent->transform().SetPosition(start);
        // An agent that failed to join tries again during a step, once its transform has been
        // moved.
        engine_->Step(kDt);
        EXPECT_TRUE(agent->isOnNavMesh());
        Destroy(&agent->gameObject());
        engine_->Step(kDt);
    }
}

TEST_F(NavWorld, an_agent_made_before_the_mesh_joins_it_and_keeps_its_request) {
    NavMeshAgent* agent = Spawn({-5, 0, -5});
    EXPECT_FALSE(agent->isOnNavMesh());
    ASSERT_TRUE(agent->SetDestination({-5, 0, 5}));
    // Without a mesh the request is accepted and stays pending, and the agent does not move.
    StepFor(0.2f);
    EXPECT_TRUE(agent->pathPending());
    EXPECT_LT(Distance(agent->transform().position(), {-5, 0, -5}), 0.01f);

    BuildMesh(FloorWithWall());
    // Building the mesh takes in the waiting agent at once; its path follows in the steps after.
    EXPECT_TRUE(agent->isOnNavMesh());
    StepFor(12.0f);
    EXPECT_LT(FlatDistance(agent->transform().position(), {-5, 0, 5}), 0.3f);
}

TEST_F(WallAgents, the_debug_overlay_shows_mesh_edges_and_agent_paths_only_while_enabled) {
    NavMeshAgent* agent = Spawn(start);
    ASSERT_TRUE(agent->SetDestination(target));
    // Earlier lines are cleared so that whatever is found comes from the next step.
    DebugDraw::Clear();
    engine_->Step(kDt);
    EXPECT_TRUE(DebugDraw::lines().empty());

    DebugDraw::SetEnabled(true);
    engine_->Step(kDt);
    size_t edges = 0, path = 0;
    for (const DebugDraw::Line& l : DebugDraw::lines()) {
        // Lines are told apart by colour alone: strong blue counts as a mesh edge, green with
        // little blue as a path.
        if (l.color.b > 0.9f) ++edges;
        if (l.color.b < 0.2f && l.color.g > 0.8f) ++path;
    }
    // DebugDraw is shared by the whole process, so it is switched off and emptied for the tests
    // that follow.
    DebugDraw::SetEnabled(false);
    DebugDraw::Clear();
    EXPECT_GT(edges, 20u);
    EXPECT_GE(path, 2u) << "round the wall the path has at least two legs";
}

}  // namespace
}  // namespace navtest
