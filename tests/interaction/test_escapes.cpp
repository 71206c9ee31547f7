// The three escapes over one route of four locks: three open refuse with the route's message, four end the game.
#include "interaction/heliEscape.h"
#include "interaction/mainGateControl.h"
#include "interaction/sewerEscapeController.h"
#include "tests/interaction/MechanismWorld.h"

using namespace engine;
using namespace captive;

namespace {

struct Escape {
    const char* name;
    const char* finish;      // the finish object in view
    const char* endScene;    // switched on by the ending
    const char* failureKey;  // language file key of the refusal
    const char* screen;      // end screen in the trace
};

void PrintTo(const Escape& e, std::ostream* os) { *os << e.name; }

const Escape kEscapes[] = {
    {"main_gate", "Route/MainGate", "Endings/DoorEscape", "DoorEscapeFail", "Escape01"},
    {"helicopter", "Route/Helicopter", "Endings/HeliEscape", "HeliEscapeFail", "Escape02"},
    {"sewer", "Route/Sewer", "Endings/SewerEscape", "SewerEscapeFail", "Escape03"},
};

class Route : public mechtest::World {
protected:
    void SetUp() override { Load("escape_route.json"); }
    // Opens a lock the way a player does, through the view and the key. It leaves the head facing
    // that lock, so the finish must be aimed at again afterwards.
    void Open(int lock) {
        AimAt("Route/Lock" + std::to_string(lock));
        PressE();
    }
    // Each route has its own finish component with its own flag. The last lookup is not checked
    // for null, so the object passed in must carry one of the three.
    bool IsLocked(const std::string& finish) {
        GameObject* go = Find(finish);
        if (auto* c = go->GetComponent<mainGateControl>()) return c->isLocked;
        if (auto* c = go->GetComponent<heliEscape>()) return c->isLocked;
        return go->GetComponent<sewerEscapeController>()->isLocked;
    }
};

class Escapes : public Route, public ::testing::WithParamInterface<Escape> {};

TEST_P(Escapes, three_locks_of_four_refuse_and_the_fourth_lets_the_next_try_end_the_game) {
    const Escape& e = GetParam();
    for (int lock : {1, 2, 3}) Open(lock);
    AimAt(e.finish);
    EXPECT_TRUE(Find("Canvas/InteractionCircle")->activeSelf());
    PressE();
    // A full second, twice the delay after which an ending switches its scene on, so an ending
    // wrongly started by the refused try would show in the checks below.
    Frames(60);
    EXPECT_EQ(Messages(), std::vector<std::string>{Localization::GetText("EN", e.failureKey)});
    EXPECT_TRUE(IsLocked(e.finish));
    EXPECT_FALSE(Find(e.endScene)->activeSelf());
    EXPECT_TRUE(captured_->Events("ending").empty());

    Open(4);
    AimAt(e.finish);
    PressE();
    Frames(40);  // the ending switches its scene on after half a second
    EXPECT_FALSE(IsLocked(e.finish));
    EXPECT_EQ(Logged("Game Completed"), 1);
    ASSERT_EQ(captured_->Events("ending").size(), 1u);
    EXPECT_EQ(captured_->Events("ending")[0].value("screen", ""), e.screen);
    EXPECT_TRUE(Find(e.endScene)->activeSelf());
    EXPECT_FALSE(Find("Player")->activeSelf());
    // The count still includes the refusal from the first try, hence one and not zero.
    EXPECT_EQ(Messages().size(), 1u) << "no refusal the second time";
}

TEST_F(Route, a_route_missing_one_of_its_locks_stays_barred_with_a_warning) {
    auto* gate = Find("Route/MainGate")->GetComponent<mainGateControl>();
    // The reference is cleared before the locks are opened. All four locks in the scene then get
    // opened, so the empty reference is what keeps the gate barred.
    gate->requiredItem04 = nullptr;
    for (int lock : {1, 2, 3, 4}) Open(lock);
    EXPECT_FALSE(gate->CheckItems());
    EXPECT_TRUE(gate->isLocked);
    EXPECT_GT(captured_->CountLog(LogLevel::Warning, "mainGateControl on MainGate: a required lock is not set"), 0);
}

// The names become part of the test names, where gtest accepts only letters, digits and
// underscores and requires each to be unique.
INSTANTIATE_TEST_SUITE_P(Finish, Escapes, ::testing::ValuesIn(kEscapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
