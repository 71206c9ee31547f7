// Preference store: typed reads, persistence, corrupt stores, crash safety of the writes.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "platform/core/Prefs.h"
#include "tests/platform/core/ServicesTestUtil.h"

using namespace engine;
using testing_core::LogCapture;
using testing_core::ReadFile;
using testing_core::TempDir;
using testing_core::WriteFile;

namespace {

// Exercises the static preference store against real files in a temporary folder made for each
// test. Setters change memory, Flush writes the file, and opening a path loads it, so tests write
// or damage the file while the store is open on another path and then open it. Several tests fork:
// the child writes the store and ends by exit, _exit or a kill, and the parent then loads what it
// left. LogCapture collects the warnings that loading and refused writes produce.
class PrefsTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so dir already exists although it is declared last.
    PrefsTest() { Prefs::Open(store()); }
    // The body runs before dir is destroyed, so the folder is still there while the store is
    // switched away from it.
    ~PrefsTest() override {
        Prefs::DeleteAll();
        Prefs::Open(dir / "unused.json");  // leave no store pointing into a removed folder
    }
    std::string store() const { return dir / "prefs.json"; }
    // Going through another path makes the second Open load the file again, so later reads show
    // what was written and not what was in memory.
    void Reopen() {
        Prefs::Flush();
        Prefs::Open(dir / "other.json");
        Prefs::Open(store());
    }
    // Directory order is unspecified, so callers check that there is exactly one copy before they
    // use the first.
    std::vector<std::string> CorruptCopies() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(dir.path))
            if (e.path().filename().string().starts_with("prefs.json.corrupt-")) out.push_back(e.path().string());
        return out;
    }
    TempDir dir;
};

}  // namespace

TEST_F(PrefsTest, each_key_reads_only_as_the_type_it_was_stored_with) {
    Prefs::SetInt("Stamina", 1);
    Prefs::SetFloat("Sensitivity", 0.75f);
    Prefs::SetString("Difficulty", "Hard");

    EXPECT_EQ(Prefs::GetInt("Stamina", 9), 1);
    // A read as the wrong type returns the caller's default and does not convert: the stored 1
    // does not come back as 1.0.
    EXPECT_EQ(Prefs::GetFloat("Stamina", 0.3f), 0.3f);
    EXPECT_EQ(Prefs::GetString("Stamina", "d"), "d");

    EXPECT_EQ(Prefs::GetFloat("Sensitivity"), 0.75f);
    EXPECT_EQ(Prefs::GetInt("Sensitivity", -1), -1);

    EXPECT_EQ(Prefs::GetString("Difficulty"), "Hard");
    EXPECT_EQ(Prefs::GetInt("Difficulty", 4), 4);

    EXPECT_EQ(Prefs::GetInt("absent"), 0);
    EXPECT_EQ(Prefs::GetFloat("absent"), 0.0f);
    EXPECT_EQ(Prefs::GetString("absent"), "");
    EXPECT_TRUE(Prefs::HasKey("Sensitivity"));
    EXPECT_FALSE(Prefs::HasKey("absent"));
    EXPECT_FALSE(Prefs::HasKey("stamina")) << "keys are case-sensitive";

    // Writing another type replaces the key's type.
    Prefs::SetString("Stamina", "on");
    EXPECT_EQ(Prefs::GetInt("Stamina", 7), 7);
    EXPECT_EQ(Prefs::GetString("Stamina"), "on");
}

TEST_F(PrefsTest, values_survive_reopening_exactly) {
    Prefs::SetInt("min", INT32_MIN);
    Prefs::SetInt("max", INT32_MAX);
    // One third has no exact binary or short decimal form, so the file needs enough digits to
    // restore the same float bit for bit.
    Prefs::SetFloat("third", 1.0f / 3.0f);
    Prefs::SetFloat("whole", 2.0f);
    Prefs::SetString("text", "Ünïcødé \"quoted\"\n");
    Prefs::SetString("empty", "");
    Prefs::SetInt("gone", 1);
    Prefs::DeleteKey("gone");
    Reopen();

    EXPECT_EQ(Prefs::GetInt("min"), INT32_MIN);
    EXPECT_EQ(Prefs::GetInt("max"), INT32_MAX);
    EXPECT_EQ(Prefs::GetFloat("third"), 1.0f / 3.0f);
    EXPECT_EQ(Prefs::GetFloat("whole"), 2.0f);
    EXPECT_EQ(Prefs::GetInt("whole", -5), -5) << "a whole float must not come back as an int";
    EXPECT_EQ(Prefs::GetString("text"), "Ünïcødé \"quoted\"\n");
    EXPECT_TRUE(Prefs::HasKey("empty"));
    EXPECT_FALSE(Prefs::HasKey("gone"));

    Prefs::DeleteAll();
    Reopen();
    EXPECT_FALSE(Prefs::HasKey("min"));
}

TEST_F(PrefsTest, writes_reach_the_file_only_on_flush) {
    Prefs::SetInt("a", 1);
    EXPECT_TRUE(Prefs::dirty());
    // Opening a store that does not exist must not create it.
    EXPECT_FALSE(std::filesystem::exists(store()));
    Prefs::Flush();
    EXPECT_FALSE(Prefs::dirty());
    EXPECT_NE(ReadFile(store()).find("\"a\""), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(store() + ".tmp"));
}

TEST_F(PrefsTest, an_unreadable_store_is_kept_aside_and_an_empty_one_used) {
    // These are wrong as a whole: no content, cut off, not JSON, an array at the top, or a section
    // that is not an object. A single bad entry is treated more mildly, as the next test shows.
    const char* cases[] = {"", "{\"int\": {\"a\": 1", "not json", "[1, 2]", "{\"int\": 5}", "{\"string\": []}"};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        Prefs::Open(dir / "unused.json");
        // Copies left by the previous round would spoil the count of one below.
        for (auto& f : CorruptCopies()) std::filesystem::remove(f);
        WriteFile(store(), text);
        LogCapture log;
        // A listener that reads the store (the debug console might) must not deadlock.
        bool listenerSawKey = true;
        // The flag starts true, so false afterwards proves that the listener ran and found no key.
        // It calls HasKey from inside Open's own logging, so Open must not hold a lock that HasKey
        // needs at that point.
        const int reader = Log::AddListener([&](LogLevel, const std::string&) { listenerSawKey = Prefs::HasKey("a"); });
        Prefs::Open(store());
        Log::RemoveListener(reader);
        EXPECT_FALSE(listenerSawKey);
        EXPECT_FALSE(Prefs::HasKey("a"));
        EXPECT_TRUE(log.Contains("corrupt"));
        auto copies = CorruptCopies();
        ASSERT_EQ(copies.size(), 1u);
        // The copy keeps the damaged text byte for byte.
        EXPECT_EQ(ReadFile(copies[0]), text);

        Prefs::SetInt("a", 2);
        Reopen();
        EXPECT_EQ(Prefs::GetInt("a"), 2);
        Prefs::DeleteAll();
    }
}

TEST_F(PrefsTest, entries_of_the_wrong_json_type_are_dropped_and_the_rest_kept) {
    Prefs::Open(dir / "unused.json");
    // 4294967296 is 2^32, past the range of a 32-bit int, and 1.5 is not whole; neither may be cut
    // down to fit.
    WriteFile(store(), R"({"int": {"ok": 3, "frac": 1.5, "big": 4294967296, "txt": "x"},
                         "float": {"f": 0.5, "bad": "0.5"},
                         "string": {"s": "y", "n": 7}})");
    LogCapture log;
    Prefs::Open(store());
    EXPECT_EQ(Prefs::GetInt("ok"), 3);
    EXPECT_EQ(Prefs::GetFloat("f"), 0.5f);
    EXPECT_EQ(Prefs::GetString("s"), "y");
    for (const char* dropped : {"frac", "big", "txt", "bad", "n"}) EXPECT_FALSE(Prefs::HasKey(dropped)) << dropped;
    // The file's structure is sound, so it is not set aside; only the bad entries go.
    EXPECT_TRUE(CorruptCopies().empty());
    EXPECT_TRUE(log.Contains("'big'"));
}

TEST_F(PrefsTest, non_finite_floats_are_refused) {
    Prefs::SetFloat("s", 0.5f);
    LogCapture log;
    // JSON has no way to write infinity or NaN. The setter logs one line for each and keeps the
    // earlier value.
    Prefs::SetFloat("s", std::numeric_limits<float>::infinity());
    Prefs::SetFloat("s", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(Prefs::GetFloat("s"), 0.5f);
    EXPECT_EQ(log.lines.size(), 2u);
}

TEST_F(PrefsTest, command_line_arguments_store_typed_values) {
    struct Case {
        const char* arg;
        bool ok;
    };
    // The form is key=value or key=type:value, and without a type the value is a string. One
    // prefix is removed, so "str:int:5" stores the text "int:5". Numbers must parse in full and
    // fit: "1.5", an empty number and 99999999999 all fail as int.
    const Case cases[] = {{"Difficulty=Hard", true}, {"Stamina=int:0", true},    {"Sensitivity=float:0.5", true},
                          {"Name=str:int:5", true},  {"Empty=", true},           {"=x", false},
                          {"NoEquals", false},       {"Bad=int:1.5", false},     {"Bad=int:", false},
                          {"Bad=float:abc", false},  {"Bad=int:99999999999", false}};
    for (const Case& c : cases) EXPECT_EQ(Prefs::SetFromArgument(c.arg), c.ok) << c.arg;
    EXPECT_EQ(Prefs::GetString("Difficulty"), "Hard");
    // The default differs from the stored 0, so a missing key would show.
    EXPECT_EQ(Prefs::GetInt("Stamina", 1), 0);
    EXPECT_EQ(Prefs::GetFloat("Sensitivity"), 0.5f);
    EXPECT_EQ(Prefs::GetString("Name"), "int:5");
    EXPECT_TRUE(Prefs::HasKey("Empty"));
    EXPECT_FALSE(Prefs::HasKey("Bad"));
}

TEST_F(PrefsTest, the_store_is_written_at_normal_exit_without_a_save) {
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        Prefs::Open(store());
        Prefs::SetString("GameMode", "Nightmare");
        // exit, unlike _exit, runs exit handlers and static destructors, which gives the store its
        // chance to save. It does not unwind the stack or destroy the fixture, so the child leaves
        // the parent's folder alone.
        std::exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Moves off the path first, so that the next Open reads what the child wrote.
    Prefs::Open(dir / "unused.json");
    Prefs::Open(store());
    EXPECT_EQ(Prefs::GetString("GameMode"), "Nightmare");
}

// A writer killed at any moment leaves a store that loads and equals one complete saved
// state: every key of a state carries the same generation.
TEST_F(PrefsTest, killing_a_writer_at_random_moments_never_leaves_a_partial_store) {
    const std::string big(64 * 1024, 'x');  // large enough that a kill often lands mid-write
    // A fixed seed repeats the delays, though scheduling still varies where each kill lands.
    std::mt19937 rng(12345);
    int lastGeneration = 0;
    for (int round = 0; round < 50; ++round) {
        Prefs::Open(dir / "unused.json");  // the parent holds no state while the child writes
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(saved[0]);
            Prefs::Open(store());
            // Carries on from the saved generation, so numbers keep rising across rounds. The loop
            // has no exit; the parent's kill ends it, and the child never runs the code below.
            for (int g = Prefs::GetInt("gen") + 1;; ++g) {
                Prefs::SetInt("gen", g);
                Prefs::SetFloat("half", static_cast<float>(g) / 2);
                Prefs::SetString("text", std::to_string(g) + big);
                // Spreads generations over seven keys: generation 15 writes key1. The parent can
                // work out from gen alone which key must hold the same number.
                Prefs::SetInt("key" + std::to_string(g % 7), g);
                Prefs::Flush();
                (void)!write(saved[1], &g, sizeof g);
            }
        }
        close(saved[1]);
        // Kill only after the first save of this round, so progress does not depend on how
        // slow the build is, then at a random moment of a later write.
        pollfd pfd{saved[0], POLLIN, 0};
        // Waits up to 5 s. The result is asserted only after the child has been killed and reaped,
        // so a failure leaves no writer running.
        const bool progressed = poll(&pfd, 1, 5000) == 1;
        usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
        kill(child, SIGKILL);
        int status = 0;
        // Once reaped, the child can no longer touch the file while the parent loads it.
        waitpid(child, &status, 0);
        close(saved[0]);
        ASSERT_TRUE(progressed) << "round " << round << ": the writer never saved";

        LogCapture log;
        Prefs::Open(store());
        // A clean load logs nothing, so any line means that the store was damaged or partly
        // dropped.
        ASSERT_TRUE(log.lines.empty()) << "round " << round << ": " << log.lines[0];
        const int g = Prefs::GetInt("gen");
        // At least one save finished in this round, so the number must have grown; an equal one
        // would mean a finished save was lost.
        ASSERT_GT(g, lastGeneration) << "round " << round;
        ASSERT_EQ(Prefs::GetFloat("half"), static_cast<float>(g) / 2) << "round " << round;
        ASSERT_EQ(Prefs::GetString("text"), std::to_string(g) + big) << "round " << round;
        ASSERT_EQ(Prefs::GetInt("key" + std::to_string(g % 7)), g) << "round " << round;
        lastGeneration = g;
    }
    RecordProperty("saves", lastGeneration);
}

TEST_F(PrefsTest, a_float_beyond_float_range_is_dropped_with_a_warning) {
    Prefs::Open(dir / "unused.json");
    // The largest float is about 3.4e38. Both values are valid doubles, so the JSON parses and the
    // range check has to come when they are narrowed.
    WriteFile(store(), R"({"float": {"ok": 0.5, "huge": 1e39, "tiny": -3.5e38}})");
    LogCapture log;
    Prefs::Open(store());
    EXPECT_EQ(Prefs::GetFloat("ok"), 0.5f);
    EXPECT_FALSE(Prefs::HasKey("huge"));
    EXPECT_FALSE(Prefs::HasKey("tiny"));
    EXPECT_TRUE(log.Contains("key 'huge' is not within float range; dropped"));
    EXPECT_TRUE(CorruptCopies().empty());
    // A store nested past the limit is set aside like any corrupt one.
    Prefs::Open(dir / "unused.json");
    WriteFile(store(), R"({"string": )" + std::string(100000, '[') + "}");
    Prefs::Open(store());
    EXPECT_EQ(CorruptCopies().size(), 1u);
}

// Two instances on one user folder: each writes through its own temp file, and the second
// to open the store is told the other holds it.
TEST_F(PrefsTest, a_second_instance_on_the_same_store_is_warned_and_keeps_its_own_temp_file) {
    Prefs::SetInt("parent", 1);
    Prefs::Flush();
    // A temp file of a process that is gone is removed; one of a live process is not.
    WriteFile(store() + ".tmp.999999999", "{}");
    // The suffix is a process id. 999999999 is above any id Linux hands out, so its owner counts
    // as gone, while process 1 is always running.
    WriteFile(store() + ".tmp.1", "{}");
    int pipeFd[2];
    ASSERT_EQ(pipe(pipeFd), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFd[0]);
        LogCapture log;
        Prefs::Open(store());
        char warned = log.Contains("is open in another instance of the game") ? 'y' : 'n';
        Prefs::SetInt("child", 2);
        Prefs::Flush();
        (void)!write(pipeFd[1], &warned, 1);
        // Leaves without exit handlers, so what reaches the file is the explicit Flush above and
        // nothing later.
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early makes the read below
    // return 0 instead of blocking for ever.
    close(pipeFd[1]);
    char warned = '?';
    ASSERT_EQ(read(pipeFd[0], &warned, 1), 1);
    close(pipeFd[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(warned, 'y');
    EXPECT_FALSE(std::filesystem::exists(store() + ".tmp.999999999"));
    EXPECT_TRUE(std::filesystem::exists(store() + ".tmp.1"));
    // Removed by hand so that the final scan finds only temp files that the two instances left
    // behind.
    std::filesystem::remove(store() + ".tmp.1");
    // The parent's own writes still land, after the child's.
    Prefs::SetInt("parent", 3);
    // The parent loaded its state before the child wrote, and its flush must still replace the
    // file.
    Prefs::Flush();
    Reopen();
    EXPECT_EQ(Prefs::GetInt("parent"), 3);
    for (auto& e : std::filesystem::directory_iterator(dir.path))
        EXPECT_FALSE(e.path().filename().string().starts_with("prefs.json.tmp")) << e.path();
}
