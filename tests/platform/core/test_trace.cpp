// Trace writer: line format, per-line flush, listeners, no-op when closed.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Trace.h"
#include "tests/platform/core/ServicesTestUtil.h"

using namespace engine;
using testing_core::LogCapture;
using testing_core::ReadFile;
using testing_core::TempDir;

namespace {

// Splits the text at each newline and leaves the newline out. Text after the last newline is not
// returned and fails the check instead: "a\nb" gives {"a"} with start at 2 against a size of 3.
// Empty text gives no lines and passes.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    EXPECT_EQ(start, text.size()) << "the file ends with a complete line";
    return out;
}

}  // namespace

TEST(Trace, each_event_is_one_flushed_json_line_with_time_and_frame) {
    TempDir dir;
    const std::string path = dir / "t.jsonl";
    Engine engine;
    ASSERT_TRUE(Trace::Open(path));
    Trace::Emit("scene_loaded", {{"index", 1}});
    // Two steps of 0.25 s have an exact binary sum, so the next event must carry t 0.5 and frame
    // 2.
    engine.Step(0.25f);
    engine.Step(0.25f);
    Trace::Emit("captured", {{"by", "enemy"}, {"day", 2}});
    Trace::Emit("bonus_offered");

    // Read while still open: every line must already be on disk.
    auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 3u);
    // Compared as raw text, because the lookups below would not notice a changed key order or 0.0
    // written as 0.
    EXPECT_TRUE(lines[0].starts_with(R"({"t":0.0,"frame":0,"event":"scene_loaded")")) << lines[0];
    Json first = Json::parse(lines[0]);
    EXPECT_EQ(first["index"], 1);
    Json second = Json::parse(lines[1]);
    EXPECT_DOUBLE_EQ(second["t"].get<double>(), 0.5);
    EXPECT_EQ(second["frame"], 2);
    EXPECT_EQ(second["event"], "captured");
    EXPECT_EQ(second["by"], "enemy");
    EXPECT_EQ(second["day"], 2);
    // An event without fields holds just t, frame and event.
    EXPECT_EQ(Json::parse(lines[2]).size(), 3u);

    Trace::Close();
    Trace::Emit("after_close");
    EXPECT_EQ(Lines(ReadFile(path)).size(), 3u);
    EXPECT_FALSE(Trace::isOpen());
}

TEST(Trace, reserved_or_malformed_fields_are_dropped_with_a_warning) {
    TempDir dir;
    ASSERT_TRUE(Trace::Open(dir / "t.jsonl"));
    LogCapture log;
    // "frame" is a key the writer fills itself, so this field is dropped while "text" is kept.
    Trace::Emit("message", {{"frame", 99}, {"text", "Find the key"}});
    // An array has no field names. The payload is dropped, but the event is still written with its
    // three own keys.
    Trace::Emit("odd", Json::array({1, 2}));
    Trace::Close();
    auto lines = Lines(ReadFile(dir / "t.jsonl"));
    ASSERT_EQ(lines.size(), 2u);
    Json j = Json::parse(lines[0]);
    // This test builds no Engine, so it compares with the current count, not with a fixed number.
    EXPECT_EQ(j["frame"], Time::frameCount()) << "the engine's frame, not the field";
    EXPECT_EQ(j["text"], "Find the key");
    EXPECT_EQ(Json::parse(lines[1]).size(), 3u);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST(Trace, listeners_see_every_event_with_or_without_a_file) {
    // Needs earlier tests to have closed their trace and removed their listeners.
    EXPECT_FALSE(Trace::active());
    std::vector<Json> seen;
    int id = Trace::AddListener([&](const Json& r) { seen.push_back(r); });
    EXPECT_TRUE(Trace::active());
    Trace::Emit("ending", {{"screen", "Escape02"}});
    // The listener holds a reference to the local vector, so it must be removed before the test
    // returns.
    Trace::RemoveListener(id);
    Trace::Emit("ignored");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0]["event"], "ending");
    EXPECT_EQ(seen[0]["screen"], "Escape02");
    EXPECT_TRUE(seen[0].contains("t"));
    EXPECT_FALSE(Trace::active());
}

TEST(Trace, an_unwritable_path_is_a_warning_not_a_crash) {
    LogCapture log;
    EXPECT_FALSE(Trace::Open("/nonexistent-folder/t.jsonl"));
    EXPECT_FALSE(Trace::isOpen());
    Trace::Emit("nothing");
    // The one warning comes from Open; emitting with nothing open adds none.
    EXPECT_EQ(log.lines.size(), 1u);
}

// The log and the trace must not reach a program the game opens (the browser for a link).
TEST(OpenFiles, the_log_and_the_trace_close_on_exec) {
    testing_core::TempDir dir;
    const std::string log = dir / "log.txt", trace = dir / "trace.jsonl";
    ASSERT_TRUE(Log::OpenFile(log));
    ASSERT_TRUE(Trace::Open(trace));
    int found = 0;
    for (auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(e.path(), ec).string();
        // Skips descriptors for other files, and entries whose link can't be read, which would
        // throw without the error code.
        if (ec || (target != log && target != trace)) continue;
        ++found;
        const int fd = std::stoi(e.path().filename().string());
        EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC) << target;
    }
    Trace::Close();
    Log::CloseFile();
    // Without this count the test would pass when neither file was found among the descriptors.
    EXPECT_EQ(found, 2);
}
