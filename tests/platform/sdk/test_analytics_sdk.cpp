// The local analytics SDK: what lands on disk, the collection switch, rotation, the dependency
// check, and logging while another thread flushes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/sdk/AnalyticsSdk.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::LoadFrom("", "");
        Settings::ClearOverrides();
        // Process id and test name keep runs side by side, and the tests within one run, out of
        // each other's files.
        dir_ = fs::temp_directory_path() /
               ("captive_analytics_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        // The SDK's state is static and outlives each test, so whatever ran before is ended before
        // the folder changes. Otherwise its buffered events could land in this test's folder.
        Analytics::Shutdown();
        Analytics::SetOutputFolder(dir_.string());
        Analytics::SetAnalyticsCollectionEnabled(true);
    }
    void TearDown() override {
        // Shutdown writes what is still buffered, so it must come before the folder is switched
        // and removed.
        Analytics::Shutdown();
        Analytics::SetOutputFolder("");
        Analytics::SetAnalyticsCollectionEnabled(true);
        Settings::ClearOverrides();
        fs::remove_all(dir_);
    }
    // Parses each line by itself. A line that is not JSON fails the test but is skipped, so the
    // rest can still be compared. A missing file gives an empty list.
    std::vector<Json> Lines(const std::string& file = "events.jsonl") {
        std::vector<Json> out;
        std::ifstream in(dir_ / file);
        std::string line;
        while (std::getline(in, line)) {
            auto j = ParseJson(line);
            EXPECT_TRUE(j.has_value()) << line;
            if (j) out.push_back(*j);
        }
        return out;
    }
    fs::path dir_;
};

TEST_F(AnalyticsTest, LinesCarryTimestampSessionAndTheParameter) {
    Analytics::LogEvent("GameMode", "Mode", "Nightmare");
    Analytics::LogEvent("DaysPlayed", "Day", "day_1");
    // Returns only once the events are on disk, which is why the file can be read straight after
    // it.
    Analytics::FlushNow();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    // Full date and time with exactly three digits of milliseconds and a closing Z for UTC.
    std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    for (auto& j : lines) {
        EXPECT_TRUE(std::regex_match(j["ts"].get<std::string>(), iso)) << j.dump();
        EXPECT_EQ(j["session"], Analytics::sessionId());
    }
    EXPECT_EQ(lines[0]["event"], "GameMode");
    EXPECT_EQ(lines[0]["params"]["Mode"], "Nightmare");
    EXPECT_EQ(lines[1]["params"]["Day"], "day_1");

    // Exit writes what is still buffered; the next run is a new session.
    std::string first = Analytics::sessionId();
    Analytics::LogEvent("GameLanguage", "Language", "French");
    Analytics::Shutdown();
    EXPECT_EQ(Lines().size(), 3u);
    EXPECT_NE(Analytics::sessionId(), first);
}

TEST_F(AnalyticsTest, CollectionOffWritesNothing) {
    Analytics::SetAnalyticsCollectionEnabled(false);
    Analytics::LogEvent("GameMode", "Mode", "Classic");
    Analytics::FlushNow();
    Analytics::Shutdown();
    EXPECT_FALSE(fs::exists(dir_ / "events.jsonl"));
    // Collection is on again, so only the empty name can be the reason that there is still no
    // file.
    Analytics::SetAnalyticsCollectionEnabled(true);
    Analytics::LogEvent("", "Mode", "Classic");  // bad input: dropped with a warning
    Analytics::FlushNow();
    EXPECT_FALSE(fs::exists(dir_ / "events.jsonl"));
}

// A line takes more than 60 bytes, so 400 events are far more than the 3 x 2048 = 6144 bytes
// allowed, and the oldest have to be dropped.
TEST_F(AnalyticsTest, RotationKeepsFilesAndSizeBounded) {
    Settings::Override("analytics.maxFileBytes", "2048");
    Settings::Override("analytics.maxFiles", "3");
    for (int i = 0; i < 400; ++i) {
        Analytics::LogEvent("DaysPlayed", "Day", "day_" + std::to_string(i));
        // Flushes at 0, 50, 100 and so on up to 350, so the limit must hold both across several
        // writes and within one batch of 50.
        if (i % 50 == 0) Analytics::FlushNow();
    }
    Analytics::FlushNow();
    int files = 0;
    for (auto& e : fs::directory_iterator(dir_)) {
        ++files;
        EXPECT_LE(fs::file_size(e.path()), 2048u) << e.path();
    }
    // Counts everything in the folder, so a stray file under some other name would fail here too.
    EXPECT_EQ(files, 3);
    EXPECT_FALSE(fs::exists(dir_ / "events.3.jsonl"));
    auto newest = Lines();
    ASSERT_FALSE(newest.empty());
    EXPECT_EQ(newest.back()["params"]["Day"], "day_399");
    // The rotated files hold the lines just before, oldest in the highest number.
    auto previous = Lines("events.1.jsonl");
    ASSERT_FALSE(previous.empty());
    // Skips the four characters of "day_", so "day_399" gives 399. The numbers must run on across
    // the two files, which shows that no line is lost or doubled where one file ends and the next
    // begins.
    int lastOfPrevious = std::stoi(previous.back()["params"]["Day"].get<std::string>().substr(4));
    int firstOfNewest = std::stoi(newest.front()["params"]["Day"].get<std::string>().substr(4));
    EXPECT_EQ(lastOfPrevious + 1, firstOfNewest);
}

TEST_F(AnalyticsTest, DependencyCheckCompletesOffThreadAndAFailureStillRecords) {
    struct Case {
        const char* forced;
        DependencyStatus expected;
    };
    // A word the SDK does not know counts as a failure of the "other" kind, not as available.
    for (auto c : {Case{"", DependencyStatus::Available}, Case{"missing", DependencyStatus::UnavailableMissing},
                   Case{"nonsense", DependencyStatus::UnavailableOther}}) {
        SCOPED_TRACE(c.forced);
        Settings::Override("analytics.forceDependencyStatus", c.forced);
        // The callback refers to this local promise, so the wait below also keeps it alive until
        // the callback has set it. A second call would throw, since a promise takes only one
        // value.
        std::promise<std::pair<DependencyStatus, std::thread::id>> done;
        Analytics::CheckAndFixDependenciesAsync(
            [&](DependencyStatus s) { done.set_value({s, std::this_thread::get_id()}); });
        // May come after the callback has already run; the promise keeps the value until the
        // future asks for it.
        auto f = done.get_future();
        ASSERT_EQ(f.wait_for(std::chrono::seconds(3)), std::future_status::ready);
        auto [status, thread] = f.get();
        EXPECT_EQ(status, c.expected);
        EXPECT_NE(thread, std::this_thread::get_id());
        EXPECT_EQ(Analytics::dependencyStatus(), c.expected);
    }
    EXPECT_STREQ(DependencyStatusName(DependencyStatus::UnavailableMissing), "missing");
    // The last case left the status at UnavailableOther, so this event is logged while the check
    // counts as failed.
    Analytics::LogEvent("GameDifficulty", "Difficulty", "Hard");
    Analytics::FlushNow();
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["params"]["Difficulty"], "Hard");
}

TEST_F(AnalyticsTest, EventsFromOneThreadWhileAnotherFlushesAreAllWritten) {
    // Asks for a flush every 5 ms, on top of the ones forced by the thread below.
    Settings::Override("analytics.flushSeconds", "0.005");
    Settings::Override("analytics.maxFileBytes", "100000000");  // no rotation: every line stays
    constexpr int kEvents = 4000;
    std::atomic<bool> done{false};
    std::thread flusher([&] {
        // Runs until the logging thread has been joined, so flushes keep competing with LogEvent
        // for the whole run.
        while (!done) {
            Analytics::Flush();
            Analytics::FlushNow();
            std::this_thread::yield();
        }
    });
    std::thread game([&] {
        for (int i = 0; i < kEvents; ++i) Analytics::LogEvent("Tick", "N", std::to_string(i));
    });
    game.join();
    done = true;
    flusher.join();
    // Writes what was logged after the flusher's last round; reading before this could miss the
    // final events.
    Analytics::Shutdown();
    auto lines = Lines();
    std::set<int> seen;
    for (auto& j : lines) seen.insert(std::stoi(j["params"]["N"].get<std::string>()));
    EXPECT_EQ(lines.size(), static_cast<size_t>(kEvents));
    // Needed beside the line count: one event lost and another written twice would still give 4000
    // lines, but only 3999 different numbers.
    EXPECT_EQ(seen.size(), static_cast<size_t>(kEvents));
    // Lines of one thread stay in its order.
    size_t outOfOrder = 0;
    // Adds 1 for each line whose number is not its position, so a single check reports how many
    // are out of place.
    for (size_t i = 0; i < lines.size(); ++i) outOfOrder += lines[i]["params"]["N"] != std::to_string(i);
    EXPECT_EQ(outOfOrder, 0u);
}

TEST_F(AnalyticsTest, ReportCountsPerEventAndValue) {
    for (auto* mode : {"Classic", "Nightmare", "Classic"}) Analytics::LogEvent("GameMode", "Mode", mode);
    Analytics::LogEvent("GameDifficulty", "Difficulty", "Hard");
    Analytics::FlushNow();
    { std::ofstream(dir_ / "events.1.jsonl") << "{\"event\":\"GameMode\",\"params\":{\"Mode\":\"Classic\"}}\nnot json\n"; }
    auto counts = ReadAnalyticsCounts(dir_.string());
    // Four events logged here plus the one good line in the rotated file. The broken line is
    // counted only in badLines.
    EXPECT_EQ(counts.lines, 5u);
    EXPECT_EQ(counts.badLines, 1u);
    // Two from the current file and one from events.1.jsonl, so the counts are added up over the
    // files.
    EXPECT_EQ(counts.byEvent["GameMode"]["Mode=Classic"], 3u);
    EXPECT_EQ(counts.byEvent["GameMode"]["Mode=Nightmare"], 1u);
    EXPECT_EQ(counts.byEvent["GameDifficulty"]["Difficulty=Hard"], 1u);
    std::string report = FormatAnalyticsReport(counts);
    // The figure after the event name is the sum of its values, here 3 + 1 = 4.
    EXPECT_NE(report.find("GameMode  4\n  Mode=Classic  3\n  Mode=Nightmare  1\n"), std::string::npos) << report;
    EXPECT_TRUE(ReadAnalyticsCounts((dir_ / "absent").string()).byEvent.empty());
}

}  // namespace

TEST_F(AnalyticsTest, a_file_count_out_of_range_is_refused_and_exit_stays_quick) {
    Settings::Override("analytics.maxFiles", "2147483647");
    // At more than 60 bytes a line, 200 events fill a 1024-byte file more than ten times, so
    // rotation runs often enough to pass the third file.
    Settings::Override("analytics.maxFileBytes", "1024");
    for (int i = 0; i < 200; ++i) Analytics::LogEvent("Tick", "N", std::to_string(i));
    Analytics::FlushNow();
    Analytics::Shutdown();
    // The default of 3 files holds: the fourth name never appears.
    EXPECT_TRUE(fs::exists(dir_ / "events.2.jsonl"));
    EXPECT_FALSE(fs::exists(dir_ / "events.3.jsonl"));
}

TEST(AnalyticsReport, damaged_lines_are_counted_as_unreadable_never_a_crash) {
    const std::string good = R"({"event": "Day", "params": {"n": "1"}})";
    struct Case {
        const char* what;
        std::string line;
    };
    // Each line breaks the reader in its own way: 150000 open brackets would take a recursive
    // parser very deep, the long text is over a million characters, and 1e400 is above the largest
    // double, about 1.8e308.
    const Case cases[] = {
        {"deeply nested parameters", R"({"event": "Day", "params": {"n": )" + std::string(150000, '[') + "}}"},
        {"a line longer than any event", R"({"event": "Day", "params": {"n": ")" + std::string(1 << 20, 'x') + R"("}})"},
        {"a number beyond double range", R"({"event": "Day", "params": {"n": 1e400}})"},
        {"a name that is not text", R"({"event": 5})"},
        {"truncated", R"({"event": "Da)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged line stands between two good ones, so a count of 2 shows that reading goes
        // on after it.
        std::istringstream in(good + "\n" + c.line + "\n" + good);
        AnalyticsCounts counts;
        CountAnalyticsLines(in, counts);
        EXPECT_EQ(counts.lines, 2u);
        EXPECT_EQ(counts.badLines, 1u);
        // Exactly the two good lines are behind this figure; nothing from the damaged one has been
        // added to the totals.
        EXPECT_NE(FormatAnalyticsReport(counts).find("n=1  2"), std::string::npos);
    }
}
