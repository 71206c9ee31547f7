// The front-end message box: one live instance, messages not queued, the first to end closes it.
#include <gtest/gtest.h>

#include "frontend/MessageBoxController.h"
#include "platform/ui/UIText.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Builds message boxes from plain objects and steps simulated frames to check which box holds the
// shared static instance and when a message closes. Each box is a root with the controller, an
// inactive panel below it and a text inside the panel. ShowMessage opens the panel and sets the
// text, and the frames that follow run its time down.
class MessageBoxTest : public ::testing::Test, public flowtest::EngineTest {
protected:
    // The controller sits on the root, not on the panel, so hiding the panel leaves the
    // controller's own object active.
    MessageBoxController* Build(const char* name) {
        GameObject* root = CreateGameObject(name);
        GameObject* panel = CreateGameObject("Panel", &root->transform());
        panel->SetActive(false);
        auto* box = root->AddComponent<MessageBoxController>();
        box->messageBox = panel;
        box->messageBoxText = CreateGameObject("Text", &panel->transform())->AddComponent<UIText>();
        return box;
    }
};

TEST_F(MessageBoxTest, the_first_box_stays_the_instance_and_a_later_one_removes_itself) {
    auto* first = Build("MessageBox");
    auto* second = Build("MessageBox2");
    EXPECT_EQ(MessageBoxController::instance.get(), first);
    // The Ref turns false once its object is destroyed, while the raw pointer would dangle.
    Ref<MessageBoxController> later = second;
    Frames(1);
    EXPECT_FALSE(later);
    EXPECT_EQ(MessageBoxController::instance.get(), first);
    Destroy(&first->gameObject());
    Frames(1);
    EXPECT_FALSE(MessageBoxController::instance);
}

TEST_F(MessageBoxTest, a_message_shows_for_its_time_in_game_seconds) {
    auto* box = Build("MessageBox");
    box->ShowMessage("Saved", 3);
    EXPECT_TRUE(box->messageBox->activeSelf());
    EXPECT_EQ(box->messageBoxText->text(), "Saved");
    // At time scale 0 the five seconds add no game time, so the 3 s message stays open.
    Time::SetTimeScale(0);
    Seconds(5);
    EXPECT_TRUE(box->messageBox->activeSelf());
    Time::SetTimeScale(1);
    Seconds(3.1f);
    EXPECT_FALSE(box->messageBox->activeSelf());
}

TEST_F(MessageBoxTest, two_messages_within_their_time_replace_the_text_and_close_with_the_first) {
    auto* box = Build("MessageBox");
    box->ShowMessage("first", 3);
    Seconds(2);
    box->ShowMessage("second", 3);
    EXPECT_EQ(box->messageBoxText->text(), "second");
    EXPECT_TRUE(box->messageBox->activeSelf());
    // 2 + 0.9 = 2.9 s after the first message, just inside its 3 s.
    Seconds(0.9f);
    EXPECT_TRUE(box->messageBox->activeSelf());
    Seconds(0.2f);  // 3.1 s after the first message
    EXPECT_FALSE(box->messageBox->activeSelf());
    EXPECT_EQ(box->messageBoxText->text(), "second");
}

TEST_F(MessageBoxTest, a_box_without_its_widgets_warns_and_keeps_running) {
    // Neither widget is assigned, and 1.1 s outlasts the 1 s message, so both its start and its
    // end run without them.
    auto* box = CreateGameObject("Bare")->AddComponent<MessageBoxController>();
    box->ShowMessage("nowhere", 1);
    Seconds(1.1f);
    int warnings = 0;
    for (auto& [level, line] : captured.logs) warnings += level == LogLevel::Warning;
    EXPECT_EQ(warnings, 1);
}

}  // namespace
