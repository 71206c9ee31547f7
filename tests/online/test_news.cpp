// The menu's news page and badge against the makers' service and against answers it never
// gives: the entries, the seen codes, the error texts and the check that cannot pile up.
#include <gtest/gtest.h>

#include "game/PrefKeys.h"
#include "online/NewsManager.h"
#include "online/NewsPanel.h"
#include "online/NewsUI.h"
#include "platform/core/Prefs.h"
#include "platform/ui/UIButton.h"
#include "tests/online/OnlineMenu.h"
#include "tests/online/ScriptedServer.h"
#include "tests/online/ServiceProcess.h"

using namespace engine;
using namespace captive;
using onlinetest::ScriptedServer;
using onlinetest::ServiceProcess;

namespace {

const std::string kPage = "Canvas/Pages/News";
const std::string kList = kPage + "/List";
const std::string kBadge = "Canvas/Pages/Home/NewsButton/NewBadge";

// A content file for the service holding these entries.
std::string Content(const testing_core::TempDir& dir, const std::string& news) {
    const std::string file = dir / "news.json";
    testing_core::WriteFile(file, "{\"news\": " + news + "}");
    return file;
}

class News : public onlinetest::OnlineMenu {
protected:
    NewsPanel* panel() { return Find(kList)->GetComponent<NewsPanel>(); }
    bool badge() { return Find(kBadge)->activeSelf(); }
    bool loadingShown() { return Find(kList + "/Loading")->activeSelf(); }
    bool errorShown() { return Find(kList + "/Error")->activeSelf(); }
    std::string errorText() { return TextOf(kList + "/Error"); }
    void OpenPage() { ShowPage(kPage); }
    std::vector<std::string> Headings() {
        std::vector<std::string> out;
        for (auto& box : panel()->newsBoxes) out.push_back(box ? box->heading : "<destroyed>");
        return out;
    }
    // The setup ended (loading hidden or an error shown), or nothing changes for `seconds`.
    void WaitForPanel(double seconds = 4) {
        Pump([&] { return !loadingShown() || errorShown(); }, seconds);
    }
    testing_core::TempDir content_;
};

TEST_F(News, a_first_run_shows_the_badge_then_the_page_lists_every_entry_and_marks_it_seen) {
    ServiceProcess service({{"DATA_DIR", content_ / "data"}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    PointAt(service.Url("/news"), service.Url(""));
    StartMenu();
    // The seen-codes file is made empty at start, so every entry is new at the first check.
    EXPECT_EQ(testing_core::ReadFile(seenFile()), "");
    ASSERT_TRUE(Pump([&] { return badge(); })) << "the first check shows the badge";

    OpenPage();
    WaitForPanel();
    EXPECT_FALSE(loadingShown());
    EXPECT_FALSE(errorShown());
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Update: news and feedback", "Tip: walk softly", "Tell us what you think"}));
    EXPECT_EQ(testing_core::ReadFile(seenFile()), ", update-2027-01, tip-crouch, feedback-form");
    // The next check, at most 3 s later, finds nothing unseen.
    ASSERT_TRUE(Pump([&] { return !badge(); })) << "the badge goes once every entry was shown";

    // Reopening rebuilds the list in the player's language, never doubles it, writes nothing new.
    Prefs::SetString(PrefKeys::Language, "FR");
    OpenPage();
    WaitForPanel();
    EXPECT_EQ(Headings(), (std::vector<std::string>{"Mise à jour : actualités et avis", "Astuce : marchez doucement",
                                                    "Dites-nous ce que vous en pensez"}));
    EXPECT_EQ(Find(kList + "/Content")->transform().childCount(), 4) << "the template and three entries";
    EXPECT_EQ(testing_core::ReadFile(seenFile()), ", update-2027-01, tip-crouch, feedback-form");

    // Tapping an entry opens its link; one without a link opens nothing.
    panel()->newsBoxes[0]->gameObject().GetComponent<UIButton>()->Press();
    EXPECT_TRUE(opened.empty());
    panel()->newsBoxes[2]->gameObject().GetComponent<UIButton>()->Press();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].ends_with("/feedback/viewform")) << opened[0];
}

TEST_F(News, a_code_counts_as_seen_when_the_seen_text_contains_it) {
    ServiceProcess service({{"DATA_DIR", content_ / "data"}, {"NEWS_FILE", Content(content_, R"([{"code": "1", "heading": "One"}])")}});
    ASSERT_TRUE(service.ok()) << service.startLog();
    PointAt(service.Url("/news"), service.Url(""));
    struct Case {
        const char* seen;
        bool badge;
    };
    for (const Case& c : {Case{", 12", false}, Case{", 2", true}}) {
        SCOPED_TRACE(c.seen);
        testing_core::WriteFile(seenFile(), c.seen);
        StartMenu();
        Find(kBadge)->SetActive(!c.badge);
        auto* manager = FindObjectOfType<NewsManager>();
        manager->CheckNews();
        EXPECT_TRUE(Pump([&] { return !manager->checkInFlight(); }));
        EXPECT_EQ(badge(), c.badge);
        engine_.reset();
    }
}

// What the page and the badge do with each kind of answer. The badge starts shown and the seen
// file holds "a", so a check that changes it shows up either way.
TEST_F(News, every_answer_the_page_cannot_list_gives_its_text_and_leaves_the_badge) {
    ServiceProcess real({{"DATA_DIR", content_ / "data"}, {"NEWS_FILE", Content(content_, "[]")}});
    ServiceProcess maintenance({{"DATA_DIR", content_ / "data2"}, {"MAINTENANCE", "1"}});
    ASSERT_TRUE(real.ok() && maintenance.ok()) << real.startLog() << maintenance.startLog();
    ScriptedServer scripted;
    struct Case {
        const char* name;
        std::string url;
        bool loading;
        std::string error;  // empty: no error text shown
        std::vector<std::string> headings;
        bool badge;
    };
    const std::string closed = "http://127.0.0.1:1/news";  // a privileged port nothing listens on
    const Case cases[] = {
        {"empty list", real.Url("/news"), false, "", {}, true},
        {"no news array", scripted.Url("/no-news"), false, "", {}, true},
        {"maintenance", maintenance.Url("/news"), false, "Maintainence Break.", {}, true},
        {"malformed JSON", scripted.Url("/malformed"), true, "", {}, true},
        // The loop saw "a" (seen) and hid the badge, then stopped at the entry without a code.
        {"entry without code", scripted.Url("/no-code"), true, "", {"First", ""}, false},
        {"HTTP 500", scripted.Url("/fail"), false, "Server Error. Please report the issue", {}, true},
        {"no server", closed, false, "Network Error. Please Check your Connection.", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_core::WriteFile(seenFile(), ", a");
        PointAt(c.url, real.Url(""));
        StartMenu();
        Find(kBadge)->SetActive(true);
        auto* manager = FindObjectOfType<NewsManager>();
        manager->CheckNews();
        OpenPage();
        Pump([&] { return !manager->checkInFlight() && (!loadingShown() || errorShown()); }, 3);
        EXPECT_EQ(loadingShown(), c.loading);
        EXPECT_EQ(errorShown(), !c.error.empty());
        if (!c.error.empty()) {
            EXPECT_EQ(errorText(), c.error);
        }
        EXPECT_EQ(Headings(), c.headings);
        EXPECT_EQ(badge(), c.badge);
        // Opening again never keeps the old entries, the blank one included.
        OpenPage();
        EXPECT_TRUE(panel()->newsBoxes.empty());
        Step(1);
        // The reopened page's own check may already have answered within that frame on a slow
        // machine: what is there is the template and the new boxes, never an old one.
        EXPECT_EQ(Find(kList + "/Content")->transform().childCount(), 1 + panel()->newsBoxes.size());
        engine_.reset();
    }
}

TEST_F(News, an_answer_slower_than_the_time_limit_is_a_network_error_and_checks_never_pile_up) {
    ScriptedServer scripted;
    Settings::Override("web.timeoutSeconds", "1.5");
    PointAt(scripted.Url("/hang"), scripted.Url(""));
    StartMenu();
    auto* manager = FindObjectOfType<NewsManager>();
    // Checks fall due at 1, 4 and 7 s of game time, well inside the first request's time limit
    // in real time (long frames: few of them, even under the sanitizers on a loaded machine);
    // only the first may go out.
    for (int i = 0; i < 75; ++i) engine_->Step(0.1f);
    EXPECT_TRUE(manager->checkInFlight());
    EXPECT_TRUE(Pump([&] { return scripted.hits() >= 1; }, 2));
    EXPECT_EQ(scripted.hits(), 1);
    ASSERT_TRUE(Pump([&] { return !manager->checkInFlight(); }, 5)) << "the time limit ends the check";

    OpenPage();
    ASSERT_TRUE(Pump([&] { return errorShown(); }, 3));
    EXPECT_EQ(errorText(), "Network Error. Please Check your Connection.");
    EXPECT_FALSE(loadingShown());
}

}  // namespace
