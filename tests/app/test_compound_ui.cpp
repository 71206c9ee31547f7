// The compound's in-game interface as a player's finger meets it: the on-screen buttons sit inside
// the safe area without covering each other on wide, 16:9 and 4:3 screens; the pause menu pauses,
// resumes and returns to the menu when its buttons are tapped; the caught panel shows at every
// capture and is gone when the next day's controls return; the texts come in the player's language.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iterator>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "frontend/TextLocalization.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Json.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UISystem.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

class CompoundUi : public ::testing::Test {
protected:
    void Load(const std::string& language) {
        engine_.reset();
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        Prefs::Open(flowtest::PrefsFile());  // the binary's own user folder, removed at exit
        Prefs::DeleteAll();
        Prefs::SetString("Difficulty", "Practice");  // no guard walking in on the checks
        Prefs::SetString("GameMode", "Classic");
        Prefs::SetString("Language", language);
        Random::Seed(4);
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_NE(engine_, nullptr) << error;
        ASSERT_TRUE(engine_->scenes().LoadBuildList(App::dataPath() + "/scenes/build.json", &error)) << error;
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(1, &errors));
        ui_ = engine_->GetSystem<UISystem>();
        ASSERT_NE(ui_, nullptr);
        ui_->SetInputSource([this](UIInputFrame& f) { f.pointers = pointers_; });
    }
    void TearDown() override {
        engine_.reset();
        Time::SetTimeScale(1);
        Settings::Reload();
    }

    void Seconds(float s) {
        for (float t = 0; t < s; t += 1.0f / 60) engine_->Step(1.0f / 60);
    }
    GameObject* Find(const std::string& path) { return FindObject(path, true); }
    bool Shown(const std::string& path) {
        GameObject* g = Find(path);
        return g && g->activeInHierarchy();
    }
    Rect ScreenRect(const std::string& path) {
        GameObject* g = Find(path);
        UIRect* r = g ? g->GetComponent<UIRect>() : nullptr;
        EXPECT_NE(r, nullptr) << path;
        return r ? r->screenRect() : Rect{};
    }
    // A finger down and up on the middle of the widget, a frame each.
    void Tap(const std::string& path) {
        Rect r = ScreenRect(path);
        pointers_ = {{0, {r.x + r.width * 0.5f, r.y + r.height * 0.5f}, true}};
        engine_->Step(1.0f / 60);
        pointers_.clear();
        engine_->Step(1.0f / 60);
    }

    std::unique_ptr<Engine> engine_;
    UISystem* ui_ = nullptr;
    std::vector<UIPointerSample> pointers_;
};

bool Inside(const Rect& in, const Rect& r) {
    return r.x >= in.x - 0.5f && r.y >= in.y - 0.5f && r.x + r.width <= in.x + in.width + 0.5f && r.y + r.height <= in.y + in.height + 0.5f;
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

TEST_F(CompoundUi, every_control_sits_in_the_safe_area_clear_of_the_others_and_takes_its_own_taps) {
    Load("EN");
    Seconds(6.5f);  // past the day title: the controls are up
    ASSERT_TRUE(Shown("Canvas/Controls"));
    const char* const controls[] = {"Canvas/Controls/Joystick",      "Canvas/Controls/PauseBtn", "Canvas/Controls/InteractionBtn",
                                    "Canvas/Controls/DropBtn",       "Canvas/Controls/ShootBtn", "Canvas/Controls/CrouchBtn",
                                    "Canvas/Controls/HideBtn",       "Canvas/Controls/Stamina",  "Canvas/Controls/KeypadInfo",
                                    "Canvas/Controls/KeypadInfo/Typed", "Canvas/FillBtn/Face"};
    // Everything that can be up at once is shown (after the frame's game logic, which would hide
    // what the view does not offer); the fill button takes the interaction button's place, and
    // the two are never shown together.
    auto showAll = [&](bool fill) {
        for (const char* c : controls) Find(c)->SetActive(true);
        Find("Canvas/FillBtn")->SetActive(fill);
        ui_->UpdateLayoutAndEvents();
    };
    const struct {
        Vec2 screen;
        float left, right, top, bottom;  // simulated notches and home bar, pixels
    } cases[] = {{{1280, 720}, 0, 0, 0, 0},     {{960, 720}, 0, 0, 0, 0},     {{1560, 720}, 90, 90, 0, 40},
                 {{2400, 1080}, 130, 130, 0, 60}, {{844, 390}, 47, 47, 0, 21}, {{1280, 720}, 64, 64, 0, 36}};
    for (const auto& c : cases) {
        ui_->SetScreenSize(c.screen);
        ui_->SetSafeArea({c.left, c.bottom, c.screen.x - c.left - c.right, c.screen.y - c.top - c.bottom});
        engine_->Step(1.0f / 60);
        showAll(true);
        const Rect safe = ui_->safeArea();
        const std::string at = std::to_string(static_cast<int>(c.screen.x)) + "x" + std::to_string(static_cast<int>(c.screen.y));
        std::vector<Rect> rects;
        for (const char* p : controls) {
            rects.push_back(ScreenRect(p));
            EXPECT_TRUE(Inside(safe, rects.back())) << p << " leaves the safe area at " << at;
        }
        for (size_t i = 0; i < rects.size(); ++i)
            for (size_t j = i + 1; j < rects.size(); ++j) {
                const std::string a = controls[i], b = controls[j];
                const bool sameSlot = (a.find("InteractionBtn") != std::string::npos && b.find("FillBtn") != std::string::npos);
                const bool nested = b.rfind(a + "/", 0) == 0;
                if (!sameSlot && !nested) {
                    EXPECT_FALSE(Overlap(rects[i], rects[j])) << a << " and " << b << " overlap at " << at;
                }
            }
        // Thumb-sized and thumb-reachable: each button at least 44 points across on a 390-point-high
        // phone (0.11 of the height), the right-hand ones within reach of the right corner, the
        // rest of the left; Drop on the left thumb's side, away from Use, so a stray tap is no noise.
        const Vec2 rightCorner{safe.x + safe.width, safe.y}, leftCorner{safe.x, safe.y};
        auto centre = [&](const char* p) {
            const Rect r = ScreenRect(p);
            return Vec2{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        };
        auto far = [](Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); };
        const float h = c.screen.y;
        for (const char* p : {"Canvas/Controls/InteractionBtn", "Canvas/Controls/HideBtn", "Canvas/Controls/CrouchBtn",
                              "Canvas/Controls/ShootBtn", "Canvas/Controls/DropBtn"}) {
            const Rect r = ScreenRect(p);
            EXPECT_GE(std::min(r.width, r.height), 0.11f * h) << p << " is too small to hit at " << at;
            const bool left = std::string(p).find("DropBtn") != std::string::npos;
            EXPECT_LT(far(centre(p), left ? leftCorner : rightCorner), 0.75f * h) << p << " is out of the thumb's reach at " << at;
        }
        EXPECT_LT(centre("Canvas/Controls/DropBtn").x, c.screen.x * 0.5f) << "Drop is on the left thumb's side at " << at;
        EXPECT_GT(far(centre("Canvas/Controls/DropBtn"), centre("Canvas/Controls/InteractionBtn")), 0.4f * safe.width)
            << "Drop is too near Use at " << at;
        // Nothing crowds: between any two buttons a finger's edge (2 % of the height) is left.
        const char* const buttons[] = {"Canvas/Controls/PauseBtn", "Canvas/Controls/InteractionBtn", "Canvas/Controls/DropBtn",
                                       "Canvas/Controls/ShootBtn", "Canvas/Controls/CrouchBtn",      "Canvas/Controls/HideBtn",
                                       "Canvas/Controls/Joystick"};
        for (size_t i = 0; i < std::size(buttons); ++i)
            for (size_t j = i + 1; j < std::size(buttons); ++j) {
                Rect a = ScreenRect(buttons[i]);
                const float m = 0.02f * h;
                a = {a.x - m, a.y - m, a.width + 2 * m, a.height + 2 * m};
                EXPECT_FALSE(Overlap(a, ScreenRect(buttons[j]))) << buttons[i] << " crowds " << buttons[j] << " at " << at;
            }
        // A finger on a button reaches that button, not the look field or a neighbour.
        showAll(false);
        for (const char* p : {"Canvas/Controls/PauseBtn", "Canvas/Controls/InteractionBtn", "Canvas/Controls/DropBtn",
                              "Canvas/Controls/ShootBtn", "Canvas/Controls/CrouchBtn", "Canvas/Controls/HideBtn"}) {
            Rect r = ScreenRect(p);
            GameObject* hit = ui_->Raycast({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
            ASSERT_NE(hit, nullptr) << p << " at " << at;
            EXPECT_EQ(hit, Find(p)) << p << " is covered by " << hit->name << " at " << at;
        }
    }
}

TEST_F(CompoundUi, the_pause_menu_pauses_resumes_and_returns_to_the_menu) {
    Load("EN");
    Seconds(6.5f);
    Tap("Canvas/Controls/PauseBtn");
    EXPECT_EQ(Time::timeScale(), 0);
    ASSERT_TRUE(Shown("Canvas/PauseMenu"));
    Tap("Canvas/PauseMenu/Card/Resume");
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(Shown("Canvas/PauseMenu"));

    // The stamina switch stores its choice; tapping it again turns stamina back on.
    Tap("Canvas/Controls/PauseBtn");
    Tap("Canvas/PauseMenu/Card/Stamina/Switch");
    EXPECT_EQ(Prefs::GetInt("Stamina", 1), 0);
    Tap("Canvas/PauseMenu/Card/Stamina/Switch");
    EXPECT_EQ(Prefs::GetInt("Stamina", 0), 1);

    Tap("Canvas/PauseMenu/Card/MainMenu");
    EXPECT_EQ(Time::timeScale(), 1) << "the menu must run";
    // The menu loads in the background: give it wall-clock time, which a sanitizer build on a busy
    // machine needs more of than a fixed number of frames.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (engine_->scenes().activeScene()->buildIndex() != 0 && std::chrono::steady_clock::now() < deadline) engine_->Step(1.0f / 60);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 0);
}

TEST_F(CompoundUi, escape_and_the_pads_start_button_pause_and_resume_only_while_pausing_is_offered) {
    Load("EN");
    Seconds(1);
    ASSERT_FALSE(Shown("Canvas/Controls/PauseBtn")) << "under the day title";
    Input::SimulateKey(Key::Escape, true);
    engine_->Step(1.0f / 60);
    Input::SimulateKey(Key::Escape, false);
    engine_->Step(1.0f / 60);
    EXPECT_FALSE(Shown("Canvas/PauseMenu")) << "no pause before the controls show";
    Seconds(5.5f);
    ASSERT_TRUE(Shown("Canvas/Controls/PauseBtn"));
    struct Press {
        const char* what;
        std::function<void(bool)> press;
    };
    const Press presses[] = {{"Escape", [](bool d) { Input::SimulateKey(Key::Escape, d); }},
                             {"P", [](bool d) { Input::SimulateKey(Key::P, d); }},
                             {"pad Start", [](bool d) { Input::SimulateGamepadButton(GamepadButton::Start, d); }}};
    for (const Press& p : presses) {
        SCOPED_TRACE(p.what);
        for (bool pausedAfter : {true, false}) {
            p.press(true);
            engine_->Step(1.0f / 60);
            p.press(false);
            engine_->Step(1.0f / 60);
            EXPECT_EQ(Shown("Canvas/PauseMenu"), pausedAfter);
            EXPECT_EQ(Time::timeScale(), pausedAfter ? 0 : 1);
        }
    }
}

TEST_F(CompoundUi, going_to_the_background_pauses_a_running_game_and_never_resumes_a_paused_one) {
    Load("EN");
    Seconds(1);
    Input::SimulateSentToBackground();
    engine_->Step(1.0f / 60);
    EXPECT_FALSE(Shown("Canvas/PauseMenu")) << "no pause under the day title";
    Seconds(5.5f);
    ASSERT_TRUE(Shown("Canvas/Controls/PauseBtn"));
    for (int away = 0; away < 2; ++away) {
        SCOPED_TRACE(away == 0 ? "playing" : "already paused");
        Input::SimulateSentToBackground();
        engine_->Step(1.0f / 60);
        engine_->Step(1.0f / 60);
        EXPECT_TRUE(Shown("Canvas/PauseMenu"));
        EXPECT_EQ(Time::timeScale(), 0);
    }
}

TEST_F(CompoundUi, the_caught_panel_shows_at_every_capture_and_is_gone_when_the_controls_return) {
    Load("EN");
    Seconds(6.5f);
    auto* enemy = FindObjectOfType<captive::EnemyAI>(true);
    ASSERT_NE(enemy, nullptr);
    for (int capture = 1; capture <= 2; ++capture) {
        enemy->playerAlive = false;  // his eyes caught the player
        Seconds(4.2f);
        EXPECT_TRUE(Shown("Canvas/EndScreen")) << "capture " << capture;
        EXPECT_FALSE(Shown("Canvas/Controls"));
        Seconds(8);  // the next day's title, then its controls
        EXPECT_FALSE(Shown("Canvas/EndScreen")) << "capture " << capture;
        EXPECT_TRUE(Shown("Canvas/Controls")) << "capture " << capture;
    }
}

TEST_F(CompoundUi, the_controls_and_panels_speak_the_players_language) {
    Load("RU");
    Seconds(7);
    std::ifstream in(App::dataPath() + "/MV_Language.json");
    std::stringstream all;
    all << in.rdbuf();
    const std::optional<Json> file = ParseJson(all.str());
    ASSERT_TRUE(file && file->is_object());
    for (const char* path : {"Canvas/Controls/CrouchBtn/Label", "Canvas/Controls/Stamina/Warning", "Canvas/PauseMenu/Card/Resume/Label",
                             "Canvas/EndScreen/Title", "Canvas/NewDayDialog/Card/Accept/Label", "AdsManager/AdFailed/Card/Label"}) {
        GameObject* g = Find(path);
        ASSERT_NE(g, nullptr) << path;
        auto* key = g->GetComponent<captive::TextLocalization>();
        ASSERT_NE(key, nullptr) << path << " has no language key";
        const std::string russian = (*file)["RU"].value(key->TextKey, std::string());
        ASSERT_FALSE(russian.empty()) << key->TextKey;
        EXPECT_NE(russian, (*file)["EN"].value(key->TextKey, std::string())) << key->TextKey;
        EXPECT_EQ(g->GetComponent<UIText>()->text(), russian) << path;
    }
}
