// Settings: layering of data file, user file and overrides; typed reads; secrets stay out of the log.
#include <gtest/gtest.h>

#include "platform/core/App.h"
#include "platform/core/Settings.h"
#include "tests/platform/core/ServicesTestUtil.h"

using namespace engine;
using testing_core::LogCapture;
using testing_core::TempDir;
using testing_core::WriteFile;

namespace {

// Writes data and user JSON files to a temporary directory, loads them into the static Settings
// and checks which layer a read takes, how values convert and what is logged. Load replaces both
// file layers, while Override puts values above them that last through a reload until
// ClearOverrides. This state outlives a test, so the fixture resets it at the end. Tests that look
// at warnings create their LogCapture before the call that should log.
class SettingsTest : public ::testing::Test {
protected:
    // Runs even when an ASSERT has ended the test early, so overrides and loaded values do not
    // reach the next one.
    ~SettingsTest() override { Settings::Reset(); }
    void Load(const std::string& data, const std::string& user) {
        WriteFile(dir / "data.json", data);
        if (!user.empty()) WriteFile(dir / "user.json", user);
        // With no user text an empty path is passed. Leaving the file unwritten would not do,
        // because a user.json from an earlier Load in the same test is still on disk.
        Settings::LoadFrom(dir / "data.json", user.empty() ? "" : dir / "user.json");
    }
    TempDir dir;
};

}  // namespace

// Objects present in both files are merged, not replaced: the user's web sets newsUrl and the data
// file's timeoutSeconds stays.
TEST_F(SettingsTest, later_layers_win_key_by_key) {
    Load(R"({"web": {"timeoutSeconds": 10, "newsUrl": "http://data"}, "ads": {"unit": "d"}})",
         R"({"web": {"newsUrl": "http://user"}, "links": {"video": "http://v"}})");
    EXPECT_EQ(Settings::GetInt("web.timeoutSeconds"), 10) << "a sibling in the lower layer stays";
    EXPECT_EQ(Settings::GetString("web.newsUrl"), "http://user");
    EXPECT_EQ(Settings::GetString("links.video"), "http://v");
    EXPECT_EQ(Settings::GetString("ads.unit"), "d");

    Settings::Override("web.timeoutSeconds", "2.5");
    Settings::Override("ads.unit", "cli");
    EXPECT_EQ(Settings::GetFloat("web.timeoutSeconds"), 2.5f);
    EXPECT_EQ(Settings::GetString("ads.unit"), "cli");
    EXPECT_EQ(Settings::GetString("web.newsUrl"), "http://user");

    Load(R"({"ads": {"unit": "d2"}})", "");  // re-reading the files keeps the overrides
    EXPECT_EQ(Settings::GetString("ads.unit"), "cli");
    // The user file is not part of this second load, so its keys are gone: the file layers are
    // built afresh, not merged onto the old ones.
    EXPECT_FALSE(Settings::Has("web.newsUrl"));
    Settings::ClearOverrides();
    EXPECT_EQ(Settings::GetString("ads.unit"), "d2");
}

TEST_F(SettingsTest, typed_reads_convert_what_is_unambiguous_and_default_the_rest) {
    Load(R"({"i": 7, "f": 2.5, "s": "12", "sf": "0.25", "t": true, "word": "abc", "obj": {"k": 1},
            "list": ["eu", "us"], "big": 1e12, "one": 1})",
         "");
    struct Case {
        const char* key;
        int asInt;
        float asFloat;
        const char* asString;
    };
    // -1 and "-" are the defaults passed in and mark a refused read. 2.5 is not cut to 2 for an
    // int, 1e12 is too large for an int but fine as a float, and the text "12" converts. In
    // "list.1" the last part is an array index counted from 0, hence "us".
    const Case cases[] = {
        {"i", 7, 7.0f, "7"},          {"f", -1, 2.5f, "2.5"},     {"s", 12, 12.0f, "12"},
        {"sf", -1, 0.25f, "0.25"},    {"word", -1, -1.0f, "abc"}, {"obj", -1, -1.0f, "-"},
        {"big", -1, 1e12f, "1000000000000.0"}, {"missing", -1, -1.0f, "-"}, {"list.1", -1, -1.0f, "us"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(Settings::GetInt(c.key, -1), c.asInt);
        EXPECT_EQ(Settings::GetFloat(c.key, -1.0f), c.asFloat);
        EXPECT_EQ(Settings::GetString(c.key, "-"), c.asString);
    }
    EXPECT_TRUE(Settings::GetBool("t"));
    EXPECT_TRUE(Settings::GetBool("one"));
    EXPECT_TRUE(Settings::GetBool("word", true));
    // 1 is taken as true, but 7 is neither 0 nor 1, so the default comes back.
    EXPECT_FALSE(Settings::GetBool("i", false));
    EXPECT_EQ(Settings::GetJson("list"), Json::parse(R"(["eu", "us"])"));
    EXPECT_TRUE(Settings::GetJson("nothing").is_null());
    EXPECT_TRUE(Settings::Has("obj.k"));
    // k holds a number, so a path going through it simply finds nothing.
    EXPECT_FALSE(Settings::Has("obj.k.deeper"));
}

// An override is read as JSON where that loses nothing and kept as plain text otherwise: false
// becomes a boolean and "\"x\"" loses its quotes, while two words is not JSON and stays as it is.
TEST_F(SettingsTest, overrides_keep_text_that_json_would_alter) {
    Load("{}", "");
    // Forty digits do not fit a 64-bit integer. Read as a number they would become a double and
    // lose most of their digits.
    const std::string digits = "1234567890123456789012345678901234567890";
    Settings::Override("alert.token", digits);
    Settings::Override("flag", "false");
    Settings::Override("phrase", "two words");
    Settings::Override("quoted", "\"x\"");
    EXPECT_EQ(Settings::GetString("alert.token"), digits);
    EXPECT_FALSE(Settings::GetBool("flag", true));
    EXPECT_EQ(Settings::GetString("phrase"), "two words");
    EXPECT_EQ(Settings::GetString("quoted"), "x");
}

TEST_F(SettingsTest, bad_files_give_defaults_and_never_show_a_value_in_the_log) {
    const std::string secret = "0f67142917200868ae22d45d186a16eded90fe30";
    LogCapture log;
    Load(R"({"alert": {"token": ")" + secret + R"("}, "web": {"timeoutSeconds": 10}})",
         R"({"alert": {"token": ")" + secret + R"(" )");  // user file cut short
    EXPECT_EQ(Settings::GetString("alert.token"), secret) << "a broken user file leaves the data layer";
    // The token is no number, so the default is returned. The warning about it may name the key
    // but not quote the value.
    EXPECT_EQ(Settings::GetInt("alert.token", 3), 3);
    Settings::Override("alert.token", "[1,");
    EXPECT_EQ(Settings::GetInt("alert.token", 4), 4);
    // One line for the broken user file and one for each of the two failed reads. Without this
    // check the loop below could pass with nothing to look at.
    EXPECT_GE(log.lines.size(), 3u);
    for (const std::string& line : log.lines) {
        EXPECT_EQ(line.find(secret), std::string::npos) << line;
        EXPECT_EQ(line.find("[1,"), std::string::npos) << line;
    }

    Load("[1, 2]", "");
    EXPECT_EQ(Settings::GetInt("web.timeoutSeconds", 10), 10);
    // A listener that reads a setting while a file is reported must not deadlock.
    bool listenerRead = false;
    const int reader = engine::Log::AddListener([&](engine::LogLevel, const std::string&) {
        // Turns true if the listener ran, got its answer and found the key absent.
        listenerRead = !Settings::Has("web.timeoutSeconds");
    });
    Settings::LoadFrom(dir / "missing.json", "");
    // The listener holds a reference to listenerRead and must be gone before that variable is.
    engine::Log::RemoveListener(reader);
    EXPECT_TRUE(listenerRead);
    EXPECT_TRUE(log.Contains("missing.json"));
}

TEST_F(SettingsTest, the_shipped_settings_file_sets_the_web_time_limit) {
    TempDir user;
    App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
    // A directory of its own keeps the user file of whoever runs the test from changing the
    // result.
    App::SetPersistentDataPath(user.path.string());
    LogCapture log;
    Settings::Reload();
    // The default of -1 shows that 10 comes from the file.
    EXPECT_EQ(Settings::GetFloat("web.timeoutSeconds", -1), 10.0f);
    EXPECT_TRUE(log.lines.empty());
    // The App paths are static too and would otherwise stay set for later tests.
    App::SetPersistentDataPath("");
    App::SetDataPath("");
}

TEST_F(SettingsTest, a_damaged_user_file_is_ignored_with_its_place_and_the_data_file_kept) {
    struct Case {
        const char* what;
        std::string text;
        const char* warning;
    };
    // The truncated text is nine characters long, so the parser runs out at column 10. 1e400 is
    // well-formed, but the largest double is about 1.8e308. [1, 2] parses and is turned down for
    // its type alone.
    const Case cases[] = {
        {"nested deeply", std::string(150000, '[') + std::string(150000, ']'), "nested deeper than 128 levels at line 1"},
        {"a number beyond double range", R"({"web": {"timeoutSeconds": 1e400}})", "(a number beyond double range)"},
        {"truncated", "{\"web\": {", "(at line 1, column 10)"},
        {"not an object", "[1, 2]", "is not a JSON object; ignoring it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        Load(R"({"web": {"timeoutSeconds": 10}})", c.text);
        EXPECT_EQ(Settings::GetInt("web.timeoutSeconds"), 10);
        // One damaged file gives one warning; the ASSERT also guards the reads of lines[0] below.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("user.json"), std::string::npos);
        EXPECT_NE(log.lines[0].find(c.warning), std::string::npos) << log.lines[0];
    }
}

TEST_F(SettingsTest, values_that_size_loops_and_waits_are_checked_against_their_range) {
    Load(R"({"a": {"files": 2147483647, "few": 5, "big": 1e39, "neg": -3, "text": "7"}})", "");
    struct Case {
        const char* key;
        int expected;
        const char* warning;  // empty: none
    };
    // A value outside 1..100 gives the default, not the nearest bound: 2147483647 fits an int, yet
    // the result is 3 and not 100. The text "7" is converted first and then checked. 1e39 is no
    // int at all and gets the other warning.
    const Case ints[] = {{"a.files", 3, "Setting a.files is outside 1..100; using 3"},
                         {"a.few", 5, ""},
                         {"a.text", 7, ""},
                         {"a.neg", 3, "outside 1..100"},
                         {"a.big", 3, "is not an integer"}};
    for (const auto& c : ints) {
        SCOPED_TRACE(c.key);
        // A new capture for each row, so an expected silence is not spoiled by the row before.
        LogCapture log;
        EXPECT_EQ(Settings::GetInt(c.key, 3, 1, 100), c.expected);
        if (*c.warning) EXPECT_TRUE(log.Contains(c.warning));
        else EXPECT_TRUE(log.lines.empty());
    }
    LogCapture log;
    // Beyond float range is refused after the narrowing, not read as infinity.
    EXPECT_EQ(Settings::GetFloat("a.big", 2.f), 2.f);
    EXPECT_TRUE(log.Contains("Setting a.big is not a finite number"));
    // 5 lies above 4, and here too the default of 2 is returned instead of the bound.
    EXPECT_EQ(Settings::GetFloat("a.few", 2.f, 0.f, 4.f), 2.f);
}

// A reader can keep a value together with this number and read again once the number differs. The
// checks ask for a rise, not for a step of exactly one.
TEST_F(SettingsTest, the_generation_moves_on_every_change_so_readers_can_cache) {
    Load(R"({"ui": {"safeAreaInsets": {"top": 1}}})", "");
    const uint64_t loaded = Settings::generation();
    EXPECT_EQ(Settings::generation(), loaded) << "reads leave it alone";
    (void)Settings::GetJson("ui.safeAreaInsets");
    EXPECT_EQ(Settings::generation(), loaded);
    Settings::Override("ui.safeAreaInsets.top", "5");
    const uint64_t overridden = Settings::generation();
    EXPECT_GT(overridden, loaded);
    Settings::Reload();
    EXPECT_GT(Settings::generation(), overridden);
}
