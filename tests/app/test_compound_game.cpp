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
    // Each goal is the walkable point nearest to the object; a path must end within reach of it.
    for (const char* goal : {"Gate/MainGate", "Gate/CodeLock", "Helipad/Helicop", "scorpionArea/Sewer", "Graveyard/GraveStone",
                             "Graveyard/PowerButton", "House/ElectricBox", "Well Yard/Well", "Tap",
                             "House/Rooms/Kitchen/Kitchen Drawers", "House/Rooms/Storage/Bookcase"}) {
        GameObject* g = FindObject(goal);
        ASSERT_NE(g, nullptr) << goal;
        const Vec3 at = g->transform().position();
        NavMeshHit to;
        ASSERT_TRUE(nav->SamplePosition(at, 3.0f, to)) << goal;
        std::vector<Vec3> corners;
        const bool found = nav->CalculatePath(from.position, to.position, corners);
        ASSERT_TRUE(found && !corners.empty()) << goal;
        const Vec3 end = corners.back();
        EXPECT_LT(Distance(end, to.position), 0.5f) << goal << ": the path stops at " << end.x << ", " << end.z;
    }
    Input::Reset();
}

}  // namespace
