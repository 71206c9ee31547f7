// Endings: the sequence per route, the end scenes' set-up, the end screen's buttons and footsteps.
#include <gtest/gtest.h>

#include <fstream>

#include "enemies/EnemyAI.h"
#include "game/EndSceneController.h"
#include "game/PrefKeys.h"
#include "game/endGame.h"
#include "game/endSound.h"
#include "game/gameComplete.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Settings.h"
#include "platform/render/RenderSettings.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Stands in for the interaction controller on the player's head, which starts the ending on itself.
class HeadHost final : public Component {
    ENGINE_COMPONENT(HeadHost)
};

// Holds the cast an ending acts on: enemy, player, player canvas, play view and three end scenes,
// wired to one gameComplete. The constructor builds it afresh for each test and runs a single
// frame, so the test bodies begin with components that have had a step.
class Endings : public ::testing::Test, public flowtest::EngineTest {
protected:
    // The mode is stored as Classic and the fog set to 0.05 before anything is built. 0.05 differs
    // from the end densities 0.1 and 0.2, so a test can tell whether an ending has touched the fog
    // yet.
    Endings() {
        RenderSettings::Reset();
        RenderSettings::SetFogDensity(0.05f);
        Prefs::SetString(PrefKeys::GameMode, GameModes::Classic);
        enemy = CreateGameObject("enemy");
        ai = enemy->AddComponent<EnemyAI>();
        ai->SetEnabled(false);  // his own step is not under test; his flag is
        ai->canMove = true;
        player = CreateGameObject("Player");
        // The head is a child of the player, so it goes inactive with him. That is the condition
        // the ending coroutine has to outlive.
        head = CreateGameObject("Head", &player->transform())->AddComponent<HeadHost>();
        canvas = CreateGameObject("CanvasPlayer");
        playView = CreateGameObject("PlayView");
        auto* manager = CreateGameObject("GameManager");
        complete = manager->AddComponent<gameComplete>();
        complete->Enemy = enemy;
        complete->player = player;
        complete->canvasPlayer = canvas;
        complete->doorEscapeScene = EndScene("DoorEscape", EndScreenType::Escape01);
        complete->heliEscapeScene = EndScene("HeliEscape", EndScreenType::Escape02);
        complete->sewerEscapeScene = EndScene("SewerEscape", EndScreenType::Escape03);
        Frames(1);
    }
    // Render settings are static and outlive the fixture; without the reset the fog and ambient
    // light would leak into the next test.
    ~Endings() override { RenderSettings::Reset(); }

    // An end scene, off until its ending: it switches the play view off and its own camera on.
    GameObject* EndScene(const char* name, EndScreenType type) {
        auto* scene = CreateGameObject(name);
        auto* camera = CreateGameObject(std::string(name) + "Camera", &scene->transform());
        // Starts off, so that finding it on later proves the end scene did it.
        camera->SetActive(false);
        auto* c = scene->AddComponent<EndSceneController>();
        c->endScreen = type;
        // All three end scenes share the one play view, so a test that enables several in turn has
        // to switch it back on in between.
        c->objsToDeactive = {playView};
        c->objsToActive = {camera};
        scene->SetActive(false);
        return scene;
    }

    GameObject *enemy, *player, *canvas, *playView;
    HeadHost* head;
    EnemyAI* ai;
    gameComplete* complete;
};

// One row of the route table: the screen passed to finishGame and what must hold once its wait is
// over.
struct RouteCase {
    EndScreenType screen;
    const char* scene;  // null: none switched on
    float fog;
};

// Runs the four routes on the same objects, so each row first undoes the previous one. The wait is
// bracketed: nothing has changed at 0.45 s, everything has at 0.55 s.
TEST_F(Endings, each_route_stops_play_then_switches_on_its_own_end_scene) {
    const RouteCase cases[] = {
        {EndScreenType::Escape01, "DoorEscape", 0.2f},
        {EndScreenType::Escape02, "HeliEscape", 0.1f},  // the helicopter clears the fog further
        {EndScreenType::Escape03, "SewerEscape", 0.2f},
        {EndScreenType::Death01, nullptr, 0.2f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EndScreenName(c.screen));
        // Back to play for the next row.
        for (const char* n : {"DoorEscape", "HeliEscape", "SewerEscape"}) FindObject(n, true)->SetActive(false);
        // The play view is in the list because the previous row's end scene switched it off.
        for (GameObject* o : {enemy, player, canvas, playView}) o->SetActive(true);
        ai->canMove = true;
        RenderSettings::SetFogDensity(0.05f);
        // Emptied so that the count of one below covers this row alone.
        captured.events.clear();

        // Hosted in the player's hierarchy: switching the player off must not cut the sequence short.
        head->StartCoroutine(complete->finishGame(c.screen));
        // No frame has run since the coroutine started, so these checks hold only if it stops the
        // enemy, hides the canvas and reports the ending before its first wait.
        EXPECT_FALSE(ai->canMove);
        EXPECT_FALSE(canvas->activeSelf());
        // An assertion that ends the test, because the next line indexes the first event.
        ASSERT_EQ(captured.Events("ending").size(), 1u);
        EXPECT_EQ(captured.Events("ending")[0].value("screen", ""), EndScreenName(c.screen));

        Seconds(0.45f);  // the half second has not passed
        EXPECT_TRUE(enemy->activeSelf());
        EXPECT_TRUE(player->activeSelf());
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.05f);

        Seconds(0.1f);
        EXPECT_FALSE(enemy->activeSelf());
        EXPECT_FALSE(player->activeSelf());
        EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), c.fog);
        for (const char* n : {"DoorEscape", "HeliEscape", "SewerEscape"}) {
            // The null test comes first: for the death row it short-circuits, the string is not
            // compared with a null pointer, and all three scenes are expected off.
            const bool on = c.scene && std::string(n) == c.scene;
            EXPECT_EQ(FindObject(n, true)->activeSelf(), on) << n;
            // Asks for the state in the hierarchy, not the camera's own flag. The reset between
            // rows switches off just the scenes, so a camera from an earlier row may still have
            // its own flag set under an inactive parent.
            EXPECT_EQ(FindObject((std::string(n) + "Camera").c_str(), true)->activeInHierarchy(), on) << n;
        }
        // The play view goes off through an end scene's list, so after a death, which has no
        // scene, it must still be on.
        EXPECT_EQ(playView->activeSelf(), c.scene == nullptr);
    }
}

// The empty string stands for no stored mode at all, and lower-case "classic" shows that the match
// is case-sensitive. In both cases the ambient light must stay as it was.
TEST_F(Endings, end_scenes_are_lit_white_in_both_game_modes_only) {
    const std::pair<const char*, bool> modes[] = {{"Classic", true}, {"Nightmare", true}, {"", false}, {"classic", false}};
    for (auto [mode, white] : modes) {
        SCOPED_TRACE(mode);
        if (*mode) Prefs::SetString(PrefKeys::GameMode, mode);
        else Prefs::DeleteKey(PrefKeys::GameMode);
        const Color dim{0.1f, 0.1f, 0.12f, 1};
        RenderSettings::SetAmbientLight(dim);
        GameObject* scene = FindObject("SewerEscape", true);
        // From the second round on the scene is still active, and switching on an active object
        // changes nothing. Going off first makes each round a real activation, which is what runs
        // the set-up again.
        scene->SetActive(false);
        scene->SetActive(true);
        const Color got = RenderSettings::ambientLight();
        const Color want = white ? Color{1, 1, 1, 1} : dim;
        EXPECT_FLOAT_EQ(got.r, want.r);
        EXPECT_FLOAT_EQ(got.g, want.g);
        EXPECT_FLOAT_EQ(got.b, want.b);
        // The set-up runs whatever the mode.
        EXPECT_FALSE(playView->activeSelf());
        // Put back so the next round's check sees a fresh switch-off, not the result of this one.
        playView->SetActive(true);
    }
}

// The tenth is the absolute density 0.1, not a tenth of the 0.2 set here. The scene is still
// switched off, so the message must reach its handler on an inactive object too.
TEST_F(Endings, the_helicopter_event_clears_the_fog_to_a_tenth) {
    RenderSettings::SetFogDensity(0.2f);
    GameObject* heli = FindObject("HeliEscape", true);
    EXPECT_TRUE(heli->SendMessage("HeliEscape"));
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.1f);
}

// Adds the end screen to the cast, with its URL opener replaced by one that records addresses in a
// vector, so no browser is opened.
class EndScreen : public Endings {
protected:
    EndScreen() {
        auto* screen = CreateGameObject("EndScreen");
        panel = CreateGameObject("RateUs", &screen->transform());
        panel->SetActive(false);
        buttons = screen->AddComponent<endGame>();
        buttons->rateUsPanel = panel;
        App::SetUrlOpener([this](const std::string& url) { opened.push_back(url); });
        Settings::LoadFrom("", "");  // no settings files: the page comes only from the test
    }
    // The opener captures this fixture, so it has to be removed before the fixture is gone; the
    // settings override is dropped for the next test's sake.
    ~EndScreen() override {
        App::SetUrlOpener({});
        Settings::Reset();
    }
    GameObject* panel;
    endGame* buttons;
    std::vector<std::string> opened;
};

TEST_F(EndScreen, return_to_home_loads_the_menu_scene_at_the_end_of_the_frame) {
    // The scene files are written beside the test's preferences file.
    const std::string dir = flowtest::PrefsFile().substr(0, flowtest::PrefsFile().rfind('/'));
    // The stream is a temporary: it is closed at the end of the statement, so the file is complete
    // before the scene is loaded.
    std::ofstream(dir + "/menu.json") << R"({"objects": [{"name": "MenuRoot"}]})";
    std::ofstream(dir + "/game.json") << R"({"objects": []})";
    // The order matters: the menu must sit at build index 0, which is the index checked after the
    // load.
    engine_.scenes().SetBuildList({dir + "/menu.json", dir + "/game.json"});

    EXPECT_TRUE(FindObject("EndScreen")->SendMessage("ReturnToHome"));
    EXPECT_NE(FindObject("EndScreen"), nullptr);  // this frame finishes first
    Frames(1);
    ASSERT_NE(engine_.scenes().activeScene(), nullptr);
    EXPECT_EQ(engine_.scenes().activeScene()->buildIndex(), 0);
    EXPECT_NE(FindObject("MenuRoot"), nullptr);
    EXPECT_EQ(FindObject("EndScreen"), nullptr);
}

// The order of the two halves matters: the first call finds no page and must open nothing and warn
// once, then the override supplies a page and the same call must open exactly that.
TEST_F(EndScreen, rating_shows_its_panel_and_opens_the_set_page_or_warns_without_one) {
    buttons->ShowRateUs();
    EXPECT_TRUE(panel->activeSelf());

    buttons->RateOnPlayStore();
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(captured.CountLog(LogLevel::Warning, "endGame: no rating page set (setting \"links.ratePage\")"), 1);

    Settings::Override(endGame::kRatePageSetting, "https://studio.example/captive");
    buttons->RateOnPlayStore();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://studio.example/captive");
}

// Clip numbers count from zero. With two clips, 1 picks the second and 2 is the first number out
// of range, which must warn and leave the current clip in place.
TEST_F(Endings, end_scene_footsteps_play_the_numbered_clip_and_refuse_a_bad_number) {
    auto* walker = CreateGameObject("Walker");
    auto* source = walker->AddComponent<AudioSource>();
    // With automatic play off, a playing source can be due to the footstep alone.
    source->playOnAwake = false;
    auto* steps = walker->AddComponent<endSound>();
    steps->source = source;
    for (const char* n : {"stepA", "stepB"})
        steps->footSound.push_back(std::make_shared<AudioClip>(n, std::vector<float>(2205, 0.1f), 22050));
    EXPECT_TRUE(walker->SendMessage("footSteps", 1));
    EXPECT_EQ(source->clip, steps->footSound[1]);
    EXPECT_TRUE(source->isPlaying());
    steps->footSteps(2);
    EXPECT_EQ(captured.CountLog(LogLevel::Warning, "endSound: no foot sound 2"), 1);
    EXPECT_EQ(source->clip, steps->footSound[1]);
}

}  // namespace
