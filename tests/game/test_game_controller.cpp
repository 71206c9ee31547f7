// The game controller: stored sensitivity, the start-up log line and reports, pause, timed messages.
#include <gtest/gtest.h>

#include "frontend/DisplayMessageController.h"
#include "game/gameController.h"
#include "player/FirstPersonController.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "services/AnalyticsController.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Checks the game controller against a small hand-built scene: a message table, hint text, pause
// menu, sensitivity slider and first-person controller. Build wires the objects but runs no frame,
// and the first frame is when the stored preferences are applied and logged, so a test may store
// values before or after Build as long as it does so before Frames. Sensitivity travels from the
// preferences through the slider's binding to both look axes and back to the preferences. Messages
// and pause meet in the time scale, which the message timer obeys.
class GameControllerTest : public ::testing::Test, public flowtest::EngineTest {
protected:
    // The message table is added before the controller, which picks it up from its own object as
    // it comes to life; a test reads it straight after Build, with no frame in between.
    void Build() {
        GameObject* manager = CreateGameObject("GameManager");
        messages = manager->AddComponent<DisplayMessageController>();
        gc = manager->AddComponent<gameController>();
        GameObject* hint = CreateGameObject("HintText");
        hint->SetActive(false);
        gc->hintText = hint->AddComponent<UIText>();
        GameObject* pause = CreateGameObject("PauseMenu");
        pause->SetActive(false);
        gc->pauseMenu = pause;
        slider = CreateGameObject("Sensitivity")->AddComponent<UISlider>();
        // Bound by object and method name, as a scene file would do it, so a slider change calls
        // ChangeSensitivity on the manager.
        slider->onValueChanged.persistentCalls.push_back({manager, "ChangeSensitivity", {}});
        gc->SensitivitySlider = slider;
        fpc = CreateGameObject("Player")->AddComponent<FirstPersonController>();
        gc->playerMovementController = fpc;
    }
    GameObject* hint() { return &gc->hintText->gameObject(); }

    gameController* gc = nullptr;
    DisplayMessageController* messages = nullptr;
    UISlider* slider = nullptr;
    FirstPersonController* fpc = nullptr;
};

TEST_F(GameControllerTest, comes_to_life_as_the_instance_with_the_message_table_of_its_object) {
    Build();
    EXPECT_EQ(gameController::instance.get(), gc);
    EXPECT_EQ(gc->messageController.get(), messages);
    // Destruction takes effect with the next frame, hence the extra frame before the instance
    // reference is expected to be empty.
    Destroy(&gc->gameObject());
    Frames(1);
    EXPECT_FALSE(gameController::instance);
}

TEST_F(GameControllerTest, without_a_stored_sensitivity_both_look_axes_and_the_slider_start_at_0_3) {
    Build();
    Frames(1);
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 0.3f);
    EXPECT_FLOAT_EQ(fpc->mouseLook.YSensitivity, 0.3f);
    EXPECT_FLOAT_EQ(slider->value(), 0.3f);
}

TEST_F(GameControllerTest, a_stored_sensitivity_outside_the_slider_range_is_clamped_by_the_slider_and_stored) {
    Build();
    slider->SetRange(0.05f, 2);  // raises the binding itself, so the stored value comes after
    // The range is 0.05 to 2, so the stored 5 becomes 2 in the slider, and 2 must then reach both
    // axes and replace the 5 in the preferences.
    Prefs::SetFloat("Sensitivity", 5);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 2);
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 2);
    EXPECT_FLOAT_EQ(fpc->mouseLook.YSensitivity, 2);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sensitivity"), 2);
}

TEST_F(GameControllerTest, the_stored_sensitivity_applies_and_a_slider_change_is_written_back) {
    Prefs::SetFloat("Sensitivity", 0.8f);
    Build();
    Frames(1);
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 0.8f);
    EXPECT_FLOAT_EQ(slider->value(), 0.8f);

    slider->SetValue(0.45f);  // through the slider's scene binding
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sensitivity"), 0.45f);
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 0.45f);
    EXPECT_FLOAT_EQ(fpc->mouseLook.YSensitivity, 0.45f);
}

// A string stored under the key must not stop the start-up; the read falls back to 0.3.
TEST_F(GameControllerTest, a_sensitivity_of_the_wrong_type_reads_as_the_default) {
    Prefs::SetString("Sensitivity", "fast");
    Build();
    Frames(1);
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 0.3f);
}

TEST_F(GameControllerTest, start_logs_mode_and_difficulty_and_reports_difficulty_before_mode) {
    Prefs::SetString("GameMode", "Nightmare");
    Prefs::SetString("Difficulty", "Hard");
    GameObject* services = CreateGameObject("Analytics");
    services->AddComponent<AnalyticsController>();
    Build();
    Frames(1);
    // The start-up line is logged at error level, so counting it at another level would find
    // nothing.
    EXPECT_EQ(captured.CountLog(LogLevel::Error, "Mode: Nightmare. Diff: Hard"), 1);
    auto events = captured.Events("analytics");
    // Stops the test here if a report is absent, as the lines below index both; their order,
    // difficulty then mode, is part of what is checked.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "GameDifficulty");
    EXPECT_EQ(events[0]["param"], "Difficulty");
    EXPECT_EQ(events[0]["value"], "Hard");
    EXPECT_EQ(events[1]["name"], "GameMode");
    EXPECT_EQ(events[1]["param"], "Mode");
    EXPECT_EQ(events[1]["value"], "Nightmare");
    Destroy(services);
    Frames(1);
}

// With nothing stored, mode and difficulty read as empty strings, so the log line keeps its labels
// with nothing after them.
TEST_F(GameControllerTest, without_analytics_the_scene_still_starts) {
    Build();
    Frames(1);
    EXPECT_TRUE(captured.Events("analytics").empty());
    EXPECT_EQ(captured.CountLog(LogLevel::Error, "Mode: . Diff: "), 1);
}

TEST_F(GameControllerTest, a_message_shows_for_its_time_and_is_traced) {
    Build();
    Frames(1);
    gc->DisplayMessage("Find the key", 2);
    EXPECT_TRUE(hint()->activeSelf());
    EXPECT_EQ(gc->hintText->text(), "Find the key");
    EXPECT_EQ(captured.CountLog(LogLevel::Info, "function called"), 1);
    auto traced = captured.Events("message");
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0]["text"], "Find the key");
    // The two runs bracket the 2 s: still shown at 1.9 s, gone at 2.1 s.
    Seconds(1.9f);
    EXPECT_TRUE(hint()->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(hint()->activeSelf());
}

// The second message, asked for at 1 s, would last until 3 s by itself. The first one's timer
// still hides the shared text at 2 s, and the hiding leaves the string in place.
TEST_F(GameControllerTest, a_second_message_replaces_the_first_and_goes_when_the_first_ends) {
    Build();
    Frames(1);
    gc->DisplayMessage("first", 2);
    Seconds(1);
    gc->DisplayMessage("second", 2);
    EXPECT_EQ(gc->hintText->text(), "second");
    Seconds(0.9f);
    EXPECT_TRUE(hint()->activeSelf());
    Seconds(0.2f);  // 2.1 s after the first call
    EXPECT_FALSE(hint()->activeSelf());
    EXPECT_EQ(gc->hintText->text(), "second");
}

// Half a second is spent before the pause, leaving 1.5 s. The 5 s at time scale 0 use up none of
// it, so the text is still there 1.4 s after resuming and gone at 1.6 s.
TEST_F(GameControllerTest, pause_freezes_the_message_until_the_game_resumes) {
    Build();
    Frames(1);
    gc->DisplayMessage("frozen", 2);
    Seconds(0.5f);
    gc->PauseGame();
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(gc->pauseMenu->activeSelf());
    Seconds(5);
    EXPECT_TRUE(hint()->activeSelf());
    gc->ResumeGame();
    EXPECT_EQ(Time::timeScale(), 1);
    EXPECT_FALSE(gc->pauseMenu->activeSelf());
    Seconds(1.4f);
    EXPECT_TRUE(hint()->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(hint()->activeSelf());
}

// The time scale is global, so a pause left in force would carry over into the menu.
TEST_F(GameControllerTest, main_menu_lifts_the_pause_first) {
    Build();
    Frames(1);
    gc->PauseGame();
    gc->MainMenu();
    EXPECT_EQ(Time::timeScale(), 1);
}

// A true result from SendMessage shows that a handler of that name was found; the time scale shows
// that it ran.
TEST_F(GameControllerTest, scene_bindings_reach_the_operations_by_name) {
    Build();
    Frames(1);
    EXPECT_TRUE(gc->gameObject().SendMessage("PauseGame"));
    EXPECT_EQ(Time::timeScale(), 0);
    EXPECT_TRUE(gc->gameObject().SendMessage("ResumeGame"));
    EXPECT_EQ(Time::timeScale(), 1);
}

}  // namespace
