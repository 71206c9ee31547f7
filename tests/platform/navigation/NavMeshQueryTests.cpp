// NavMeshQueryTests.cpp -- building the walkable mesh, its settings, and path / nearest / ray queries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "tests/platform/navigation/NavTestWorld.h"

namespace navtest {
namespace {

// Bakes walkable meshes from small triangle soups and checks the queries against answers that can
// be worked out by hand. The wall tests share one floor-and-wall mesh made during setup and only
// query it; the other fixture tests build their own, either directly or by handing a scene to
// OnSceneLoaded, which pulls triangles from a geometry source. Log counters are read just before a
// call and compared after it, so earlier messages do not matter. The settings test parses JSON
// without a fixture.
class WallQueries : public NavWorld {
protected:
    void SetUp() override {
        NavWorld::SetUp();
        BuildMesh(FloorWithWall());
    }
};

TEST_F(WallQueries, path_round_a_wall_goes_through_the_gap_and_ends_at_the_target) {
    const Vec3 from{-5, 0, -5}, to{-5, 0, 5};
    std::vector<Vec3> corners;
    NavPathStatus status = NavPathStatus::Invalid;
    ASSERT_TRUE(nav_->CalculatePath(from, to, corners, &status));
    EXPECT_EQ(status, NavPathStatus::Complete);
    // A straight walk has two corners, its start and its end; going round the wall adds at least
    // one more.
    ASSERT_GE(corners.size(), 3u);
    EXPECT_LT(FlatDistance(corners.front(), from), 0.1f);
    EXPECT_LT(FlatDistance(corners.back(), to), 0.1f);
    bool throughGap = false;
    for (Vec3 c : corners) {
        EXPECT_NEAR(c.y, 0.0f, 0.3f);
        // The wall is 0.2 m thick on each side of z = 0 and the agent radius adds 0.4 m, so
        // corners rounding its end lie near z = -0.6 and 0.6, inside this band. One of them past
        // the wall's end at x = 6 is enough.
        if (std::fabs(c.z) < 0.7f) throughGap = throughGap || c.x > 6.0f;
    }
    EXPECT_TRUE(throughGap);
    // The detour is over twice the straight 10 m.
    EXPECT_GT(PathLength(corners), 22.0f);
    // Turning at about x = 6.4, z = -0.6 and 0.6 gives 12.2 + 1.2 + 12.2 = 25.6 m, so the upper
    // limit leaves little room for a needless detour.
    EXPECT_LT(PathLength(corners), 28.0f);
}

TEST_F(WallQueries, sample_position_finds_the_nearest_floor_point_within_the_distance) {
    struct Case {
        const char* what;
        Vec3 point;
        float maxDistance;
        bool found;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The distance is measured in 3D, so height uses it up: a point 1 m up is out of reach at 0.5
    // m. From inside the wall the nearest floor is 1 m down and about 0.6 m sideways, roughly 1.17
    // m, within the 1.5 m allowed.
    const Case cases[] = {
        {"a metre above the floor", {-3, 1, -3}, 2.0f, true},
        {"a metre above the floor, searched too tightly", {-3, 1, -3}, 0.5f, false},
        {"inside the wall", {0, 1, 0}, 1.5f, true},
        {"three metres past the floor's edge", {13, 0, 0}, 1.0f, false},
        {"not a number", {nan, 0, 0}, 5.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(nav_->SamplePosition(c.point, c.maxDistance, hit), c.found);
        EXPECT_EQ(hit.hit, c.found);
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.y, 0.0f, 0.3f);
        EXPECT_LE(hit.distance, c.maxDistance);
        // The wall and the agent radius around it are not walkable.
        EXPECT_GE(std::fabs(hit.position.z), 0.5f) << "x " << hit.position.x << " z " << hit.position.z;
    }
}

TEST_F(WallQueries, raycast_stops_at_the_wall_but_crosses_open_floor) {
    NavMeshHit hit;
    // True means the ray was blocked, unlike CalculatePath and SamplePosition, where true is
    // success.
    EXPECT_TRUE(nav_->Raycast({-5, 0, -5}, {-5, 0, 5}, hit));
    EXPECT_TRUE(hit.hit);
    // Wall face at z = -0.2, kept clear by the 0.4 m agent radius.
    EXPECT_NEAR(hit.position.z, -0.6f, 0.25f);
    EXPECT_NEAR(hit.position.x, -5.0f, 0.01f);
    // The normal points back towards the ray's start, here along -z.
    EXPECT_LT(hit.normal.z, -0.9f);

    // An unblocked ray returns false but still fills the hit with its end point and length. The
    // target at z = -9 stays clear of the floor's edge at -10.
    EXPECT_FALSE(nav_->Raycast({-5, 0, -5}, {-5, 0, -9}, hit));
    EXPECT_NEAR(hit.position.z, -9.0f, 0.01f);
    EXPECT_NEAR(hit.distance, 4.0f, 0.3f);
}

TEST_F(NavWorld, a_two_storey_house_is_reached_up_its_stairs) {
    // The prop layout comes from a fixed seed, so 60 props are the first 60 of the default 480 and
    // the yard is the same on every run.
    BuildMesh(Compound(60));
    std::vector<Vec3> corners;
    // From the yard to the west room upstairs: in by the house door, up the ramp, through the
    // partition's doorway.
    ASSERT_TRUE(nav_->CalculatePath({0, 0, 0}, {7, 3, 7}, corners));
    EXPECT_NEAR(corners.back().y, 3.0f, 0.3f);
    // The ramp meets the upper floor at y = 3, z = 10, between x = 13.5 and 15.5; the test below
    // allows 0.2 m more on each side.
    bool climbedTheRamp = false;
    for (Vec3 c : corners)  // a corner at the ramp's top edge
        climbedTheRamp = climbedTheRamp || (c.y > 2.5f && c.x > 13.3f && c.x < 15.7f && std::fabs(c.z - 10) < 0.5f);
    EXPECT_TRUE(climbedTheRamp);
    NavMeshHit below;
    // From y = 0.5 a 1 m search cannot reach the upper floor at y = 3, so only the ground floor
    // can answer.
    ASSERT_TRUE(nav_->SamplePosition({7, 0.5f, 7}, 1.0f, below));
    EXPECT_NEAR(below.position.y, 0.0f, 0.3f) << "the ground floor under the slab stays walkable";
}

TEST_F(NavWorld, bad_geometry_is_skipped_with_a_warning) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        TriangleSoup soup;
        bool builds;
    };
    TriangleSoup floor;
    floor.AddSpan({-5, -0.2f, -5}, {5, 0, 5});
    // Each case changes its own copy of the floor, so no damage carries over to the next one.
    auto with = [&](auto change) {
        TriangleSoup s = floor;
        change(s);
        return s;
    };
    // The build fails only when no walkable triangle is left. With the floor intact, a bad
    // triangle costs a warning and nothing else.
    const Case cases[] = {
        {"nothing at all", TriangleSoup{}, false},
        {"only collinear triangles", with([](TriangleSoup& s) {
             s = {};
             s.verts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
             s.tris = {0, 1, 2, 2, 1, 0};
         }), false},
        {"only walls", with([](TriangleSoup& s) {
             s = {};
             // An upright quad: its triangles are sound, but the surface is vertical and gives
             // nothing to stand on.
             s.verts = {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}};
             s.tris = {0, 1, 2, 0, 2, 3};
         }), false},
        {"a floor and a NaN corner", with([&](TriangleSoup& s) {
             // The floor box owns vertices 0 to 7, so the NaN vertex becomes index 8 and just the
             // added triangle uses it.
             s.verts.push_back({nan, 0, 0});
             s.tris.insert(s.tris.end(), {0, 1, static_cast<int>(s.verts.size()) - 1});
         }), true},
        {"a floor and an index out of range", with([](TriangleSoup& s) {
             s.tris.insert(s.tris.end(), {0, 1, 99});
         }), true},
        {"a floor and a negative index", with([](TriangleSoup& s) { s.tris.insert(s.tris.end(), {-1, 0, 1}); }), true},
        {"a floor and a dangling index", with([](TriangleSoup& s) { s.tris.push_back(0); }), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = Warnings();
        EXPECT_EQ(nav_->Build(c.soup.verts, c.soup.tris, NavSettings{}), c.builds);
        EXPECT_EQ(nav_->hasMesh(), c.builds);
        EXPECT_GT(Warnings(), before);
        NavMeshHit hit;
        // The origin lies in the middle of the 10 m floor, so finding it shows that the sound
        // triangles survived.
        EXPECT_EQ(nav_->SamplePosition({0, 0, 0}, 1.0f, hit), c.builds);
    }
}

// One collider far off once made the tile grid overflow or fill the memory.
TEST_F(NavWorld, geometry_beyond_the_world_bounds_fails_the_build_with_an_error) {
    // The last value is 2^32 + 1, which a float rounds to 2^32, beyond any 32-bit integer.
    for (float x : {1e6f, -1e7f, 4294967297.f}) {
        SCOPED_TRACE(x);
        TriangleSoup s;
        s.AddSpan({-5, -0.2f, -5}, {5, 0, 5});
        s.AddBox({x, 0.5f, 0}, {1, 1, 1});
        const size_t before = Log::Count(LogLevel::Error);
        // Unlike a bad triangle, a far one is not skipped: the whole build is refused, although
        // the floor at the origin is sound.
        EXPECT_FALSE(nav_->Build(s.verts, s.tris, NavSettings{}));
        EXPECT_FALSE(nav_->hasMesh());
        // Exactly one error for the build, not one for each far vertex or triangle.
        EXPECT_EQ(Log::Count(LogLevel::Error), before + 1);
    }
    // The bound is a setting; inside it a wide world still builds.
    Settings::Override("limits.worldExtent", "100");
    TriangleSoup wide;
    wide.AddSpan({-5, -0.2f, -5}, {5, 0, 5});
    wide.AddBox({150, 0.5f, 0}, {1, 1, 1});
    EXPECT_FALSE(nav_->Build(wide.verts, wide.tris, NavSettings{}));
    // The checks since the override are EXPECTs, which do not leave the test, so this line is
    // reached even when one fails.
    Settings::ClearOverrides();
    EXPECT_TRUE(nav_->Build(wide.verts, wide.tris, NavSettings{}));
}

TEST(NavSettingsFromJson, reads_known_members_and_keeps_defaults_for_bad_ones) {
    struct Case {
        const char* json;
        float radius, cellSize, cellHeight, slope;
        int tileSize;
        bool warns;
    };
    const NavSettings d;
    // Expected values come from a default NavSettings, so changed defaults need no edit here.
    // Giving cellSize alone sets cellHeight to half of it, 0.3 to 0.15, while an explicit
    // cellHeight wins. A rejected cellSize leaves both at their defaults. Null counts as absent
    // and stays silent; an array is a mistake and warns.
    const Case cases[] = {
        {"null", d.agentRadius, d.cellSize, d.cellHeight, d.maxSlope, d.tileSize, false},
        {"{}", d.agentRadius, d.cellSize, d.cellHeight, d.maxSlope, d.tileSize, false},
        {R"({"agentRadius": 1.0, "cellSize": 0.3, "tileSize": 32})", 1.0f, 0.3f, 0.15f, d.maxSlope, 32, false},
        {R"({"cellSize": 0.3, "cellHeight": 0.05})", d.agentRadius, 0.3f, 0.05f, d.maxSlope, d.tileSize, false},
        {R"({"agentRadius": "wide"})", d.agentRadius, d.cellSize, d.cellHeight, d.maxSlope, d.tileSize, true},
        {R"({"maxSlope": 120, "cellSize": -1})", d.agentRadius, d.cellSize, d.cellHeight, d.maxSlope, d.tileSize, true},
        {"[1, 2]", d.agentRadius, d.cellSize, d.cellHeight, d.maxSlope, d.tileSize, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const size_t before = Log::Count(LogLevel::Warning);
        NavSettings s = NavSettings::FromJson(Json::parse(c.json));
        EXPECT_FLOAT_EQ(s.agentRadius, c.radius);
        EXPECT_FLOAT_EQ(s.cellSize, c.cellSize);
        EXPECT_FLOAT_EQ(s.cellHeight, c.cellHeight);
        EXPECT_FLOAT_EQ(s.maxSlope, c.slope);
        EXPECT_EQ(s.tileSize, c.tileSize);
        EXPECT_EQ(Log::Count(LogLevel::Warning) > before, c.warns);
    }
}

TEST_F(NavWorld, a_scene_builds_with_its_own_agent_radius) {
    // A 1.6 m doorway lets a 0.4 m radius through but not a 1 m one.
    const TriangleSoup rooms = TwoRoomsWithDoorway();
    // The source holds rooms by reference, so rooms must outlive each load that calls it.
    nav_->SetGeometrySource([&](std::vector<Vec3>& v, std::vector<int>& t, uint32_t) {
        v = rooms.verts;
        t = rooms.tris;
    });
    for (float radius : {0.4f, 1.0f}) {
        SCOPED_TRACE(radius);
        Scene& scene = engine_->scenes().NewScene("rooms");
        scene.settings()["navigation"] = {{"agentRadius", radius}};
        // NewScene returns before the settings can be written, so the load hook is called by hand
        // once they are in place.
        nav_->OnSceneLoaded(scene);
        ASSERT_TRUE(nav_->hasMesh());
        EXPECT_FLOAT_EQ(nav_->settings().agentRadius, radius);
        std::vector<Vec3> corners;
        NavPathStatus status;
        nav_->CalculatePath({0, 0, -5}, {0, 0, 5}, corners, &status);
        // The limit of 0.8 is half the doorway: a 0.4 m radius leaves a 0.8 m strip, a 1 m one
        // closes it. Both rooms stay in the mesh, hence Partial and not Invalid.
        EXPECT_EQ(status, radius < 0.8f ? NavPathStatus::Complete : NavPathStatus::Partial);
    }
}

TEST_F(NavWorld, a_scene_without_navigation_or_agents_builds_nothing_and_unloading_drops_the_mesh) {
    int gathered = 0;
    nav_->SetGeometrySource([&](std::vector<Vec3>& v, std::vector<int>& t, uint32_t) {
        ++gathered;
        TriangleSoup s = FloorWithWall();
        v = s.verts;
        t = s.tris;
    });
    engine_->scenes().NewScene("menu");
    EXPECT_EQ(gathered, 0);
    EXPECT_FALSE(nav_->hasMesh());

    Scene& game = engine_->scenes().NewScene("game");
    // An empty object is enough to ask for a mesh; the settings then keep their defaults.
    game.settings()["navigation"] = Json::object();
    nav_->OnSceneLoaded(game);
    EXPECT_EQ(gathered, 1);
    ASSERT_TRUE(nav_->hasMesh());
    engine_->scenes().NewScene("menu again");
    EXPECT_FALSE(nav_->hasMesh());
}

}  // namespace
}  // namespace navtest
