// The alert request at the menu's start, and the link buttons: Hyperlink, Link and their settings.
#include <gtest/gtest.h>

#include "online/Hyperlink.h"
#include "online/Link.h"
#include "online/NewsUI.h"
#include "platform/ui/UIButton.h"
#include "tests/online/OnlineMenu.h"
#include "tests/online/ServiceProcess.h"

using namespace engine;
using namespace captive;
using onlinetest::ServiceProcess;

namespace {

constexpr const char* kToken = "0123456789abcdef0123456789abcdef01234567";

class Links : public onlinetest::OnlineMenu {};

// Starts the menu three times against one running service, changing only the server address and
// token, and reads the outcome from the captured log.
TEST_F(Links, the_alert_answer_or_its_error_goes_to_the_log_and_the_token_never_does) {
    testing_core::TempDir data;
    ServiceProcess service({{"DATA_DIR", data.path.string()}, {"ALERT_TOKEN", kToken}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    struct Case {
        const char* name;
        std::string server, token, logged;
    };
    // Three outcomes: an accepted token logs the answer's JSON, a refused one the HTTP status, and
    // a port with no listener only the fixed start of the error, since the rest of that text is
    // left open.
    const Case cases[] = {
        {"the right token", service.Url(""), kToken, "extra: {\"alertType\":-1"},
        {"a wrong token", service.Url("/"), "ffffffffffffffffffffffffffffffffffffffff", "extra: alert request failed: HTTP error 403"},
        {"no server", "http://127.0.0.1:1", kToken, "extra: alert request failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log outlives each start. Without this, the previous case's "extra: " line would end
        // the wait below at once and raise the count to 2.
        logs.clear();
        PointAt(service.Url("/news"), c.server);
        // Both settings must be in place before StartMenu, because the request goes out as the
        // menu starts.
        Settings::Override("online.alertServer", c.server);
        Settings::Override("alert.token", c.token);
        StartMenu();
        EXPECT_TRUE(Pump([&] { return Logged(LogLevel::Info, "extra: "); }, 5));
        EXPECT_TRUE(Logged(LogLevel::Info, c.logged));
        // Keeps running after the first line, so that a second request would have time to log and
        // be counted.
        PumpFor(0.2f);
        int sent = 0;
        for (auto& [l, m] : logs) {
            sent += m.starts_with("extra: ");
            // Searches every message at every level for the token this case sent, so the refused
            // one must stay out of the log too.
            EXPECT_EQ(m.find(c.token), std::string::npos) << m;
        }
        EXPECT_EQ(sent, 1) << "one request per start";
        engine_.reset();
    }
}

TEST_F(Links, the_news_page_links_open_their_settings_and_an_empty_address_is_logged) {
    Settings::Override("links.videoChannel", "https://video.example/captive");
    Settings::Override("links.socialPage", "https://social.example/captive");
    PointAt("http://127.0.0.1:1/news", "http://127.0.0.1:1");
    StartMenu();
    ShowPage("Canvas/Pages/News");
    Step(1);
    auto* video = Find("Canvas/Pages/News/Links/VideoLink")->GetComponent<UIButton>();
    video->Press();
    Find("Canvas/Pages/News/Links/SocialLink")->GetComponent<UIButton>()->Press();
    Find("Canvas/Pages/News/Links")->GetComponent<Link>()->onClick_OpenLink("https://direct.example/");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://video.example/captive", "https://social.example/captive",
                                                "https://direct.example/"}));

    // The button stays bound while its setting changes, so these presses show that the address is
    // read at press time, not at start.
    Settings::Override("links.videoChannel", "");
    opened.clear();
    video->Press();
    video->Press();
    EXPECT_TRUE(opened.empty());
    int empty = 0;
    // The log still holds the three earlier opens, so a count of 2 means one error per empty press
    // and none from those.
    for (auto& [l, m] : logs) empty += (l == LogLevel::Error && m == "Url is empty");
    EXPECT_EQ(empty, 2);
}

// A news link comes from the network: only web addresses open, and an empty one does nothing.
TEST_F(Links, a_news_entry_opens_only_its_http_or_https_link) {
    PointAt("http://127.0.0.1:1/news", "http://127.0.0.1:1");
    StartMenu();
    GameObject* go = CreateGameObject("Entry");
    auto* entry = go->AddComponent<NewsUI>();
    // "http:" without the slashes is refused, while the upper-case scheme passes and is opened
    // exactly as written: two of the seven get through.
    for (const char* url : {"", "file:///etc/passwd", "mailto:a@b.c", "javascript:alert(1)", "http:", "HTTPS://news.example/a",
                            "http://news.example/b"}) {
        entry->SetNewsInfo("h", "d", "today", url);
        entry->onClick_OpenUrl();
    }
    EXPECT_EQ(opened, (std::vector<std::string>{"HTTPS://news.example/a", "http://news.example/b"}));
    Destroy(go);
}

}  // namespace
