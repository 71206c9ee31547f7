// Application facts: folders, system language, screen, reachability, opening addresses.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/core/App.h"
#include "platform/core/Settings.h"
#include "tests/platform/core/ServicesTestUtil.h"

using namespace engine;
using testing_core::LogCapture;
using testing_core::ReadFile;
using testing_core::TempDir;
using testing_core::WriteFile;

namespace {

// Sets environment variables for one test and puts the old values back.
class EnvGuard {
public:
    // A null value removes the variable. The old value is copied first, because setenv may
    // invalidate the pointer getenv returned.
    void Set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // nullopt means the variable was not set, which must be restored differently from an empty
        // value.
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        // Newest first, because a variable may be set several times in one test. LC_ALL below is
        // saved three times, and only the oldest entry holds the value from before the test.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(App, locale_names_map_to_languages) {
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"fr_FR.UTF-8", SystemLanguage::French},   {"pt_BR", SystemLanguage::Portuguese},
        {"es_ES@euro", SystemLanguage::Spanish},   {"EN_us", SystemLanguage::English},
        {"tr", SystemLanguage::Turkish},           {"ru_RU.KOI8-R", SystemLanguage::Russian},
        {"it-IT", SystemLanguage::Italian},        {"de_AT", SystemLanguage::German},
        {"C", SystemLanguage::Unknown},            {"POSIX", SystemLanguage::Unknown},
        {"", SystemLanguage::Unknown},             {"xx_YY", SystemLanguage::Unknown},
        {"french", SystemLanguage::Unknown},
    };
    // Encoding and modifier suffixes are ignored, case does not matter, and either _ or - may
    // separate the region. "french" must stay unknown, so matching just the first two letters
    // would be wrong.
    for (auto& [locale, lang] : cases) EXPECT_EQ(App::LanguageFromLocale(locale), lang) << locale;
    EXPECT_STREQ(App::LanguageName(SystemLanguage::Portuguese), "Portuguese");
    EXPECT_STREQ(App::LanguageName(SystemLanguage::Unknown), "Unknown");
}

TEST(App, system_language_follows_lc_all_then_lc_messages_then_lang) {
    EnvGuard env;
    env.Set("LC_ALL", "");
    env.Set("LC_MESSAGES", "it_IT.UTF-8");
    env.Set("LANG", "fr_FR.UTF-8");
    EXPECT_EQ(App::systemLanguage(), SystemLanguage::Italian);
    // LC_MESSAGES still says Italian, so a Russian answer shows that LC_ALL wins.
    env.Set("LC_ALL", "ru_RU");
    EXPECT_EQ(App::systemLanguage(), SystemLanguage::Russian);
    env.Set("LC_ALL", nullptr);
    env.Set("LC_MESSAGES", nullptr);
    EXPECT_EQ(App::systemLanguage(), SystemLanguage::French);
    env.Set("LANG", nullptr);
    EXPECT_EQ(App::systemLanguage(), SystemLanguage::Unknown);
}

TEST(App, user_folder_comes_from_xdg_or_home_or_the_override_and_is_created) {
    // Declared before the guard, so the environment is restored before the folder it points to is
    // deleted.
    TempDir dir;
    EnvGuard env;
    env.Set("XDG_DATA_HOME", dir.path.c_str());
    App::SetPersistentDataPath("");
    EXPECT_EQ(App::persistentDataPath(), dir / "captive");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "captive"));

    // The XDG rules require an absolute path, so a relative one is skipped and the folder falls
    // back to .local/share under HOME.
    env.Set("XDG_DATA_HOME", "relative/ignored");
    env.Set("HOME", dir.path.c_str());
    App::SetPersistentDataPath("");
    EXPECT_EQ(App::persistentDataPath(), dir / ".local/share/captive");
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".local/share/captive"));

    // Neither level exists yet, so parent folders must be created too.
    App::SetPersistentDataPath(dir / "given/deeper");
    EXPECT_EQ(App::persistentDataPath(), dir / "given/deeper");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "given/deeper"));
    App::SetPersistentDataPath("");
}

TEST(App, data_folder_defaults_to_the_shipped_data_and_can_be_overridden) {
    App::SetDataPath("");
    EXPECT_TRUE(std::filesystem::exists(App::dataPath() + "/settings.json")) << App::dataPath();
    // Unlike the user folder, the test expects only the given path back, not a folder made on
    // disk.
    App::SetDataPath("/somewhere/else");
    EXPECT_EQ(App::dataPath(), "/somewhere/else");
    App::SetDataPath("");
}

TEST(App, identity_and_device_facts_are_filled) {
    EXPECT_EQ(App::identifier(), "com.studio.captive");
    EXPECT_EQ(App::version(), CAPTIVE_VERSION);
    EXPECT_EQ(App::platform(), "Linux");
    EXPECT_FALSE(App::deviceModel().empty());
    // A trailing newline, common in text read from system files, must have been trimmed.
    EXPECT_NE(App::deviceModel().back(), '\n');
    EXPECT_GE(App::processorCount(), 1);
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    EXPECT_LE(App::processorCount(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

TEST(App, safe_area_is_the_whole_screen_until_the_renderer_sets_one) {
    App::SetScreenSize(800, 600);
    EXPECT_EQ(App::screenWidth(), 800);
    EXPECT_EQ(App::screenHeight(), 600);
    EXPECT_EQ(App::safeArea(), (Rect{0, 0, 800, 600}));
    {
        LogCapture log;
        // Two bad dimensions in one call give a single warning, and the old size stays in force.
        App::SetScreenSize(0, -5);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    EXPECT_EQ(App::screenWidth(), 800);
    // Leaves bands of 40 at both ends of the height: 40 + 520 + 40 = 600.
    App::SetSafeArea(Rect{0, 40, 800, 520});
    EXPECT_EQ(App::safeArea(), (Rect{0, 40, 800, 520}));
    App::SetScreenSize(1280, 720);
}

TEST(App, reachability_override_beats_the_setting_which_beats_the_interfaces) {
    Settings::LoadFrom("", "");
    Settings::Override("app.internetReachability", "none");
    EXPECT_EQ(App::internetReachability(), NetworkReachability::NotReachable);
    Settings::Override("app.internetReachability", "carrier");
    EXPECT_EQ(App::internetReachability(), NetworkReachability::ViaCarrierDataNetwork);
    // The setting still says carrier, so a local network answer can only come from the override.
    App::SetInternetReachabilityOverride(NetworkReachability::ViaLocalAreaNetwork);
    EXPECT_EQ(App::internetReachability(), NetworkReachability::ViaLocalAreaNetwork);
    // Override and settings are both static, so they are cleared for the tests that follow.
    App::SetInternetReachabilityOverride(std::nullopt);
    Settings::Reset();
}

TEST(App, only_http_https_and_mailto_addresses_are_opened) {
    std::vector<std::string> opened;
    // Stands in for the real handler, so no program is started and the exact text passed on can be
    // compared.
    App::SetUrlOpener([&](const std::string& u) { opened.push_back(u); });
    const std::pair<const char*, bool> cases[] = {
        {"https://example.test/page", true},
        {"HTTP://example.test", true},
        {"mailto:team@example.test?subject=Feedback&body=<a b\nc>", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.test/no-scheme", false},
        {"", false},
        {"xdg-open", false},
    };
    std::vector<std::string> expected;
    for (auto& [url, ok] : cases) {
        // A new capture for each address ties the log lines to that address: refused ones must
        // log, accepted ones must not.
        LogCapture log;
        EXPECT_EQ(App::OpenURL(url), ok) << url;
        EXPECT_EQ(log.lines.empty(), ok) << url;
        if (ok) expected.push_back(url);
    }
    // The opener refers to the local vector, so it must be dropped before the test returns.
    App::SetUrlOpener({});
    EXPECT_EQ(opened, expected);
}

// The address reaches the handler as one argument, untouched by any shell.
TEST(App, open_url_hands_the_address_to_xdg_open_without_a_shell) {
    TempDir dir;
    const std::string out = dir / "argv.txt";
    // The script writes its argument count and first argument to a .part file, then renames it, so
    // the waiting loop never reads half a result. mv needs its full path because PATH will hold
    // only this folder.
    WriteFile(dir / "xdg-open", "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" + out + ".part\" && /bin/mv \"" +
                                    out + ".part\" \"" + out + "\"\n");
    std::filesystem::permissions(dir / "xdg-open", std::filesystem::perms::owner_all);
    EnvGuard env;
    env.Set("PATH", dir.path.c_str());

    // A shell would split this at the space, run the substitutions and strip the quotes, so any
    // shell on the way would change the result.
    const std::string url = "https://example.test/a b?x=$(echo no);y=`id`&z='q'\"*";
    ASSERT_TRUE(App::OpenURL(url));
    // The handler is a separate process that may finish after OpenURL returns, so wait for its
    // file, up to 500 * 10 ms = 5 s.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The leading 1 is the argument count: the space did not split the address.
    EXPECT_EQ(ReadFile(out), "1|" + url);

    // Without a handler on the path the call says so instead of pretending it worked.
    env.Set("PATH", (dir / "empty").c_str());
    // The folder now on PATH was never created, so no handler can be found there.
    LogCapture log;
    EXPECT_FALSE(App::OpenURL("https://example.test/"));
    EXPECT_TRUE(log.Contains("xdg-open"));
}
