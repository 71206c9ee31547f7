// The on-device console: captured messages, their display, filters, collapsing, the content
// limit, messages from other threads, and the gestures that open it.
#include <gtest/gtest.h>

#include <thread>

#include "kit/ui/ConsoleToGUI.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "tests/kit/KitScene.h"

using DebugStuff::ConsoleToGUI;
using DebugStuff::LogData;
using DebugStuff::LogType;
using engine::Input;
using engine::Log;

// Exercises the on-device console, from the text of a single entry up to the gestures that toggle
// it. The first test builds a LogData by hand; the rest share a fixture that puts one ConsoleToGUI
// into a headless scene, feed it through the global Log or simulated input, and read back its
// entries, its text and its allowConsole flag. Input and the stderr switch are global state, so
// the fixture's teardown puts them back for whichever test runs next.
TEST(LogData, FullAndDisplayTexts) {
    const LogData d("door jammed", "at Door.cpp:12", LogType::Warning, 3);
    EXPECT_EQ(d.fullMessage, "Warning: door jammed\nStack: at Door.cpp:12");
    struct Case {
        bool stack, collapsed;
        const char* text;
    } cases[] = {{true, false, "Warning: door jammed\nStack: at Door.cpp:12"},
                 {false, false, "Warning: door jammed\n"},
                 {false, true, "(3) Warning: door jammed\n"},
                 {true, true, "(3) Warning: door jammed\nStack: at Door.cpp:12"}};
    for (const Case& c : cases) EXPECT_EQ(d.GetDiplayMessage(c.stack, c.collapsed), c.text);
    EXPECT_EQ(d.Output(), "door jammed");
    EXPECT_EQ(d.Count(), 3);
    EXPECT_EQ(d.GetLogType(), LogType::Warning);
    EXPECT_STREQ(DebugStuff::LogTypeName(LogType::Exception), "Exception");
}

class Console : public kittest::KitScene {
protected:
    void SetUp() override {
        // The base set-up has to run first: it registers the UI components and prepares the scene
        // and engine that the following lines add to.
        kittest::KitScene::SetUp();
        engine_.AddSystem(std::make_unique<engine::InputSystem>(false));
        Log::SetStderr(false);
        console = engine::CreateGameObject("Console")->AddComponent<ConsoleToGUI>();
    }
    void TearDown() override {
        // Simulated input is static and would outlast the test: the F2 test, for one, ends with
        // Space down and three touches not ended.
        Input::Reset();
        Log::SetStderr(true);
    }
    // Not owned here; the pointer dangles once a test destroys the console's object.
    ConsoleToGUI* console = nullptr;
};

TEST_F(Console, CapturesEveryLevelAndCollapsesRepeats) {
    Log::Info("a");
    Log::Warning("w");
    Log::Info("a");
    Log::Error("e");
    Log::Info("a");
    ASSERT_EQ(console->allLogs.size(), 5u);
    // logCount is the running count for the same message, so the third "a" carries 3. isLast marks
    // the newest copy, which is how collapsing knows what to keep.
    EXPECT_EQ(console->allLogs[4].logCount, 3);
    EXPECT_FALSE(console->allLogs[0].isLast);
    EXPECT_TRUE(console->allLogs[4].isLast);
    // Uncollapsed, repeats stay in logging order. The first newline ends the display text and the
    // second leaves a blank line.
    EXPECT_EQ(console->content(), "Log: a\n\nWarning: w\n\nLog: a\n\nError: e\n\nLog: a\n\n");
    console->isCollapsed = true;
    console->Rebuild();
    // Collapsed, the newest copy stands for its group and keeps its own place, so "a" comes after
    // "e" although it was logged first.
    EXPECT_EQ(ConsoleToGUI::myLog, "(1) Warning: w\n\n(1) Error: e\n\n(3) Log: a\n\n");
    struct Filter {
        bool logs, warnings, errors;
        const char* content;
    } filters[] = {{false, true, true, "(1) Warning: w\n\n(1) Error: e\n\n"},
                   {true, false, true, "(1) Error: e\n\n(3) Log: a\n\n"},
                   {true, true, false, "(1) Warning: w\n\n(3) Log: a\n\n"}};
    // Collapsing is still on here, so the filters are checked together with the counts.
    for (const Filter& f : filters) {
        console->allowLogs = f.logs;
        console->allowWarnings = f.warnings;
        console->allowErrors = f.errors;
        console->Rebuild();
        EXPECT_EQ(ConsoleToGUI::myLog, f.content);
    }
    console->Clear();
    EXPECT_TRUE(console->allLogs.empty());
    EXPECT_EQ(ConsoleToGUI::myLog, "");
}

TEST_F(Console, LongContentKeepsItsLatestLines) {
    for (int i = 0; i < 1500; ++i) Log::Info("line " + std::to_string(i));
    const std::string& text = console->content();
    EXPECT_LE(text.size(), ConsoleToGUI::kMaxContent);
    EXPECT_GE(text.size(), ConsoleToGUI::kKeptContent - 20);
    EXPECT_NE(text.find("line 1499\n"), std::string::npos);
    EXPECT_EQ(text.find("line 0\n"), std::string::npos);
    EXPECT_EQ(console->allLogs.size(), ConsoleToGUI::kMaxLogs);
    EXPECT_EQ(console->allLogs.front().output, "line 500");
}

TEST_F(Console, MessagesFromOtherThreadsArriveOnTheNextFrame) {
    std::thread([] { Log::Warning("from the ad thread"); }).join();
    // The thread has already been joined, so it is the missing frame, not a race, that keeps the
    // list empty.
    EXPECT_TRUE(console->allLogs.empty());
    Frame();
    ASSERT_EQ(console->allLogs.size(), 1u);
    EXPECT_EQ(console->allLogs[0].output, "from the ad thread");
    engine::Destroy(&console->gameObject());
    Frame();
    Log::Info("after");  // the listener went with the console
}

TEST_F(Console, ThreeQuickPressesFlipItSlowOnesDoNot) {
    EXPECT_TRUE(console->allowConsole);
    struct Case {
        std::vector<float> gaps;  // seconds before each press
        bool flips;
    } cases[] = {{{0, 0.1f, 0.1f}, true}, {{0, 0.3f, 0.1f}, false}, {{0, 0.1f, 0.3f, 0.1f}, false},
                 {{0, 0.1f, 0.3f, 0.1f, 0.1f}, true}};
    for (const Case& c : cases) {
        Frames(30);  // any earlier count has lapsed
        const bool before = console->allowConsole;
        for (float gap : c.gaps) {
            // At 60 frames a second a gap of 0.1 is 6 frames and 0.3 is 18. The long gap restarts
            // the count: the third case reaches two twice and never three, while the fourth gets
            // three after its restart.
            Frames(static_cast<int>(gap * 60));
            Input::SimulateMouseButton(0, true);
            Frame();
            Input::SimulateMouseButton(0, false);
        }
        Frame();
        // The flag carries over from case to case, so it is compared with its value just before
        // the presses, not with a fixed one.
        EXPECT_EQ(console->allowConsole != before, c.flips) << c.gaps.size() << " presses";
    }
    console->triplePress = false;
    const bool before = console->allowConsole;
    for (int i = 0; i < 3; ++i) {
        Input::SimulateMouseButton(0, true);
        Frame();
        Input::SimulateMouseButton(0, false);
    }
    EXPECT_EQ(console->allowConsole, before);
}

TEST_F(Console, F2AndAThreeFingerTapFlipIt) {
    const bool start = console->allowConsole;
    Input::SimulateKey(engine::Key::F2, true);
    Frame();
    Input::SimulateKey(engine::Key::F2, false);
    Frame();
    EXPECT_NE(console->allowConsole, start);
    for (int f = 0; f < 3; ++f) Input::SimulateTouch(f, engine::TouchPhase::Began, {100.0f + 100 * f, 300});
    Frame();
    EXPECT_EQ(console->allowConsole, start);
    for (int f = 0; f < 3; ++f) Input::SimulateTouch(f, engine::TouchPhase::Moved, {110.0f + 100 * f, 300});
    Frame();  // held fingers do not flip it again
    EXPECT_EQ(console->allowConsole, start);
    // Space is logged only while the console is up.
    console->allowConsole = true;
    Input::SimulateKey(engine::Key::Space, true);
    Frame();
    EXPECT_EQ(console->allLogs.back().output, "Space");
}
