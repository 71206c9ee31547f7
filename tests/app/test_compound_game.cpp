// The playable compound: with the doors shut (their obstacles do not carve), the player's cell
// is joined by walkable paths to each escape's finish, to the places its route sends him and to
// every spot an item can be laid on; what lies there stays within reach of his interaction ray
// whatever the route's mechanisms have done (a drawer opened, the well filled, the helicopter's
// door unlocked, the grave's stone slid away).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "enemies/scorpionAI.h"
#include "interaction/Interaction.h"
#include "interaction/LockInteraction.h"
#include "interaction/ObjectPlacer.h"
#include "interaction/drawerControl.h"
#include "interaction/powerbuttonControl.h"
#include "interaction/wellControl.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "player/hideControl.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

constexpr float kEyeHeight = 1.6f;  // the head stands 0.7 m above the body's centre, 0.9 m above the feet
constexpr float kBodyRadius = 0.4f;
constexpr int kInteractionMask = -517;
constexpr float kReach = 2.5f * 0.9f;  // the ray's length, with a margin for aiming

std::string At(Vec3 p) { return std::to_string(p.x) + ", " + std::to_string(p.y) + ", " + std::to_string(p.z); }

Vec3 AimPoint(GameObject& go) {
    if (auto* c = go.GetComponent<Collider>()) return go.transform().TransformPoint(c->center);
    return go.transform().position();
}

class CompoundGame : public ::testing::Test {
protected:
    void SetUp() override { Load(1); }
    // The scene afresh, its item layout drawn from `seed` (or the fixed test layout).
    void Load(uint64_t seed, bool testLayout = false) {
        engine_.reset();
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        Random::Seed(seed);
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_NE(engine_, nullptr) << error;
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneFile(App::dataPath() + "/scenes/classic.json", -1, &errors));
        if (testLayout)
            for (auto* placer : FindObjectsOfType<captive::ObjectPlacer>()) placer->testMode = true;  // before its first frame
        engine_->Step(1.0f / 60);
        nav_ = NavigationSystem::Current();
        ASSERT_TRUE(nav_ && nav_->hasMesh());
        GameObject* start = FindObject("PlayerPoint");
        ASSERT_NE(start, nullptr);
        ASSERT_TRUE(nav_->SamplePosition(start->transform().position(), 1.5f, cell_));
    }
    void TearDown() override {
        Input::Reset();
        engine_.reset();
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine_->Step(1.0f / 60);
    }
    GameObject* Must(const char* path) {
        GameObject* go = FindObject(path, true);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // Empty when a complete walking path leads from the cell to `to`; else where it ends.
    std::string Walk(Vec3 to, std::vector<Vec3>* corners = nullptr) const {
        std::vector<Vec3> c;
        const bool found = nav_->CalculatePath(cell_.position, to, c);
        if (corners) *corners = c;
        if (found) return {};
        return c.empty() ? std::string("no path") : "only a partial path, to " + At(c.back());
    }
    // Empty when some walkable point joined to the cell lies within arm's length of `at` and the
    // interaction ray from the eyes there meets nothing before it: `wanted` itself when given,
    // else anything within a few centimetres of the point or a loose item lying there.
    std::string Reach(Vec3 at, const GameObject* wanted = nullptr) const {
        std::string why = "no walkable point within reach";
        for (float r = 0.5f; r <= 2.1f; r += 0.4f)
            for (int k = 0; k < 16; ++k) {
                const float a = float(k) * 0.3927f;
                // Floors from 2.2 m below the point to a little above it.
                const Vec3 ring{at.x + r * std::sin(a), at.y - 1.0f, at.z + r * std::cos(a)};
                NavMeshHit stand;
                if (!nav_->SamplePosition(ring, 1.2f, stand) ||
                    std::hypot(stand.position.x - ring.x, stand.position.z - ring.z) > 0.35f)
                    continue;
                const Vec3 eye = stand.position + Vec3{0, kEyeHeight, 0};
                const Vec3 to = at - eye;
                if (to.Length() > kReach) continue;
                if (std::string w = Walk(stand.position); !w.empty()) {
                    why = w;
                    continue;
                }
                RaycastHit hit;
                const bool blocked = Physics::Raycast(eye, to, hit, kReach, kInteractionMask);
                if (wanted ? blocked && hit.gameObject() == wanted
                           : !blocked || hit.distance > to.Length() - 0.08f || hit.gameObject()->CompareTag("Pickable"))
                    return {};
                why = "the ray from " + At(stand.position) + " meets " + (blocked ? hit.transform()->Path() : "nothing");
            }
        return why;
    }

    std::unique_ptr<Engine> engine_;
    NavigationSystem* nav_ = nullptr;
    NavMeshHit cell_;
};

TEST_F(CompoundGame, the_cell_is_joined_to_every_route_by_a_walkable_path) {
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
        GameObject* g = Must(goal.object);
        ASSERT_NE(g, nullptr);
        NavMeshHit to;
        ASSERT_TRUE(nav_->SamplePosition(g->transform().position() + goal.offset, 1.0f, to)) << goal.object;
        EXPECT_EQ(Walk(to.position), "") << goal.object;
    }
}

// Every spot of the item layouts: the open-air ones as they are, the drawers' once opened, the
// well's once it has been filled three times (what floats on it rises into reach).
TEST_F(CompoundGame, every_item_spot_is_walked_to_and_in_reach_of_the_interaction_ray) {
    for (auto* drawer : FindObjectsOfType<captive::drawerControl>()) drawer->ChangeDoorState();
    auto* well = Must("Well Yard/Well")->GetComponent<captive::wellControl>();
    ASSERT_NE(well, nullptr);
    for (int i = 0; i < 3; ++i) well->Fill();
    Run(2);
    std::vector<Transform*> spots;
    for (Transform* list : Must("ItemSpots")->transform().children())
        for (Transform* s : list->children()) spots.push_back(s);
    for (const char* s : {"House/Rooms/Kitchen/Kitchen Drawers/Drawer1/Inside", "House/Rooms/Enemy Room/Bedside Drawers/Drawer1/Inside",
                          "Well Yard/Well/Water/Spot"})
        spots.push_back(&Must(s)->transform());
    ASSERT_GT(spots.size(), 40u);
    for (Transform* spot : spots) EXPECT_EQ(Reach(spot->position()), "") << spot->Path() << " at " << At(spot->position());
}

// An item's root stands 5 cm above the bottom of its collider: a spot lies that far above the
// surface under it, so what is put there rests on it, neither sunk into it nor floating.
TEST_F(CompoundGame, every_item_spot_rests_on_the_surface_under_it) {
    std::vector<Transform*> spots;
    for (Transform* list : Must("ItemSpots")->transform().children())
        for (Transform* s : list->children()) spots.push_back(s);
    for (Transform* spot : spots) {
        const Vec3 at = spot->position();
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(at + Vec3{0, 0.5f, 0}, Vec3{0, -1, 0}, hit, 3.0f, ~(1 << 2 | 1 << 8 | 1 << 9), TriggerQuery::Ignore))
            << spot->Path();
        EXPECT_NEAR(at.y - hit.point.y, 0.05f, 0.015f) << spot->Path() << " over " << hit.transform()->Path();
    }
}

// Every loose item where the layout left it, for the test layout and a few drawn ones: within
// reach once the drawers are open, the well is full and the bookcase has shown the welder.
TEST_F(CompoundGame, every_item_of_a_layout_is_within_reach) {
    for (int run = 0; run < 4; ++run) {
        const bool test = run == 0;
        SCOPED_TRACE(test ? std::string("the test layout") : "seed " + std::to_string(run));
        Load(uint64_t(run), test);
        for (auto* drawer : FindObjectsOfType<captive::drawerControl>()) drawer->ChangeDoorState();
        for (int i = 0; i < 3; ++i) Must("Well Yard/Well")->GetComponent<captive::wellControl>()->Fill();
        auto* shelf = Must("House/Rooms/Storage/Bookcase")->GetComponent<captive::LockInteraction>();
        ASSERT_NE(shelf, nullptr);
        shelf->locked = false;
        shelf->UnlockObject();
        Run(2);
        int items = 0;
        for (const char* tag : {"Pickable", "Gun", "Bullet"})
            for (GameObject* item : FindGameObjectsWithTag(tag)) {
                ++items;
                EXPECT_EQ(Reach(AimPoint(*item), item), "") << item->transform().Path() << " at " << At(item->transform().position());
            }
        EXPECT_GT(items, 18);
    }
}

// The welder is laid by the layouts while it is hidden with the shelf the bookcase shows: in every
// layout it must lie at the bookcase, and show there once the bookcase opens.
TEST_F(CompoundGame, the_welder_lies_at_the_bookcase_in_every_layout) {
    for (int run = 0; run < 7; ++run) {
        const bool test = run == 0;
        SCOPED_TRACE(test ? std::string("the test layout") : "seed " + std::to_string(run));
        Load(uint64_t(run), test);
        GameObject* welder = Must("Hidden/WelderShelf/Welder");
        GameObject* bookcase = Must("House/Rooms/Storage/Bookcase");
        ASSERT_TRUE(welder && bookcase);
        EXPECT_FALSE(welder->activeInHierarchy());
        EXPECT_LT(std::hypot(welder->transform().position().x - bookcase->transform().position().x,
                             welder->transform().position().z - bookcase->transform().position().z), 1.2f)
            << "at " << At(welder->transform().position());
        auto* shelf = bookcase->GetComponent<captive::LockInteraction>();
        shelf->locked = false;
        shelf->UnlockObject();
        Run(0.5f);
        EXPECT_TRUE(welder->activeInHierarchy());
        EXPECT_EQ(Reach(AimPoint(*welder), welder), "");
    }
}

// A drop puts the item 0.8 m ahead of the eyes. Against a wall, a gate or a pillar, looking down,
// or from inside a wardrobe (dropped, or shaken loose by a capture there), the item must come to
// rest on the player's side, clear of every collider and in reach of a walkable spot joined to the
// cell, and say where it rests in the trace.
TEST_F(CompoundGame, a_dropped_item_comes_to_rest_on_the_players_side_and_in_reach) {
    // Nobody interferes: the guard, his eyes and the scorpion are switched off.
    for (auto* c : FindObjectsOfType<captive::EnemyEye>()) c->SetEnabled(false);
    for (auto* c : FindObjectsOfType<captive::EnemyAI>()) c->SetEnabled(false);
    for (auto* c : FindObjectsOfType<captive::scorpionAI>()) c->SetEnabled(false);
    GameObject* body = Must("Player");
    GameObject* headObj = Must("Player/Head");
    auto* hands = headObj->GetComponent<captive::Interaction>();
    auto* player = body->GetComponent<captive::Player>();
    ASSERT_TRUE(hands && player);
    std::vector<Json> drops;
    const int trace = Trace::AddListener([&](const Json& r) {
        if (r.value("event", "") == "item_dropped") drops.push_back(r);
    });
    const struct {
        const char* what;
        const char* item;
        Vec3 at;  // the body's centre
        float yaw, pitch;
        const char* hideIn;  // a wardrobe to be inside when dropping
    } cases[] = {
        {"facing the main gate", "Axe", {-1.5f, 1.0f, -29.2f}, 180, 10, nullptr},
        {"facing the east gate pillar", "Axe", {2.5f, 1.0f, -29.0f}, 180, 10, nullptr},
        {"facing the west gate pillar, looking down", "Shovel", {-2.5f, 1.0f, -29.0f}, 180, 45, nullptr},
        {"facing the south wall", "Shovel", {-15, 1.0f, -29.3f}, 180, 0, nullptr},
        {"facing the north wall", "Axe", {5, 1.0f, 29.3f}, 0, 0, nullptr},
        {"facing the east wall", "Axe", {29.3f, 1.0f, -20}, 90, 0, nullptr},
        {"facing the west wall", "Shovel", {-29.3f, 1.0f, 20}, -90, 0, nullptr},
        {"facing the kitchen's partition", "Axe", {-9, 1.0f, 10.45f}, 0, 0, nullptr},
        {"facing the corridor wall from a cell", "Axe", {-14.6f, 1.0f, 12.5f}, 90, 0, nullptr},
        {"looking straight down in the yard", "HeliKey", {0, 1.0f, -15}, 0, 89, nullptr},
        {"inside the storage wardrobe, looking down", "LockerKey", {}, 0, 80, "House/Rooms/Storage/Wardrobe Storage"},
        {"inside the guard's wardrobe", "Axe", {}, 0, 0, "House/Rooms/Enemy Room/Wardrobe Enemy Room"},
        {"inside the shed's wardrobe, looking down", "HeliKey", {}, 0, 80, "Yard Props/Tool Shed/Wardrobe Shed"},
        {"inside the shed's wardrobe, facing its back", "Axe", {}, 180, 0, "Yard Props/Tool Shed/Wardrobe Shed"},
        {"the flashlight inside the shed's wardrobe", "FlashLight", {}, 0, 30, "Yard Props/Tool Shed/Wardrobe Shed"},
    };
    auto* cc = body->GetComponent<CharacterController>();
    auto* fpc = body->GetComponent<captive::FirstPersonController>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* item = Must(c.item);
        ASSERT_NE(item, nullptr);
        const bool left = item->name == "FlashLight";
        left ? hands->PickLeftItem(item) : hands->PickItem(item);
        Vec3 at = c.at;
        float yaw = c.yaw;
        captive::hideControl* place = nullptr;
        if (c.hideIn) {
            place = Must((std::string(c.hideIn) + "/HideTrigger").c_str())->GetComponent<captive::hideControl>();
            ASSERT_TRUE(place && place->unhidePos && place->hidePos);
            at = place->unhidePos->position();
            const Vec3 out = place->unhidePos->position() - place->hidePos->position();
            yaw += std::atan2(out.x, out.z) * kRad2Deg;  // 0 faces out of the wardrobe
        }
        cc->SetEnabled(false);
        body->transform().SetPosition(at);
        cc->SetEnabled(true);
        const Quat turn = Quat::Euler(0, yaw, 0), tilt = Quat::Euler(c.pitch, 0, 0);
        body->transform().SetLocalRotation(turn);
        fpc->mouseLook.SetCharacterTargetRot(turn);
        fpc->mouseLook.SetCameraTargetRot(tilt);
        headObj->transform().SetLocalRotation(tilt);
        if (place) {
            player->nearObject = &place->gameObject();
            player->HidePlayer();
            ASSERT_TRUE(player->isHiding);
            body->transform().SetLocalRotation(turn);
            headObj->transform().SetLocalRotation(tilt);
        }
        engine_->Step(1.0f / 60);
        const Vec3 eyes = headObj->transform().position();
        drops.clear();
        left ? hands->DropLeftItem() : hands->DropItem();
        if (place) player->HidePlayer();  // out again: where the player stands to look for it
        for (int k = 0; k < 60 * 6 && drops.empty(); ++k) engine_->Step(1.0f / 60);
        const Vec3 rest = AimPoint(*item);
        EXPECT_LT(std::fabs(rest.x), 29.7f) << "beyond the compound's walls, at " << At(rest);
        EXPECT_LT(std::fabs(rest.z), 29.7f) << "beyond the compound's walls, at " << At(rest);
        EXPECT_GT(rest.y, -0.1f) << "fell through the ground, at " << At(rest);
        EXPECT_TRUE(Physics::OverlapSphere(rest, 0.005f, captive::Interaction::kSolidMask, TriggerQuery::Ignore).empty())
            << "lodged in a collider, at " << At(rest);
        if (place) {
            const auto* col = place->gameObject().transform().parent();
            EXPECT_GT((rest - place->hidePos->position()).Length(), 0.5f) << "left inside " << col->gameObject().name;
        } else {
            RaycastHit wall;
            EXPECT_FALSE(Physics::Linecast(eyes, rest, wall, captive::Interaction::kSolidMask, TriggerQuery::Ignore))
                << "beyond " << wall.transform()->Path() << ", at " << At(rest);
        }
        EXPECT_EQ(Reach(rest, item), "") << "at " << At(rest);
        ASSERT_EQ(drops.size(), 1u) << "no item_dropped line";
        EXPECT_EQ(drops[0]["name"], item->name);
        const Json& p = drops[0]["position"];
        const Vec3 reported{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
        EXPECT_LT((reported - item->transform().position()).Length(), 0.05f) << "reported before it came to rest";
    }
    Trace::RemoveListener(trace);
}

// Only what the layout put on the water rises with it; the other items stay where they were laid.
// A few seeds, so that more than one layout is drawn.
TEST_F(CompoundGame, filling_the_well_lifts_the_floating_item_and_no_other) {
    for (uint64_t seed : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Load(seed);
        GameObject* water = Must("Well Yard/Well/Water");
        auto* well = Must("Well Yard/Well")->GetComponent<captive::wellControl>();
        ASSERT_TRUE(water && well);
        struct Laid {
            GameObject* item;
            Vec3 at;
            bool floats;
        };
        std::vector<Laid> items;
        for (GameObject* go : FindGameObjectsWithTag("Pickable"))
            items.push_back({go, go->transform().position(), go->transform().IsChildOf(water->transform())});
        int floating = 0;
        for (const Laid& l : items) floating += l.floats;
        EXPECT_EQ(floating, 1) << "each layout floats exactly one item";
        for (int i = 0; i < 3; ++i) well->Fill();
        Run(0.5f);
        for (const Laid& l : items) {
            const float rose = l.item->transform().position().y - l.at.y;
            if (l.floats)
                EXPECT_GT(rose, 0.3f) << l.item->name;
            else
                EXPECT_NEAR(rose, 0.0f, 0.01f) << l.item->name << " is not on the water but moved with it";
        }
    }
}

// The helicopter's capsule (its escape point) switches on with the door's key: the tank, the
// handle mount and the guide's bracket on its flanks must still be what the ray meets.
TEST_F(CompoundGame, the_helicopter_parts_stay_in_reach_once_its_door_is_unlocked) {
    auto* door = Must("Helipad/Helicop/HeliDoor")->GetComponent<captive::LockInteraction>();
    ASSERT_NE(door, nullptr);
    door->locked = false;
    door->UnlockObject();
    Run(2);
    auto* capsule = Must("Helipad/Helicop")->GetComponent<Collider>();
    ASSERT_TRUE(capsule && capsule->enabled());
    for (const char* part : {"Helipad/Helicop/FuelTank", "Helipad/Helicop/HandleMount", "Helipad/Helicop/GuideSpot", "Helipad/Helicop"}) {
        GameObject* go = Must(part);
        EXPECT_EQ(Reach(AimPoint(*go), go), "") << part;
    }
}

// The power slides the grave's stone aside and the pryer is left at the grave: the walkable mesh
// follows the stone, and the way it offers from the dug grave back to the cell is free for the
// player's body (swept at knee and chest height) all along.
TEST_F(CompoundGame, the_opened_grave_leaves_a_way_back_free_for_the_body) {
    GameObject* stone = Must("Graveyard/GraveStone");
    auto* power = Must("Graveyard/PowerButton/Button")->GetComponent<captive::powerbuttonControl>();
    ASSERT_TRUE(stone && power);
    const Vec3 before = stone->transform().position();
    power->isLocked = false;
    Run(12);
    ASSERT_GT((stone->transform().position() - before).Length(), 1.0f) << "the stone did not slide";
    auto* lock = stone->GetComponent<captive::LockInteraction>();
    ASSERT_NE(lock, nullptr);
    lock->locked = false;
    lock->UnlockObject();
    auto* dug = Must("Graveyard/Grave/DigSpot")->GetComponent<captive::LockInteraction>();
    ASSERT_NE(dug, nullptr);
    dug->locked = false;
    dug->UnlockObject();
    Run(1);
    // Where the player stands to dig: north of the grave, between the stone and the fence.
    NavMeshHit dig;
    ASSERT_TRUE(nav_->SamplePosition(Must("Graveyard/Grave")->transform().position() + Vec3{0.6f, 0, 1.5f}, 1.0f, dig));
    std::vector<Vec3> corners;
    ASSERT_EQ(Walk(dig.position, &corners), "");
    const Vec3 grave = Must("Graveyard/Grave")->transform().position();
    for (size_t i = 1; i < corners.size(); ++i) {
        const Vec3 a = corners[i - 1], b = corners[i];
        if (std::hypot(a.x - grave.x, a.z - grave.z) > 6 && std::hypot(b.x - grave.x, b.z - grave.z) > 6) continue;
        // Above the step the body climbs (0.35 m) up to its head; a shut door on the way is opened.
        for (float h : {0.72f, 1.45f}) {
            RaycastHit hit;
            const Vec3 from = a + Vec3{0, h, 0};
            const Vec3 along = b - a;
            if (along.Length() < 1e-3f) continue;
            const bool blocked = Physics::SphereCast(from, kBodyRadius - 0.05f, along, hit, along.Length(), ~(1 << 2 | 1 << 9),
                                                     TriggerQuery::Ignore);
            EXPECT_TRUE(!blocked || hit.gameObject()->CompareTag("Door"))
                << "the way from " << At(a) << " to " << At(b) << " runs into " << hit.transform()->Path() << " at " << At(hit.point);
        }
    }
}

}  // namespace

// Difficulties that take the scorpion away take only the scorpion: the sewer in its corner and the
// sewer's welded bar stay, so every way out is open on every difficulty.
TEST_F(CompoundGame, a_difficulty_without_the_scorpion_keeps_the_sewer_route) {
    const struct {
        const char* difficulty;
        bool scorpion;
    } cases[] = {{"Ghost", false}, {"Practice", true}, {"Normal", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.difficulty);
        Prefs::SetString("Difficulty", c.difficulty);
        Load(1);
        engine_->Step(1.0f / 60);
        for (const char* p : {"scorpionArea/Sewer", "scorpionArea/WeldedBar", "scorpionArea/Fence West 0"})
            EXPECT_TRUE(Must(p)->activeInHierarchy()) << p;
        EXPECT_EQ(Must("scorpionArea/Scorpion/scorpion")->activeInHierarchy(), c.scorpion);
    }
    Prefs::DeleteKey("Difficulty");
}
