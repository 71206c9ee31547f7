// Play events through the analytics controller into the local analytics SDK's files.
#include <gtest/gtest.h>

#include <fstream>

#include "game/gameController.h"
#include "platform/core/Json.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "services/AnalyticsController.h"
#include "tests/services/ServiceTestUtil.h"

using namespace engine;
using namespace captive;
using servicetest::WaitReal;

namespace {

// One written event with its single parameter. The defaulted equality lets a test compare whole
// vectors, order included.
struct Recorded {
    std::string event, param, value;
    bool operator==(const Recorded&) const = default;
};
// GoogleTest prints mismatched records through this operator.
std::ostream& operator<<(std::ostream& o, const Recorded& r) { return o << r.event << " " << r.param << "=" << r.value; }

class AnalyticsTest : public ::testing::Test, public servicetest::ServiceTest {
protected:
    AnalyticsTest() {
        // The SDK's state is static and outlives a test. The base fixture is already built here,
        // so dir() names the scratch folder.
        Analytics::Shutdown();  // a new session writing into this test's folder
        Analytics::SetOutputFolder(dir() + "/analytics");
        Analytics::SetAnalyticsCollectionEnabled(true);
        Settings::Override("analytics.dependencyCheckSeconds", "0.02");
    }
    ~AnalyticsTest() override {
        // The engine and its controller go before the SDK shuts down. The output folder is let go
        // here because the base destructor, which runs next, deletes it.
        engine_.reset();
        Analytics::Shutdown();
        Analytics::SetOutputFolder({});
    }
    // Overrides and preferences meant for the controller's start must be set before this call, as
    // it also runs the first frame.
    void Build() {
        analytics = CreateGameObject("AnalyticsController")->AddComponent<AnalyticsController>();
        Frames(1);
    }
    // Every event written so far, in order.
    std::vector<Recorded> Lines() {
        // Events still waiting in the SDK must reach the file before it is read. If the file does
        // not exist, the result is empty.
        Analytics::FlushNow();
        std::vector<Recorded> out;
        std::ifstream in(dir() + "/analytics/events.jsonl");
        std::string line;
        while (std::getline(in, line)) {
            auto j = ParseJson(line);
            // The parse result is tested first, so a broken line is never dereferenced, and the
            // size check makes begin() below valid. A bad line fails the test, but reading goes
            // on.
            if (!j || !(*j)["params"].is_object() || (*j)["params"].size() != 1) {
                ADD_FAILURE() << "bad line: " << line;
                continue;
            }
            // Catches lines written under another session.
            EXPECT_EQ((*j)["session"], Analytics::sessionId());
            auto p = (*j)["params"].begin();
            out.push_back({(*j)["event"].get<std::string>(), p.key(), p.value().get<std::string>()});
        }
        return out;
    }

    AnalyticsController* analytics = nullptr;
};

TEST_F(AnalyticsTest, a_nightmare_game_on_hard_reports_the_difficulty_then_the_mode) {
    Prefs::SetString("GameMode", "Nightmare");
    Prefs::SetString("Difficulty", "Hard");
    Build();
    CreateGameObject("GameManager")->AddComponent<gameController>();
    Frames(2);
    EXPECT_EQ(Lines(), (std::vector<Recorded>{{"GameDifficulty", "Difficulty", "Hard"}, {"GameMode", "Mode", "Nightmare"}}));
    // The controller logs this line at error level on the normal path, so it signals no failure
    // here.
    EXPECT_EQ(captured_->Count(LogLevel::Error, "Logging Mode"), 1);
    auto traced = captured_->Events("analytics");
    // An assertion, because the lines below index the second record.
    ASSERT_EQ(traced.size(), 2u);
    EXPECT_EQ(traced[1]["name"], "GameMode");
    EXPECT_EQ(traced[1]["param"], "Mode");
    EXPECT_EQ(traced[1]["value"], "Nightmare");
}

TEST_F(AnalyticsTest, days_one_to_six_and_a_language_change_record_one_parameter_each) {
    Build();
    std::vector<Recorded> expected;
    for (int day = 1; day <= 6; ++day) {
        analytics->LogDay(day);
        // Day 3, for example, is expected as "day_3". With the language that makes seven records.
        expected.push_back({"DaysPlayed", "Day", "day_" + std::to_string(day)});
    }
    analytics->LogGameLanguage("French");
    expected.push_back({"GameLanguage", "Language", "French"});
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(captured_->Events("analytics").size(), expected.size());
    EXPECT_EQ(captured_->Count(LogLevel::Error, "Logging Mode"), 0);
}

TEST_F(AnalyticsTest, a_successful_check_switches_collection_on) {
    // The fixture switched collection on; left so, the wait below would succeed at once and prove
    // nothing.
    Analytics::SetAnalyticsCollectionEnabled(false);
    Build();
    ASSERT_TRUE(WaitReal([] { return Analytics::analyticsCollectionEnabled(); }));
    EXPECT_EQ(Analytics::dependencyStatus(), DependencyStatus::Available);
    EXPECT_EQ(captured_->CountPrefix("Could not resolve"), 0);
}

TEST_F(AnalyticsTest, a_failed_dependency_check_is_logged_and_events_still_record) {
    Settings::Override("analytics.forceDependencyStatus", "missing");
    // Replaces the fixture's 0.02 s, leaving time to log day 1 while the check is pending.
    Settings::Override("analytics.dependencyCheckSeconds", "0.3");
    Build();
    analytics->LogDay(1);  // handed over before the check has finished
    // Waiting here puts day 2 after the failed check, so the two events cover both sides of it.
    ASSERT_TRUE(WaitReal([&] {
        return captured_->Count(LogLevel::Error, "Could not resolve all analytics dependencies: missing") == 1;
    }));
    analytics->LogDay(2);
    EXPECT_EQ(Lines(), (std::vector<Recorded>{{"DaysPlayed", "Day", "day_1"}, {"DaysPlayed", "Day", "day_2"}}));
    EXPECT_EQ(captured_->Warnings(), std::vector<std::string>{});
}

}  // namespace
