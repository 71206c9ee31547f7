// The compound's level geometry as a scene: it loads cleanly, the places the game finds by name
// and tag are there, the floor-material volumes tile the ground, and the walkers' points lie on
// the walkable mesh with paths between them.
#include <gtest/gtest.h>

#include <string>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/MeshRenderer.h"

using namespace engine;

namespace {

// Loads the compound scene once for the whole suite, lets it run a few frames, and then checks the
// result in tests that only read it. The engine, the load result and the collected messages are
// static and shared by the tests, so a test that moved, switched or destroyed an object would
// change what later ones see. The tests look objects up by name, path or tag and compare their
// colliders, navigation and shaders with coordinates written here, so a change to the layout may
// need both sides changed.
class CompoundGeometry : public ::testing::Test {
protected:
    // Order matters: the component types are registered and the systems added before the scene is
    // loaded. A fatal assertion returns from here at once, leaving loaded_ false.
    static void SetUpTestSuite() {
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        app::Options o;
        o.headless = true;
        engine_ = new Engine(EngineConfig{});
        app::RegisterAllComponents(ComponentRegistry::Get());
        std::string error;
        ASSERT_TRUE(app::AddSystems(*engine_, o, error)) << error;
        // Attached before the load so that its messages are caught; everything but Info counts,
        // errors included.
        listener_ = Log::AddListener([](LogLevel l, const std::string& m) {
            if (l != LogLevel::Info) warnings_->push_back(m);
        });
        std::vector<SceneError> errors;
        loaded_ = engine_->scenes().LoadSceneFile(App::dataPath() + "/scenes/compound_geometry.json", -1, &errors);
        for (auto& e : errors) loadErrors_->push_back(e.ToString());
        // Ten steps are about 0.17 s of game time, so what components log in their first frames is
        // collected too, before any test looks.
        for (int i = 0; i < 10; ++i) engine_->Step(1.0f / 60);
    }
    static void TearDownTestSuite() {
        // Removed before the engine goes, so nothing logged during its destruction reaches the
        // list.
        Log::RemoveListener(listener_);
        Input::Reset();
        delete engine_;
        engine_ = nullptr;
    }
    // Fails without stopping the test, so one run reports every missing object. It still returns
    // null then, and a caller that uses the result has to check it.
    static GameObject* Need(const char* path) {
        GameObject* o = FindObject(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    static inline Engine* engine_ = nullptr;
    static inline bool loaded_ = false;
    static inline std::vector<std::string>* warnings_ = new std::vector<std::string>;
    static inline std::vector<std::string>* loadErrors_ = new std::vector<std::string>;
    static inline int listener_ = 0;
};

TEST_F(CompoundGeometry, loads_without_an_error_or_a_warning) {
    EXPECT_TRUE(loaded_);
    // One failure per message, so the run lists them all instead of a bare count.
    for (const std::string& e : *loadErrors_) ADD_FAILURE() << e;
    for (const std::string& w : *warnings_) ADD_FAILURE() << w;
    auto* nav = NavigationSystem::Current();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->hasMesh());
}

TEST_F(CompoundGeometry, the_places_the_game_finds_by_name_and_tag_exist) {
    for (const char* name : {"enemy", "scorpion", "EnemyPoint", "_Head", "Player", "CodeLock", "KeypadLock", "lid",
                             "Helicop", "CrackingPoints", "scorpionArea", "PlayerPoint", "ScorpionPoint",
                             "EnemyStartPoint", "CellDoor01", "CellDoor02", "EnemyDoor", "GraveUnlockPos", "GraveStone"})
        Need(name);
    const std::pair<const char*, const char*> tagged[] = {
        {"MainGate", "MainGate"}, {"Sewer", "SewerFinish"}, {"Well", "Well"}, {"Graveyard/PowerButton/Button", "PowerButton"},
        {"ScorpionSight", "ScorpionSight"}, {"enemy", "Enemy"}, {"scorpion", "Scorpion"}, {"Helicop", "HeliFinish"},
        {"Helipad/Helicop/FuelTank", "Tank"}};
    for (auto [path, tag] : tagged)
        if (GameObject* o = Need(path)) {
            EXPECT_EQ(o->tag, tag) << path;
        }
    // The helicopter's collider waits, off, for its door to be opened.
    if (GameObject* heli = Need("Helicop")) {
        auto* c = heli->GetComponent<CapsuleCollider>();
        ASSERT_NE(c, nullptr);
        EXPECT_FALSE(c->enabled());
    }
    // The hiding places must number exactly three, while the holes and cracking points only have a
    // minimum.
    EXPECT_EQ(FindGameObjectsWithTag("Hide").size(), 3u);
    EXPECT_GE(FindGameObjectsWithTag("Hole").size(), 2u);
    EXPECT_GE(FindGameObjectsWithTag("CrackingPoint").size(), 3u);
    for (GameObject* hide : FindGameObjectsWithTag("Hide")) {
        // The tagged object is a child of the hiding place, and the three points are looked up
        // from that parent, beside it.
        Transform* place = hide->transform().parent();
        ASSERT_NE(place, nullptr);
        for (const char* point : {"hidePos", "unhidePos", "standPos"})
            EXPECT_NE(place->Find(point), nullptr) << place->gameObject().name << " has no " << point;
    }
    for (const char* level : {"Well Yard/Well/levelOne", "Well Yard/Well/levelTwo", "Well Yard/Well/levelThree", "Well Yard/Well/Water"})
        Need(level);
    for (int s = 1; s <= 4; ++s) EXPECT_NE(FindObject("lid")->transform().Find("Screw" + std::to_string(s)), nullptr);
}

// The item layouts index these lists up to these sizes; each spot stands over something solid.
TEST_F(CompoundGeometry, every_item_list_has_the_spots_its_layouts_need) {
    const std::pair<const char*, int> lists[] = {
        {"Petrol_Pos", 2}, {"Bucket_Pos", 2},     {"Book_Pos", 2},       {"ScrewDriver_Pos", 2}, {"BigOBJ_Pos", 3},
        {"Key_Pos", 7},    {"Code_Pos", 4},       {"Pryer_Pos", 4},      {"StairPiece_Pos", 4},  {"Welder_Pos", 4},
        {"FlashLight_Pos", 2}, {"Heli_Test_Pos", 4}, {"Door_Test_Pos", 5}};
    for (auto [name, need] : lists) {
        GameObject* g = Need((std::string("ItemSpots/") + name).c_str());
        if (!g) continue;
        // A minimum, not an exact count: a list may have spare spots, but with fewer a layout's
        // index would run past the end.
        EXPECT_GE(g->transform().childCount(), need) << name;
        for (Transform* spot : g->transform().children()) {
            RaycastHit hit;
            // The ray starts 5 cm above the spot, so one lying right on a surface still hits it,
            // and reaches 0.55 m below. Triggers are ignored because the floor-material volumes
            // are triggers and would otherwise pass for something solid.
            EXPECT_TRUE(Physics::Raycast(spot->position() + Vec3{0, 0.05f, 0}, {0, -1, 0}, hit, 0.6f,
                                         Physics::DefaultRaycastLayers, TriggerQuery::Ignore))
                << name << " " << spot->gameObject().name << " floats over nothing";
        }
    }
    Need("ItemSpots/Well_Pos");
    for (const char* drawer : {"House/Rooms/Kitchen/Kitchen Drawers/Drawer1/Inside", "House/Rooms/Enemy Room/Bedside Drawers/Drawer1/Inside"})
        Need(drawer);
}

// Every spot of the ground lies in exactly one floor-material volume, of the material it shows.
TEST_F(CompoundGeometry, floor_volumes_tile_the_ground_once) {
    struct Box {
        Vec3 lo, hi;
        std::string tag;
    };
    std::vector<Box> boxes;
    for (const char* tag : {"TileFloor", "WoodFloor", "DirtFloor"})
        for (GameObject* o : FindGameObjectsWithTag(tag)) {
            auto* b = o->GetComponent<BoxCollider>();
            ASSERT_NE(b, nullptr) << o->name;
            EXPECT_TRUE(b->isTrigger) << o->name;
            // Turns centre and size into world corners by plain addition, which holds for volumes
            // that are neither turned nor scaled. A 10 m side centred on 0 runs from -5 to 5.
            const Vec3 c = o->transform().position() + b->center, h = b->size * 0.5f;
            boxes.push_back({c - h, c + h, tag});
        }
    // The samples run from -29.25 to 29.25, 118 along each axis, and fall on quarter metres.
    // Volumes that meet on a whole or half metre therefore never have a sample on their shared
    // face, where the strict comparisons below would count neither.
    for (float x = -29.25f; x < 29.5f; x += 0.5f)
        for (float z = -29.25f; z < 29.5f; z += 0.5f) {
            int inside = 0;
            for (const Box& b : boxes)
                if (x > b.lo.x && x < b.hi.x && z > b.lo.z && z < b.hi.z && 0.5f > b.lo.y && 0.5f < b.hi.y) ++inside;
            // Zero means a gap and two an overlap. It is fatal because one misplaced volume could
            // otherwise report thousands of spots.
            ASSERT_EQ(inside, 1) << "at " << x << ", " << z;
        }
    const struct {
        Vec3 at;
        const char* tag;
    } spots[] = {{{-9, 0.5f, 8.5f}, "TileFloor"}, {{-17, 0.5f, 8.5f}, "WoodFloor"}, {{-13, 0.5f, 4.9f}, "WoodFloor"},
                 {{14, 0.5f, -14}, "TileFloor"},  {{0, 0.5f, 0}, "DirtFloor"},    {{22, 0.5f, 22}, "DirtFloor"}};
    // Only x and z are compared, so the height of a spot has no effect. A spot is checked against
    // the volumes that hold it; finding gaps is left to the grid above.
    for (const auto& s : spots)
        for (const Box& b : boxes)
            if (s.at.x > b.lo.x && s.at.x < b.hi.x && s.at.z > b.lo.z && s.at.z < b.hi.z) {
                EXPECT_EQ(b.tag, s.tag) << s.at.x << ", " << s.at.z;
            }
}

TEST_F(CompoundGeometry, the_walkers_points_are_on_the_mesh_and_joined_by_paths) {
    auto* nav = NavigationSystem::Current();
    ASSERT_TRUE(nav && nav->hasMesh());
    // A missing group gives an empty list, which the size check below then reports under the
    // group's name.
    auto points = [](const char* group) {
        std::vector<Vec3> out;
        GameObject* g = FindObject(group);
        if (g)
            for (Transform* t : g->transform().children()) out.push_back(t->position());
        return out;
    };
    // The doors are shut (their obstacles come with the game scene), so the yard's points and
    // the house's points are checked as separate walks.
    for (const char* group : {"EnemyPatrol", "ScorpionPatrol"}) {
        const std::vector<Vec3> pts = points(group);
        ASSERT_GE(pts.size(), 4u) << group;
        std::vector<Vec3> yard;
        for (const Vec3& p : pts) {
            NavMeshHit hit;
            // Each point, indoors or out, must have walkable mesh within 0.6 of it.
            EXPECT_TRUE(nav->SamplePosition(p, 0.6f, hit)) << group << " point at " << p.x << ", " << p.z;
            // The house's footprint. A point at x -13, z 12.5 is inside and left out of the path
            // checks; one at x -22, z -2.5 goes into the yard's walk.
            const bool inHouse = p.x > -20 && p.x < -6 && p.z > 6 && p.z < 20;
            if (!inHouse) yard.push_back(p);
        }
        // Joins neighbours in the filtered list: with the third of five points indoors, the pairs
        // are 1-2, 2-4 and 4-5. Writing i + 1 < size keeps an empty list from wrapping the
        // unsigned size below zero.
        for (size_t i = 0; i + 1 < yard.size(); ++i) {
            std::vector<Vec3> corners;
            EXPECT_TRUE(nav->CalculatePath(yard[i], yard[i + 1], corners))
                << group << ": no path from " << yard[i].x << ", " << yard[i].z << " to " << yard[i + 1].x << ", " << yard[i + 1].z;
        }
    }
    // The scorpion's points lie in its sight volume.
    GameObject* sight = Need("ScorpionSight");
    ASSERT_NE(sight, nullptr);
    auto* b = sight->GetComponent<BoxCollider>();
    const Vec3 c = sight->transform().position(), h = b->size * 0.5f;
    // Height is left out: only the volume's extent over the ground matters here.
    for (const Vec3& p : points("ScorpionPatrol"))
        EXPECT_TRUE(std::fabs(p.x - c.x) < h.x && std::fabs(p.z - c.z) < h.z) << p.x << ", " << p.z;
}

// The levels without a shadow map would light the rooms through the roof: every fixed surface in
// the house's rooms takes the sheltered shader, and nothing in the yard clear of the house does.
TEST_F(CompoundGeometry, the_rooms_are_out_of_the_sun_and_the_yard_is_not) {
    const Bounds rooms{{-19.8f, 0.0f, 6.2f}, {-6.2f, 2.8f, 19.8f}};  // inside the outer walls, below the ceiling
    int inside = 0, outside = 0;
    for (MeshRenderer* r : MeshRenderer::all()) {
        if (!r->isStatic) continue;
        // The centre alone decides where a surface belongs, however far it stretches.
        const Vec3 c = r->worldBounds().Center();
        // Leaves a band round the house that is neither room nor yard. A wall centred at x -20 is
        // outside rooms yet not clear, and so is a roof piece above 2.8 m over the rooms; neither
        // shader rule applies to them.
        const bool clear = c.x < -21 || c.x > -5 || c.z < 3.5f || c.z > 21;
        if (rooms.Contains(c)) {
            ++inside;
            // A bulb's halo takes no light at all, the sun's least of all.
            EXPECT_TRUE(r->shader == "Indoor" || r->shader == "Halo")
                << r->shader << " on " << r->gameObject().name << " at " << c.x << ", " << c.y << ", " << c.z;
        } else if (clear) {
            ++outside;
            EXPECT_NE(r->shader, "Indoor") << r->gameObject().name << " at " << c.x << ", " << c.z;
        }
    }
    // Without these minimums the test would pass with nothing checked, for example if no renderer
    // were marked static.
    EXPECT_GT(inside, 60);
    EXPECT_GT(outside, 150);
}

}  // namespace
