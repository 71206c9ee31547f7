// The compound's five end scenes as the game reaches them: an escape through the ending sequence,
// a final death through the capture watch. Each must take the view over with its own camera, show
// its end screen in front of it, and lead back to the menu, without a warning on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "game/playerCaught.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

class CompoundEndings : public ::testing::Test {
protected:
    void SetUp() override {
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_NE(engine_, nullptr) << error;
        ASSERT_TRUE(engine_->scenes().LoadBuildList(App::dataPath() + "/scenes/build.json", &error)) << error;
        listener_ = Log::AddListener([this](LogLevel level, const std::string& line) {
            if (level != LogLevel::Info) warnings_.push_back(line);
        });
    }
    void TearDown() override {
        Prefs::DeleteKey("Language");
        Log::RemoveListener(listener_);
        Input::Reset();
        engine_.reset();
    }
    void Load(const char* file) {
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneFile(App::dataPath() + "/scenes/" + file, 1, &errors));
        Run(0.5f);
        warnings_.clear();  // the scene's own start-up lines are the scene tests' business
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30) engine_->Step(1.0f / 30);
    }
    // The shot in `scene` has the view: its camera is the one drawn, its end screen up or not yet.
    void ExpectShot(const std::string& scene, bool screenUp = true) {
        Camera* cam = Camera::main();
        ASSERT_NE(cam, nullptr) << scene;
        EXPECT_EQ(cam->gameObject().transform().parent(), &FindObject(scene)->transform())
            << scene << ": the view is drawn by \"" << cam->gameObject().name << "\"";
        GameObject* screen = FindObject(scene + "/EndScreen", true);
        ASSERT_NE(screen, nullptr) << scene;
        EXPECT_EQ(screen->activeInHierarchy(), screenUp) << scene;
        GameObject* hud = FindObject("Canvas", true);
        ASSERT_NE(hud, nullptr);
        EXPECT_FALSE(hud->activeInHierarchy()) << scene << ": the play interface is still up";
    }
    // "Main menu" on the end screen loads build index 0.
    void ExpectWayBack(const std::string& scene) {
        GameObject* button = FindObject(scene + "/EndScreen/MenuBtn");
        ASSERT_NE(button, nullptr) << scene;
        button->GetComponent<UIButton>()->Press();
        Run(0.2f);
        ASSERT_NE(engine_->scenes().activeScene(), nullptr);
        EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 0) << scene;
    }

    std::unique_ptr<Engine> engine_;
    std::vector<std::string> warnings_;
    int listener_ = -1;
};

TEST_F(CompoundEndings, each_escape_shows_its_own_shot_and_end_screen_and_leads_back_to_the_menu) {
    const struct {
        const char* file;
        int endScreen;
        const char* scene;
    } cases[] = {{"classic.json", 1, "Endings/DoorEscape"}, {"classic.json", 2, "Endings/HeliEscape"},
                 {"nightmare.json", 4, "Endings/SewerEscape"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.file);
        FindObject("GameManager")->SendMessage("finishGame", c.endScreen, true);
        Run(3);  // the sequence's half second, then into the shot: the picture alone at first
        ExpectShot(c.scene, false);
        Run(9);  // the shot's beat brings the text up
        ExpectShot(c.scene);
        for (const char* other : {"Endings/DoorEscape", "Endings/HeliEscape", "Endings/SewerEscape"}) {
            if (std::string(other) == c.scene) continue;
            EXPECT_FALSE(FindObject(other, true)->activeInHierarchy()) << other;
        }
        // The rating offer opens over the screen.
        FindObject(std::string(c.scene) + "/EndScreen/RateBtn")->GetComponent<UIButton>()->Press();
        EXPECT_TRUE(FindObject(std::string(c.scene) + "/EndScreen/RateUs")->activeInHierarchy());
        Run(2);  // the rest of the move and its sounds
        EXPECT_TRUE(warnings_.empty()) << warnings_.front();
        ExpectWayBack(c.scene);
    }
}

// The text of an escape waits for its shot to show the way out: the gate open and the view walking
// outside the wall, the helicopter lifted over the wall's top, the view at the foot of the sewer
// shaft facing the tunnel. Checked at the frame the trace reports the screen, which comes once,
// seconds after the ending began, and fades in from nothing.
TEST_F(CompoundEndings, each_escapes_text_comes_once_its_shot_has_shown_the_way_out) {
    const struct {
        const char* file;
        int endScreen;
        const char* scene;
        const char* name;
        float atLeast, atMost;  // seconds from the ending's start
    } cases[] = {{"classic.json", 1, "Endings/DoorEscape", "Escape01", 4, 9}, {"classic.json", 2, "Endings/HeliEscape", "Escape02", 6, 11},
                 {"nightmare.json", 4, "Endings/SewerEscape", "Escape03", 8, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.file);
        const std::string scene = c.scene;
        double endingAt = -1, screenAt = -1;
        int screens = 0;
        std::vector<std::string> unmet;
        const int trace = Trace::AddListener([&](const Json& r) {
            const std::string ev = r.value("event", "");
            if (ev == "ending") endingAt = r.value("t", 0.0);
            if (ev != "end_screen") return;
            ++screens;
            screenAt = r.value("t", 0.0);
            if (r.value("screen", "") != c.name) unmet.push_back("screen " + r.value("screen", std::string("?")));
            // The state of the shot at this very frame.
            const Transform& cam = FindObject(scene + "/Camera")->transform();
            if (c.endScreen == 1) {
                for (const char* leaf : {"/Open Gate/Leaf West", "/Open Gate/Leaf East"}) {
                    const Quat q = FindObject(scene + leaf)->transform().localRotation();
                    const float yaw = 2 * std::acos(std::min(1.0f, std::fabs(q.w))) * kRad2Deg;
                    if (yaw < 90) unmet.push_back(std::string(leaf) + " open only " + std::to_string(yaw) + " degrees");
                }
                if (cam.position().z > -30.5f) unmet.push_back("the view is not outside the wall: z " + std::to_string(cam.position().z));
            } else if (c.endScreen == 2) {
                const float y = FindObject(scene + "/Helicopter")->transform().position().y;
                if (y < 4.5f) unmet.push_back("the helicopter is not over the wall: y " + std::to_string(y));
            } else {
                if (cam.position().y > -2) unmet.push_back("the view is not down the shaft: y " + std::to_string(cam.position().y));
                if (cam.forward().z > -0.9f) unmet.push_back("the view does not face the tunnel");
            }
        });
        FindObject("GameManager")->SendMessage("finishGame", c.endScreen, true);
        GameObject* screen = FindObject(scene + "/EndScreen", true);
        ASSERT_NE(screen, nullptr);
        bool shownEarly = false;
        for (int i = 0; i < 30 * 14; ++i) {
            engine_->Step(1.0f / 30);
            if (screens == 0) shownEarly = shownEarly || screen->activeInHierarchy();
        }
        Trace::RemoveListener(trace);
        EXPECT_FALSE(shownEarly) << "the screen came up before its cue";
        ASSERT_EQ(screens, 1);
        ASSERT_GE(endingAt, 0);
        EXPECT_GE(screenAt - endingAt, c.atLeast);
        EXPECT_LE(screenAt - endingAt, c.atMost);
        for (const std::string& u : unmet) ADD_FAILURE() << u;
        EXPECT_TRUE(screen->activeInHierarchy());
        auto* group = screen->GetComponent<UIGroup>();
        ASSERT_NE(group, nullptr);
        EXPECT_FLOAT_EQ(group->alpha(), 1.0f) << "the fade-in has not finished";
    }
}

// The end screens, switched on long after the scene started, speak the stored language: the game
// scene refreshes its texts at its first frame, as the menu does.
TEST_F(CompoundEndings, the_end_screen_speaks_the_stored_language) {
    Prefs::SetString("Language", "RU");
    Load("classic.json");
    FindObject("GameManager")->SendMessage("finishGame", 2, true);
    Run(1);
    // Still held back for its cue, the screen already speaks the language.
    UIText* title = FindObject("Endings/HeliEscape/EndScreen/Band/Title", true)->GetComponent<UIText>();
    UIText* menu = FindObject("Endings/HeliEscape/EndScreen/MenuBtn/Label", true)->GetComponent<UIText>();
    EXPECT_EQ(title->text(), "Ты сбежал!");
    EXPECT_EQ(menu->text(), "Главное меню");
}

// The half second between the start of an escape and its shot: a catch by either hunter then
// (the scorpion bites even while held still) must not turn the escape into a capture.
TEST_F(CompoundEndings, a_catch_after_an_escape_has_started_captures_nobody) {
    for (const bool byScorpion : {false, true}) {
        SCOPED_TRACE(byScorpion ? "the scorpion" : "the guard");
        Load("classic.json");
        int captures = 0;
        const int trace = Trace::AddListener([&](const Json& r) { captures += r.value("event", "") == "captured"; });
        FindObject("GameManager")->SendMessage("finishGame", 2, true);
        engine_->Step(1.0f / 30);
        auto* watch = captive::playerCaught::instance.get();
        ASSERT_NE(watch, nullptr);
        if (byScorpion)
            watch->scorpion->playerAlive = false;
        else
            watch->enemy->playerAlive = false;
        Run(3);
        Trace::RemoveListener(trace);
        EXPECT_EQ(captures, 0);
        EXPECT_FALSE(watch->deathPlayed);
        ExpectShot("Endings/HeliEscape", false);
    }
}

// A headless run simulates far faster than the wall clock; the ad network keeps its time, so the
// bonus day's video loads and plays to its end in simulated seconds.
TEST_F(CompoundEndings, a_headless_game_on_normal_reaches_day_six_through_a_watched_ad) {
    Prefs::SetString("Difficulty", "Normal");
    Load("classic.json");
    auto* watch = captive::playerCaught::instance.get();
    ASSERT_NE(watch, nullptr);
    int bonusDays = 0;
    const int trace = Trace::AddListener([&](const Json& r) {
        if (r.value("event", "") == "day_started" && r.value("day", 0) == 6) ++bonusDays;
    });
    for (int day = 1; day <= 5; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        for (int i = 0; i < 30 * 10 && !watch->enemy->canMove; ++i) engine_->Step(1.0f / 30);
        ASSERT_TRUE(watch->enemy->canMove);
        watch->enemy->playerAlive = false;  // his catch
        Run(7);                             // the capture scene
    }
    ASSERT_TRUE(watch->newDayDialog->activeSelf());
    UIButton* accept = nullptr;
    for (UIButton* b : watch->newDayDialog->GetComponentsInChildren<UIButton>(true))
        if (b->gameObject().name == "Accept") accept = b;
    ASSERT_NE(accept, nullptr);
    accept->Press();
    for (int i = 0; i < 30 * 15 && watch->currentDay < 6; ++i) engine_->Step(1.0f / 30);
    Trace::RemoveListener(trace);
    EXPECT_EQ(watch->currentDay, 6);
    EXPECT_EQ(bonusDays, 1);
    EXPECT_FALSE(watch->newDayDialog->activeSelf());
    Prefs::DeleteKey("Difficulty");
}

// The red "Caught!" panel and the next day's title come one after the other, and the first day's
// title speaks the stored language as the later ones do.
TEST_F(CompoundEndings, the_caught_panel_is_gone_before_the_next_days_title_and_each_title_is_localized) {
    Prefs::SetString("Language", "RU");
    Load("classic.json");
    auto* watch = captive::playerCaught::instance.get();
    ASSERT_NE(watch, nullptr);
    UIText* title = watch->dayText.get();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), captive::playerCaught::DayTitle(1));
    EXPECT_EQ(title->text().find("Day"), std::string::npos) << title->text();
    for (int i = 0; i < 30 * 10 && !watch->enemy->canMove; ++i) engine_->Step(1.0f / 30);
    watch->enemy->playerAlive = false;  // his catch
    GameObject* caught = watch->endScreen.get();
    GameObject* shade = watch->captureShade.get();
    ASSERT_NE(shade, nullptr);
    bool panelSeen = false, shadedUnderPanel = false;
    for (int i = 0; i < 30 * 10 && !title->gameObject().activeSelf(); ++i) {
        engine_->Step(1.0f / 30);
        panelSeen = panelSeen || caught->activeSelf();
        shadedUnderPanel = shadedUnderPanel || (caught->activeSelf() && shade->activeSelf());
    }
    ASSERT_TRUE(panelSeen);
    EXPECT_TRUE(shadedUnderPanel) << "the view is dark under the caught panel";
    ASSERT_TRUE(title->gameObject().activeSelf());
    EXPECT_FALSE(caught->activeSelf()) << "the caught panel is still up under the day's title";
    EXPECT_EQ(title->text(), captive::playerCaught::DayTitle(2));
    Run(1.5f);
    EXPECT_FALSE(shade->activeSelf()) << "the view is clear again while the title shows";
}

TEST_F(CompoundEndings, a_final_death_takes_the_view_from_the_player_into_either_death_scene) {
    // The death scene is drawn 41 in 100 against 59; two seeds that draw each are enough.
    bool seen[2] = {false, false};
    for (uint64_t seed = 1; seed < 40 && !(seen[0] && seen[1]); ++seed) {
        Load("classic.json");
        Random::Seed(seed);
        FindObject("GameManager")->SendMessage("Death", {}, true);
        Run(0.5f);
        const bool first = FindObject("DeathScenes/Death01", true)->activeInHierarchy();
        const std::string scene = first ? "DeathScenes/Death01" : "DeathScenes/Death02";
        if (seen[first ? 0 : 1]) continue;
        seen[first ? 0 : 1] = true;
        SCOPED_TRACE(scene);
        ExpectShot(scene);
        EXPECT_FALSE(FindObject("Player", true)->activeInHierarchy()) << "the player's camera would compete for the view";
        Run(6);
        EXPECT_TRUE(warnings_.empty()) << warnings_.front();
        // After a death the screen leads with the way back: "Main menu" in the middle, larger
        // than the rating button beside it.
        auto* menuRect = FindObject(scene + "/EndScreen/MenuBtn")->GetComponent<UIRect>();
        auto* rateRect = FindObject(scene + "/EndScreen/RateBtn")->GetComponent<UIRect>();
        auto* ui = engine_->GetSystem<UISystem>();
        ASSERT_TRUE(menuRect && rateRect && ui);
        const Rect menu = menuRect->screenRect(), rate = rateRect->screenRect();
        EXPECT_NEAR(menu.x + menu.width * 0.5f, ui->screenSize().x * 0.5f, 1.0f);
        EXPECT_GT(menu.width * menu.height, 1.5f * rate.width * rate.height);
        ExpectWayBack(scene);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
}

}  // namespace
