// The local ad network: every path the settings select, and events off the main thread.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Settings.h"
#include "platform/sdk/AdNetwork.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Collects events in order with the thread each arrived on.
class Events {
public:
    // Name and thread id go in under one lock, so the two lists stay the same length and index i
    // means the same event in both.
    void Add(std::string e) {
        std::lock_guard<std::mutex> l(m_);
        names_.push_back(std::move(e));
        threads_.push_back(std::this_thread::get_id());
        cv_.notify_all();
    }
    // Searches everything recorded so far, so an event that came before the call is found at once.
    // For the same reason it can't wait for a second event of the same name: that call returns on
    // the first one. Gives false when the timeout passes.
    bool WaitFor(const std::string& e, std::chrono::milliseconds timeout = 3000ms) {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, timeout, [&] {
            for (auto& n : names_)
                if (n == e) return true;
            return false;
        });
    }
    // Returns a copy, so the caller can walk it without the lock while the worker goes on adding.
    std::vector<std::string> names() {
        std::lock_guard<std::mutex> l(m_);
        return names_;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> l(m_);
        return threads_;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<std::string> names_;
    std::vector<std::thread::id> threads_;
};

// The handlers keep a reference to ev, so it must outlive the ad's events. The tests declare
// Events before the ad, which destroys the ad first. Error codes become part of the name, as in
// "failedToLoad:3", so one string comparison checks both.
void Attach(RewardedAd& ad, Events& ev) {
    ad.OnAdLoaded = [&ev](RewardedAd&) { ev.Add("loaded"); };
    ad.OnAdFailedToLoad = [&ev](RewardedAd&, const AdError& e) { ev.Add("failedToLoad:" + std::to_string(e.code)); };
    ad.OnAdOpening = [&ev](RewardedAd&) { ev.Add("opening"); };
    ad.OnAdFailedToShow = [&ev](RewardedAd&, const AdError& e) { ev.Add("failedToShow:" + std::to_string(e.code)); };
    ad.OnAdClosed = [&ev](RewardedAd&) { ev.Add("closed"); };
    ad.OnUserEarnedReward = [&ev](RewardedAd&, const AdReward&) { ev.Add("reward"); };
}

// Polls for at most 300 x 10 ms = 3 s and then returns without a failure, so the checks after it
// have to notice anything still missing.
void WaitIdle() {
    for (int i = 0; i < 300 && AdNetwork::pendingEvents() > 0; ++i) std::this_thread::sleep_for(10ms);
}

class AdNetworkTest : public ::testing::Test {
protected:
    // Short times keep the tests quick, and autoClose lets an ad finish with nobody there to press
    // the button. The values are in place before Initialize. A test that needs others overrides
    // them in its own body.
    void SetUp() override {
        Settings::LoadFrom("", "");
        Settings::ClearOverrides();
        Settings::Override("ads.loadSeconds", "0.05");
        Settings::Override("ads.countdownSeconds", "0.3");
        Settings::Override("ads.autoClose", "true");
        AdNetwork::Initialize();
    }
    void TearDown() override {
        AdNetwork::Shutdown();
        Settings::ClearOverrides();
    }
};

struct PathCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings;
    // Whether the case goes on to call Show; the no-fill case never has an ad to show.
    bool show;
    std::vector<std::string> expected;  // the whole event sequence
};

TEST_F(AdNetworkTest, EverySettingsPathRaisesItsEvents) {
    const PathCase cases[] = {
        {"no fill", {{"ads.fillRate", "0"}}, false, {"failedToLoad:3"}},
        {"failure to show", {{"ads.failToShow", "true"}}, true, {"loaded", "failedToShow:5"}},
        {"closed early", {{"ads.closeEarly", "true"}, {"ads.closeEarlySeconds", "0.05"}}, true, {"loaded", "opening", "closed"}},
        {"watched", {}, true, {"loaded", "opening", "reward", "closed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::ClearOverrides();
        // Run again for each case because the loop ends with a Shutdown and the overrides have
        // just been cleared. Without the clearing, a fill rate of 0 from the first case would
        // carry over and stop the next ad from loading.
        SetUp();
        // Comes after SetUp so that the case's values win over the common ones.
        for (auto& [k, v] : c.settings) Settings::Override(k, v);
        Events ev;
        RewardedAd ad("unit/a");
        Attach(ad, ev);
        ad.LoadAd({});
        if (c.show) {
            ASSERT_TRUE(ev.WaitFor("loaded"));
            EXPECT_TRUE(ad.IsLoaded());
            ad.Show();
            EXPECT_FALSE(ad.IsLoaded()) << "a rewarded ad shows once";
        }
        // The result is not checked here: if the last event never comes, the comparison of the
        // whole list below fails and prints what did arrive. WaitIdle then gives surplus events
        // time to show up in that list.
        ev.WaitFor(c.expected.back());
        WaitIdle();
        EXPECT_EQ(ev.names(), c.expected);
        EXPECT_FALSE(AdNetwork::fullScreenShowing());
        for (auto id : ev.threads()) EXPECT_NE(id, std::this_thread::get_id()) << "events come from the worker";
        AdNetwork::Shutdown();
    }
}

TEST_F(AdNetworkTest, LoadTakesTheConfiguredTime) {
    Settings::Override("ads.loadSeconds", "0.3");
    Events ev;
    RewardedAd ad("unit/a");
    Attach(ad, ev);
    // Taken before LoadAd, so the time measured can't come out shorter than the load itself.
    auto t0 = std::chrono::steady_clock::now();
    ad.LoadAd({});
    std::this_thread::sleep_for(100ms);
    // A loaded machine may oversleep past the load: only a look taken in time can say "early".
    const bool loadedEarly = ad.IsLoaded();
    if (std::chrono::steady_clock::now() - t0 < 300ms) EXPECT_FALSE(loadedEarly);
    ASSERT_TRUE(ev.WaitFor("loaded"));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
    EXPECT_TRUE(ad.IsLoaded());
}

TEST_F(AdNetworkTest, HeadlessCountdownKeepsTheAdUpThenPays) {
    Events ev;
    RewardedAd ad(AdNetwork::SampleRewardedUnit());
    EXPECT_TRUE(ad.isTestAd());
    Attach(ad, ev);
    ad.LoadAd({});
    ASSERT_TRUE(ev.WaitFor("loaded"));
    // The clock starts before Show, so the countdown can't have begun earlier and "closed" can't
    // properly come less than 300 ms after this point.
    auto t0 = std::chrono::steady_clock::now();
    ad.Show();
    ASSERT_TRUE(ev.WaitFor("opening"));
    // All three values are read before the clock is looked at. If the clock then still says less
    // than 300 ms, they were surely read inside the countdown.
    const bool showing = AdNetwork::fullScreenShowing(), testAd = AdNetwork::fullScreenIsTestAd();
    const float left = AdNetwork::fullScreenCountdown();
    // Looked at within the countdown (a loaded machine may wake this thread later than that).
    if (std::chrono::steady_clock::now() - t0 < 300ms) {
        EXPECT_TRUE(showing);
        EXPECT_TRUE(testAd);
        EXPECT_GT(left, 0.f);
    }
    ASSERT_TRUE(ev.WaitFor("closed"));
    EXPECT_GE(std::chrono::steady_clock::now() - t0, 300ms);
    EXPECT_EQ(ev.names(), (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
}

TEST_F(AdNetworkTest, PlayerClosesBeforeOrAfterTheCountdown) {
    // The ad now stays up after the reward until CloseFullScreen is called, which stands for the
    // player's press.
    Settings::Override("ads.autoClose", "false");
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "early" : "after");
        // An early close is one this thread made within the countdown; a loaded machine that
        // woke it too late for that gets another go.
        for (int attempt = 0;; ++attempt) {
            Events ev;
            RewardedAd ad("unit/a");
            Attach(ad, ev);
            ad.LoadAd({});
            ASSERT_TRUE(ev.WaitFor("loaded"));
            // Measured from before Show to after CloseFullScreen returns, so the span is never
            // shorter than the real one. An inTime result therefore means the close came before
            // the countdown could end.
            const auto shown = std::chrono::steady_clock::now();
            ad.Show();
            ASSERT_TRUE(ev.WaitFor("opening"));
            if (!early) {
                ASSERT_TRUE(ev.WaitFor("reward"));
                EXPECT_TRUE(AdNetwork::fullScreenShowing()) << "without autoClose the close button waits for the player";
                EXPECT_EQ(AdNetwork::fullScreenCountdown(), 0.f);
            }
            AdNetwork::CloseFullScreen();
            const bool inTime = std::chrono::steady_clock::now() - shown < 300ms;
            // The screen counts as gone as soon as CloseFullScreen returns, without waiting for
            // the "closed" event.
            EXPECT_FALSE(AdNetwork::fullScreenShowing());
            ASSERT_TRUE(ev.WaitFor("closed"));
            std::this_thread::sleep_for(400ms);  // past the countdown: a late reward would show now
            WaitIdle();
            // Tries run from 0 to 4, so there are at most five; after the last one the assertion
            // below reports the failure. Going round again destroys this ad and its event list, so
            // the next try starts clean.
            if (early && !inTime && attempt < 4) continue;
            ASSERT_TRUE(!early || inTime) << "never closed within the countdown";
            auto expected = early ? std::vector<std::string>{"loaded", "opening", "closed"}
                                  : std::vector<std::string>{"loaded", "opening", "reward", "closed"};
            EXPECT_EQ(ev.names(), expected);
            break;
        }
    }
}

TEST_F(AdNetworkTest, ShowWithoutLoadOrEmptyUnitFails) {
    Events ev;
    RewardedAd ad("unit/a");
    Attach(ad, ev);
    // Nothing was loaded, so the answer is a failure event with code 4, while the empty unit below
    // fails at load with code 1. Both ads can share one list because the names differ.
    ad.Show();
    ASSERT_TRUE(ev.WaitFor("failedToShow:4"));
    RewardedAd bad("");
    Attach(bad, ev);
    bad.LoadAd({});
    ASSERT_TRUE(ev.WaitFor("failedToLoad:1"));
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
}

// The game drops the ad that raised "closed" from inside that handler and makes a new one.
TEST_F(AdNetworkTest, DroppingTheAdInsideItsOwnHandlerIsSafe) {
    Events ev;
    auto ad = std::make_unique<RewardedAd>("unit/a");
    Attach(*ad, ev);
    ad->OnAdClosed = [&](RewardedAd&) {
        // Assigning here destroys the ad whose handler is running at this moment. The handler goes
        // on using only ad and ev, which are locals of the test and not part of the destroyed ad.
        ad = std::make_unique<RewardedAd>("unit/b");
        Attach(*ad, ev);
        ad->LoadAd({});
        // Recorded last, after the replacement has begun to load. When the test sees "closed",
        // that load is already under way, and WaitIdle can wait for it.
        ev.Add("closed");
    };
    ad->LoadAd({});
    ASSERT_TRUE(ev.WaitFor("loaded"));
    ad->Show();
    ASSERT_TRUE(ev.WaitFor("closed"));
    WaitIdle();
    auto names = ev.names();
    EXPECT_EQ(names.back(), "loaded") << "the replacement loads";
    // Dropped from the main thread while a load is pending: no event arrives afterwards.
    Settings::Override("ads.loadSeconds", "0.1");
    // A list of its own, because ev already holds events and could not show that nothing arrived.
    Events late;
    auto dropped = std::make_unique<RewardedAd>("unit/c");
    Attach(*dropped, late);
    dropped->LoadAd({});
    dropped.reset();
    // Twice the 0.1 s load time, so an event that was still going to come would have come by now.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(late.names().empty());
}

// A game object going away destroys its ad while a handler of that ad may be running on the
// worker and still holding it: Destroy waits for the handler, and nothing arrives after it.
TEST_F(AdNetworkTest, DestroyWaitsForARunningHandlerThatStillHoldsTheAd) {
    Events ev;
    auto ad = std::make_shared<RewardedAd>("unit/a");
    Attach(*ad, ev);
    std::atomic<bool> inHandler{false}, handlerDone{false};
    // Replaces the handler from Attach and records nothing, so the list stays empty unless an
    // event comes that should not. The capture is weak because a shared pointer kept inside the
    // ad's own handler would keep the ad alive for good.
    ad->OnAdLoaded = [&, held = std::weak_ptr<RewardedAd>(ad)](RewardedAd&) {
        auto keep = held.lock();  // as a closed handler holds the next ad it loads
        inHandler = true;
        std::this_thread::sleep_for(200ms);
        handlerDone = true;
    };
    ad->LoadAd({});
    // Waits until the handler has really started, or Destroy could run before it and the test
    // would prove nothing.
    for (int i = 0; i < 3000 && !inHandler; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(inHandler);
    // Called outright instead of resetting the pointer: the handler holds a second reference, so a
    // reset here would not destroy the ad.
    ad->Destroy();
    EXPECT_TRUE(handlerDone) << "Destroy returned while the handler ran";
    ad->Show();  // spent and destroyed: a failure event would come now, were it still wired
    WaitIdle();
    EXPECT_TRUE(ev.names().empty());
}

TEST_F(AdNetworkTest, BannerFailsLoadsOpensAndCloses) {
    Events ev;
    auto attach = [&ev](BannerView& b) {
        b.OnBannerAdLoaded = [&ev](BannerView&) { ev.Add("loaded"); };
        b.OnBannerAdLoadFailed = [&ev](BannerView&, const AdError& e) { ev.Add("failed:" + std::to_string(e.code)); };
        b.OnBannerAdOpened = [&ev](BannerView&) { ev.Add("opened"); };
        b.OnBannerAdClosed = [&ev](BannerView&) { ev.Add("closed"); };
    };
    Settings::Override("ads.bannerFillRate", "0");
    {
        // Lives in its own block so that it is gone before the second banner is made and the
        // showing flag can only speak for that one.
        BannerView failing(AdNetwork::SampleBannerUnit(), AdSize::Banner(), AdPosition::Bottom);
        EXPECT_TRUE(failing.isTestAd());
        attach(failing);
        failing.LoadAd({});
        ASSERT_TRUE(ev.WaitFor("failed:3"));
        EXPECT_FALSE(failing.IsLoaded());
        EXPECT_FALSE(AdNetwork::bannerShowing());
    }
    Settings::Override("ads.bannerFillRate", "1");
    BannerView banner("unit/banner", AdSize::Banner(), AdPosition::Bottom);
    attach(banner);
    banner.LoadAd({});
    ASSERT_TRUE(ev.WaitFor("loaded"));
    EXPECT_TRUE(AdNetwork::bannerShowing());
    // The click opens a landing page that stays open until it is dismissed; "closed" refers to
    // that page, not to the banner.
    AdNetwork::ClickBanner();
    ASSERT_TRUE(ev.WaitFor("opened"));
    EXPECT_TRUE(AdNetwork::bannerLandingOpen());
    AdNetwork::DismissBannerLanding();
    ASSERT_TRUE(ev.WaitFor("closed"));
    // Hiding keeps the loaded banner, so Show brings it back without another LoadAd.
    banner.Hide();
    EXPECT_FALSE(AdNetwork::bannerShowing());
    banner.Show();
    EXPECT_TRUE(AdNetwork::bannerShowing());
    banner.Destroy();
    EXPECT_FALSE(AdNetwork::bannerShowing());
    // The list holds events from both banners, so the failure path is checked for its thread as
    // well.
    for (auto id : ev.threads()) EXPECT_NE(id, std::this_thread::get_id());
}

}  // namespace
