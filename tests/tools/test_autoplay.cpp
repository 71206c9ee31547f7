// The autoplay bot on the autoplay yard, through the program's own wiring: each route escapes, whatever table
// each item lies on; a missing or unreachable item or too little time ends the run with exit 1 and a reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "interaction/LockInteraction.h"
#include "interaction/heliEscape.h"
#include "interaction/mainGateControl.h"
#include "interaction/sewerEscapeController.h"
#include "enemies/scorpionAI.h"
#include "platform/physics/BoxCollider.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/input/Input.h"
#include "tests/game/FlowTestUtil.h"
#include "tools/autoplay/AutoplayBot.h"

using namespace engine;

namespace {

const std::string kScenes = std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/";
const std::string kYard = kScenes + "autoplay_yard.json";
const std::string kLayouts = kScenes + "autoplay_layouts.json";

struct Outcome {
    int exitCode = -1;
    double seconds = 0;
    std::vector<std::string> endings;
    std::vector<std::string> errors;
    bool routeLocksOpen = false;
    int scorpionBites = 0;
    std::vector<std::string> steps;

    bool Logged(const std::string& part) const {
        return std::any_of(errors.begin(), errors.end(), [&](auto& e) { return e.find(part) != std::string::npos; });
    }
};

template <class Check> bool AllOpen(const char* name) {
    GameObject* go = FindObject(name);
    auto* c = go ? go->GetComponent<Check>() : nullptr;
    if (!c) return false;
    for (auto* l : {c->requiredItem01.get(), c->requiredItem02.get(), c->requiredItem03.get(), c->requiredItem04.get()})
        if (!l || l->locked) return false;
    return true;
}

// Loads the yard with the bot of `route`, lets `prepare` change the scene, and runs up to `limit` seconds.
Outcome Play(const std::string& route, uint64_t seed, double limit, const std::function<void()>& prepare = {},
             const std::string& difficulty = "Practice", const std::string& scene = kYard,
             const std::string& skill = "plain") {
    Outcome out;
    App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
    Prefs::Open(flowtest::PrefsFile());
    Prefs::DeleteAll();
    Prefs::SetString("Difficulty", difficulty);
    Prefs::SetString("GameMode", "Classic");
    Prefs::SetString("Language", "EN");
    Random::Seed(seed);
    {
        Engine engine(EngineConfig{});
        app::Options o;
        o.headless = true;
        o.autoplay = route;
        o.autoplaySkill = skill;
        app::RegisterAllComponents(ComponentRegistry::Get());
        std::string error;
        EXPECT_TRUE(app::AddSystems(engine, o, error)) << error;
        flowtest::Captured captured;
        std::vector<SceneError> errors;
        if (!engine.scenes().LoadSceneFile(scene, 1, &errors)) {
            for (auto& e : errors) ADD_FAILURE() << e.ToString();
            return out;
        }
        if (prepare) prepare();
        engine.RunHeadless(0, limit);
        auto* bot = engine.GetSystem<autoplay::AutoplayBot>();
        EXPECT_NE(bot, nullptr);
        out.exitCode = bot ? bot->FinishRun() : -1;
        out.seconds = Time::time();
        for (auto& e : captured.Events("ending")) out.endings.push_back(e.value("screen", ""));
        for (auto& e : captured.Events("autoplay")) out.steps.push_back(e.value("step", ""));
        if (auto* s = FindObjectOfType<captive::scorpionAI>(); s && !s->playerAlive) ++out.scorpionBites;
        for (auto& [level, line] : captured.logs)
            if (level == LogLevel::Error) out.errors.push_back(line);
        if (route == "gate") out.routeLocksOpen = AllOpen<captive::mainGateControl>("Gate/MainGate");
        if (route == "heli") out.routeLocksOpen = AllOpen<captive::heliEscape>("Heli/HeliFinish");
        if (route == "sewer") out.routeLocksOpen = AllOpen<captive::sewerEscapeController>("Sewer/SewerFinish");
    }
    Input::Reset();
    Prefs::Save();
    return out;
}

// Every loose item on a table trades places with another, by the seed: the bot must read where they are.
void ShuffleTableItems(uint64_t seed) {
    std::vector<GameObject*> items;
    for (Transform* t : FindObject("Pickables")->transform().children()) items.push_back(&t->gameObject());
    std::vector<Vec3> spots;
    for (GameObject* i : items) spots.push_back(i->transform().position());
    std::mt19937 rng(static_cast<uint32_t>(seed));
    std::shuffle(spots.begin(), spots.end(), rng);
    for (size_t i = 0; i < items.size(); ++i) items[i]->transform().SetPosition(spots[i]);
}

struct RouteCase {
    const char* route;
    const char* screen;
};
// Readable parameters in test logs instead of raw bytes.
void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.route; }

class EveryRoute : public ::testing::TestWithParam<std::tuple<RouteCase, uint64_t>> {};

TEST_P(EveryRoute, escapes_on_practice_with_the_items_shuffled) {
    const auto [rc, seed] = GetParam();
    Outcome r = Play(rc.route, seed, 400, [seed = seed] { ShuffleTableItems(seed); });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.endings, std::vector<std::string>{rc.screen});
    EXPECT_TRUE(r.routeLocksOpen);
    EXPECT_FALSE(r.Logged("autoplay:"));
}

INSTANTIATE_TEST_SUITE_P(Yard, EveryRoute,
                         ::testing::Combine(::testing::Values(RouteCase{"gate", "Escape01"}, RouteCase{"heli", "Escape02"},
                                                              RouteCase{"sewer", "Escape03"}),
                                            ::testing::Values(uint64_t{1}, uint64_t{7}, uint64_t{19})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).route) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Which of the four layouts the item placer drew, read from where it put the items.
int DrawnLayout() {
    GameObject* water = FindObject("Well/Water");
    for (const char* name : {"Screwdriver", "Axe", "Bucket", "Tables/Table 3/Spot"})
        if (!water || !FindObject(name)) return 0;  // the fixture changed: no layout to tell
    if (FindObject("Screwdriver")->transform().IsChildOf(water->transform())) return 2;
    if (FindObject("Axe")->transform().IsChildOf(water->transform())) return 4;
    Vec3 bucket = FindObject("Bucket")->transform().position();
    return (bucket - FindObject("Tables/Table 3/Spot")->transform().position()).Length() < 0.01f ? 3 : 1;
}

// Seeds 1 to 4 draw the four layouts (the placer's first frame is enough to tell).
TEST(AutoplayLayouts, seeds_one_to_four_draw_every_layout) {
    std::set<int> layouts;
    for (uint64_t seed = 1; seed <= 4; ++seed)
        Play("gate", seed, 0.02, [&] {
            Engine::Get().Step(1.0f / 60);
            layouts.insert(DrawnLayout());
        }, "Practice", kLayouts);
    EXPECT_EQ(layouts, (std::set<int>{1, 2, 3, 4}));
}

class EveryLayout : public ::testing::TestWithParam<std::tuple<RouteCase, uint64_t>> {};

// In each layout the item floating in the well, and the one in a drawer, are found.
TEST_P(EveryLayout, the_route_escapes_in_the_layout_the_placer_draws) {
    const auto [rc, seed] = GetParam();
    Outcome r = Play(rc.route, seed, 400, {}, "Practice", kLayouts);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.endings, std::vector<std::string>{rc.screen});
}

INSTANTIATE_TEST_SUITE_P(Layouts, EveryLayout,
                         ::testing::Combine(::testing::Values(RouteCase{"gate", "Escape01"}, RouteCase{"heli", "Escape02"},
                                                              RouteCase{"sewer", "Escape03"}),
                                            ::testing::Range(uint64_t{1}, uint64_t{5})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).route) + "_seed" +
                                    std::to_string(std::get<1>(info.param));
                         });

// The room holding the code note is locked with the bookshelf key: the bot learns it when the door stops it.
TEST(AutoplayBlocker, a_locked_door_across_the_way_is_opened_with_its_key_first) {
    Outcome r = Play("gate", 1, 400, [] {
        GameObject* door = FindObject("RoomDoor");
        door->tag = "Locked";
        auto* lock = door->AddComponent<captive::LockInteraction>();
        lock->objFunction = "Door";
        lock->languageKey = "LockedNeedItem";
        lock->requiredItem = FindObject("Pickables/BookshelfKey");
    });
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.endings, std::vector<std::string>{"Escape01"});
}

struct FailCase {
    const char* name;
    const char* route;
    std::function<void()> spoil;
    const char* logged;
};
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }

class SpoiledRoute : public ::testing::TestWithParam<FailCase> {};

// Each ends well before the time limit with exit 1 and says why.
TEST_P(SpoiledRoute, gives_up_with_exit_1_and_a_reason) {
    const FailCase& fc = GetParam();
    Outcome r = Play(fc.route, 1, 300, fc.spoil);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.endings.empty());
    EXPECT_TRUE(r.Logged(fc.logged)) << (r.errors.empty() ? std::string("no error logged") : r.errors.back());
    EXPECT_LT(r.seconds, 200);
}

INSTANTIATE_TEST_SUITE_P(
    Yard, SpoiledRoute,
    ::testing::Values(
        FailCase{"destroyed_axe", "gate", [] { Engine::Get().DestroyImmediate(FindObject("Axe")); },
                 "the item that opens Gate/Plank is gone from the scene"},
        FailCase{"hidden_petrol", "heli", [] { FindObject("Pickables/Petrol")->SetActive(false); },
                 "the item Pickables/Petrol needed to fill Heli/Tank is not in the scene"},
        // Outside the walls: the path ends at the wall and the bot never gets closer.
        FailCase{"shovel_out_of_reach", "sewer",
                 [] { FindObject("Pickables/Shovel")->transform().SetPosition({0, 0.85f, 20}); },
                 "no progress towards Pickables/Shovel"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AutoplayTime, running_out_of_time_is_exit_1_with_the_last_step) {
    Outcome r = Play("heli", 1, 20);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.Logged("autoplay: the time ran out before the heli ending (last step: "));
}

// On Normal the guard catches the player; the bot refuses the bonus day and the run ends, never stalls.
TEST(AutoplayNormal, a_caught_bot_ends_with_the_game_over_instead_of_stalling) {
    Outcome r = Play("gate", 3, 600, {}, "Normal");
    EXPECT_EQ(r.exitCode, r.endings.empty() ? 1 : 0);
    if (r.endings.empty()) {
        EXPECT_TRUE(r.Logged("the game ended in a death scene"));
    }
    EXPECT_LT(r.seconds, 600);
}

// The scorpion sits by the heli route's first item, inside its ground: the plain bot walks up and is
// bitten; the careful one waits outside for it to move off.
void ScorpionByTheFirstItem() {
    GameObject* item = FindObject("Pickables/HeliKey");
    auto* scorpion = FindObjectOfType<captive::scorpionAI>();
    ASSERT_TRUE(item && scorpion);
    const Vec3 at = item->transform().position();
    GameObject* ground = CreateGameObject("Scorpion Ground");
    ground->tag = "ScorpionSight";
    ground->SetLayer(2);
    ground->transform().SetPosition({at.x, 1, at.z});
    auto* box = ground->AddComponent<BoxCollider>();
    box->size = Vec3{6, 2, 6};
    box->isTrigger = true;
    // Each day starts it at its point, from which it wanders no farther than the point itself.
    Transform& spot = FindObject("Points/ScorpionPoint")->transform();
    spot.SetPosition({at.x + 1, 0, at.z});
    scorpion->navPos = {&spot};
}

TEST(AutoplayScorpion, the_careful_bot_waits_outside_while_the_scorpion_sits_by_the_item) {
    const Outcome plain = Play("heli", 1, 20, ScorpionByTheFirstItem);
    EXPECT_EQ(plain.scorpionBites, 1);
    const Outcome careful = Play("heli", 1, 20, ScorpionByTheFirstItem, "Practice", kYard, "careful");
    EXPECT_EQ(careful.scorpionBites, 0);
    EXPECT_TRUE(std::any_of(careful.steps.begin(), careful.steps.end(),
                            [](const std::string& s) { return s.find("careful: the scorpion is by") == 0; }));
}

}  // namespace
