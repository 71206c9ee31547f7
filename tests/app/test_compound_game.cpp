// The playable compound: with the doors shut (their obstacles do not carve), the player's cell
// is joined by walkable paths to each escape's finish and to the places its route sends him.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationSystem.h"

using namespace engine;

namespace {

TEST(CompoundGame, the_cell_is_joined_to_every_route_by_a_walkable_path) {
    App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
    app::Options o;
    o.headless = true;
    Engine engine{EngineConfig{}};
    app::RegisterAllComponents(ComponentRegistry::Get());
    std::string error;
    ASSERT_TRUE(app::AddSystems(engine, o, error)) << error;
    std::vector<SceneError> errors;
    ASSERT_TRUE(engine.scenes().LoadSceneFile(App::dataPath() + "/scenes/classic.json", -1, &errors));
    engine.Step(1.0f / 60);
    auto* nav = NavigationSystem::Current();
    ASSERT_TRUE(nav && nav->hasMesh());
    GameObject* start = FindObject("PlayerPoint");
    ASSERT_NE(start, nullptr);
    NavMeshHit from;
    ASSERT_TRUE(nav->SamplePosition(start->transform().position(), 1.5f, from));
    // Each goal is where the player stands to use the object: the nearest walkable point to a spot
    // beside it (offset from the object), which a complete path must reach.
    const struct {
        const char* object;
        Vec3 offset;
    } goals[] = {{"Gate/MainGate", {0, 0, 1.5f}},         {"Gate/CodeLock", {0, -1.45f, 1.0f}},
                 {"Helipad/Helicop", {-2.5f, 0, 0}},      {"scorpionArea/Sewer", {0, 0, -1.5f}},
                 {"Graveyard/GraveStone", {0, -0.3f, -1.8f}}, {"Graveyard/PowerButton", {0, 0, -1.0f}},
                 {"House/ElectricBox", {1.0f, -1.4f, 0}},  {"Well Yard/Well", {0, 0, -1.6f}},
                 {"Tap", {1.0f, -0.9f, 0}},               {"House/Rooms/Kitchen/Kitchen Drawers", {0, 0, -1.0f}},
                 {"House/Rooms/Storage/Bookcase", {1.0f, -1.0f, 0}}};
    for (const auto& goal : goals) {
        GameObject* g = FindObject(goal.object);
        ASSERT_NE(g, nullptr) << goal.object;
        NavMeshHit to;
        ASSERT_TRUE(nav->SamplePosition(g->transform().position() + goal.offset, 1.0f, to)) << goal.object;
        std::vector<Vec3> corners;
        const bool found = nav->CalculatePath(from.position, to.position, corners);
        ASSERT_FALSE(corners.empty()) << goal.object;
        EXPECT_TRUE(found) << goal.object << ": only a partial path, to " << corners.back().x << ", " << corners.back().z;
    }
    Input::Reset();
}

}  // namespace
