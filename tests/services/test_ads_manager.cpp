// The rewarded advertisement as the bonus day asks for it, on the local ad network's worker thread.
#include <gtest/gtest.h>

#include <thread>

#include "platform/sdk/AdNetwork.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"
#include "tests/services/ServiceTestUtil.h"

using namespace engine;
using namespace captive;
using servicetest::WaitReal;

namespace {

// A scene object that asks for the rewarded advertisement, as the bonus-day dialog does.
class RewardOffer final : public Component {
    ENGINE_COMPONENT(RewardOffer)
public:
    void Offer(bool forceAd) {
        AdsManager::instance->ShowRewardedAd(
            [this] {
                ++rewards;
                rewardThread = std::this_thread::get_id();
                rewardFrame = Time::frameCount();
            },
            forceAd);
    }
    int rewards = 0;
    std::thread::id rewardThread;
    uint64_t rewardFrame = 0;
};

class AdsTest : public ::testing::Test, public servicetest::ServiceTest {
public:
    AdsTest() {
        servicetest::FastAds();
    }
    ~AdsTest() override {
        engine_.reset();  // the manager drops its ads before the network stops
        AdNetwork::Shutdown();
    }

    void Build() {
        GameObject* go = CreateGameObject("AdsManager");
        ads = go->AddComponent<AdsManager>();
        auto panel = [&](const char* name) {
            GameObject* p = CreateGameObject(name, &go->transform());
            p->SetActive(false);
            return p;
        };
        loadingAd = panel("LoadingAd");
        adFailed = panel("AdFailed");
        adClosed = panel("AdClosed");
        testText = panel("TestText");
        ads->loadingAd = loadingAd;
        ads->adFailed = adFailed;
        ads->adClosed = adClosed;
        ads->testText = testText;
        offer = CreateGameObject("NewDayDialog")->AddComponent<RewardOffer>();
        Frames(1);  // Start: the first load
    }
    bool WaitLoaded() {
        // The network marks the ad loaded just before its thread runs the loaded handler, which logs.
        return WaitReal([&] { return ads->rewardedAdLoaded() && captured_->CountInfo("Ad loaded ") >= 1; });
    }
    int Loads() const { return captured_->CountPrefix("Loading Rewarded: "); }

    AdsManager* ads = nullptr;
    RewardOffer* offer = nullptr;
    GameObject *loadingAd = nullptr, *adFailed = nullptr, *adClosed = nullptr, *testText = nullptr;
    const std::thread::id mainThread = std::this_thread::get_id();
};

TEST_F(AdsTest, a_watched_advertisement_pays_once_on_the_main_thread_the_frame_after_the_network_reports_it) {
    Build();
    ASSERT_TRUE(WaitLoaded());
    EXPECT_EQ(captured_->CountInfo("Loading Rewarded: " + Settings::GetString("ads.rewardedUnit")), 1);
    EXPECT_EQ(captured_->CountInfo("Ad loaded"), 1);
    EXPECT_EQ(captured_->CountInfo("Ad loaded "), 1);

    offer->Offer(true);
    EXPECT_TRUE(AdNetwork::fullScreenShowing());
    EXPECT_TRUE(loadingAd->activeSelf());
    EXPECT_EQ(offer->rewards, 0);

    // No frame runs while the network counts down and reports the reward on its own thread.
    ASSERT_TRUE(WaitReal([&] { return captured_->CountInfo("Reward Given") == 1; }));
    EXPECT_EQ(captured_->CountInfo("Reward Earned"), 1);
    EXPECT_EQ(offer->rewards, 0);
    EXPECT_FALSE(ads->rewardEarned);
    const uint64_t reportedBy = Time::frameCount();
    Frames(1);
    EXPECT_EQ(offer->rewards, 1);
    EXPECT_EQ(offer->rewardFrame, reportedBy + 1);
    EXPECT_EQ(offer->rewardThread, mainThread);
    EXPECT_TRUE(ads->rewardEarned);
    EXPECT_EQ(captured_->CountInfo("Giving Reward"), 1);
    EXPECT_FALSE(loadingAd->activeSelf());

    // The ad closes by itself after paying: a new one loads, no panel, and the watch stays quiet.
    ASSERT_TRUE(FramesUntil([&] { return Loads() == 2 && ads->rewardedAdLoaded(); }));
    Seconds(4.1f);
    EXPECT_EQ(offer->rewards, 1);
    EXPECT_FALSE(adClosed->activeSelf());
    EXPECT_FALSE(adFailed->activeSelf());
    EXPECT_FALSE(loadingAd->activeSelf());
    EXPECT_EQ(captured_->Warnings(), std::vector<std::string>{});
}

TEST_F(AdsTest, the_offer_without_a_loaded_advertisement_shows_the_failure_panel_and_loads_again) {
    Settings::Override("ads.fillRate", "0");
    Build();
    ASSERT_TRUE(WaitReal([&] { return captured_->Count(LogLevel::Error, "Ad failed No fill") == 1; }));
    Settings::Override("ads.fillRate", "1");

    offer->Offer(true);
    EXPECT_EQ(captured_->CountInfo("Ad not loaded "), 1);
    EXPECT_TRUE(adFailed->activeSelf());
    EXPECT_FALSE(loadingAd->activeSelf());
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
    EXPECT_EQ(Loads(), 2);

    // The new load completes, yet the day is only granted when the player asks again.
    ASSERT_TRUE(FramesUntil([&] { return ads->rewardedAdLoaded(); }));
    Seconds(1);
    EXPECT_EQ(offer->rewards, 0);
    offer->Offer(true);
    ASSERT_TRUE(FramesUntil([&] { return offer->rewards == 1; }));
    EXPECT_FALSE(adFailed->activeSelf());
}

// An advertisement that shows but does not pay: closed early, or failing to show. Either way its
// own panel is the one that stays up, and a new advertisement loads, so the next press can pay.
struct UnpaidCase {
    const char* name;
    const char* setting;
    GameObject* AdsTest::*panel;
    GameObject* AdsTest::*otherPanel;
    const char* errorLine;  // logged at error level on the main thread, if any
};

void PrintTo(const UnpaidCase& c, std::ostream* os) { *os << c.name; }

class UnpaidAd : public AdsTest, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(UnpaidAd, shows_its_panel_and_never_pays) {
    const UnpaidCase& c = GetParam();
    Settings::Override("ads.countdownSeconds", "0.3");
    Settings::Override("ads.closeEarlySeconds", "0.05");
    Settings::Override(c.setting, "true");
    Build();
    ASSERT_TRUE(WaitLoaded());
    offer->Offer(true);
    GameObject* panel = this->*c.panel;
    ASSERT_TRUE(FramesUntil([&] { return panel->activeSelf(); })) << c.name;
    if (c.errorLine) {
        EXPECT_EQ(captured_->Count(LogLevel::Error, c.errorLine), 1);
    }
    ASSERT_TRUE(FramesUntil([&] { return Loads() == 2 && ads->rewardedAdLoaded() && AdNetwork::pendingEvents() == 0; }));

    // Well past the countdown and the overlay's watch, the reward has not run and the panel
    // still says what happened.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    Seconds(4.2f);
    EXPECT_EQ(offer->rewards, 0);
    EXPECT_EQ(captured_->CountInfo("Reward Earned"), 0);
    EXPECT_FALSE(ads->rewardEarned);
    EXPECT_EQ(Loads(), 2);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE((this->*c.otherPanel)->activeSelf());
    EXPECT_FALSE(loadingAd->activeSelf());

    // The advertisement loaded meanwhile pays the next press.
    Settings::Override(c.setting, "false");
    offer->Offer(true);
    ASSERT_TRUE(FramesUntil([&] { return offer->rewards == 1; }));
    EXPECT_FALSE(panel->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    Ads, UnpaidAd,
    ::testing::Values(UnpaidCase{"closed_early", "ads.closeEarly", &AdsTest::adClosed, &AdsTest::adFailed, nullptr},
                      UnpaidCase{"failed_to_show", "ads.failToShow", &AdsTest::adFailed, &AdsTest::adClosed,
                                 "failed to show The ad failed to show"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsTest, a_reward_that_needs_no_advertisement_runs_inside_the_call) {
    Build();
    ASSERT_TRUE(WaitLoaded());
    offer->Offer(false);
    EXPECT_EQ(offer->rewards, 1);
    EXPECT_EQ(offer->rewardThread, mainThread);
    EXPECT_FALSE(AdNetwork::fullScreenShowing());
    EXPECT_FALSE(loadingAd->activeSelf());
    EXPECT_TRUE(ads->rewardedAdLoaded());  // still there for a bonus day
    Seconds(1);
    EXPECT_EQ(offer->rewards, 1);
    EXPECT_EQ(Loads(), 1);
}

// A long advertisement is still playing when the overlay's four-second watch ends: that is no
// failure. A second press meanwhile must neither replace it nor cost the reward it owes.
TEST_F(AdsTest, a_long_advertisement_plays_past_the_watch_and_a_second_press_keeps_its_reward) {
    // Real seconds: longer than the frames to the watch's end take even on a loaded machine.
    Settings::Override("ads.countdownSeconds", "4");
    Build();
    ASSERT_TRUE(WaitLoaded());
    adClosed->SetActive(true);  // left over from an earlier attempt
    offer->Offer(true);
    EXPECT_TRUE(loadingAd->activeSelf());
    EXPECT_FALSE(adClosed->activeSelf());
    Seconds(0.5f);
    offer->Offer(true);
    EXPECT_TRUE(AdNetwork::fullScreenShowing());
    EXPECT_FALSE(adFailed->activeSelf());
    EXPECT_EQ(Loads(), 1);
    // The opening comes from the SDK's thread: on a busy machine the frames would outrun it.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ads->adOpened && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(ads->adOpened);
    Seconds(3.7f);
    EXPECT_TRUE(AdNetwork::fullScreenShowing());
    EXPECT_FALSE(adFailed->activeSelf()) << "the watch called a playing advertisement a failure";
    EXPECT_TRUE(loadingAd->activeSelf());
    ASSERT_TRUE(FramesUntil([&] { return offer->rewards == 1; }, 10));
    ASSERT_TRUE(FramesUntil([&] { return Loads() == 2 && AdNetwork::pendingEvents() == 0; }));
    Frames(2);
    EXPECT_EQ(offer->rewards, 1);
    EXPECT_FALSE(adFailed->activeSelf());
    EXPECT_FALSE(adClosed->activeSelf());
    EXPECT_FALSE(loadingAd->activeSelf());
}

TEST_F(AdsTest, sample_units_replace_the_rewarded_unit_and_show_the_marker) {
    Settings::Override("ads.rewardedUnit", "deployed/rewarded");
    GameObject* go = CreateGameObject("Plain");
    auto* plain = go->AddComponent<AdsManager>();
    Frames(1);
    EXPECT_EQ(plain->RewardedId, "deployed/rewarded");
    EXPECT_EQ(captured_->CountInfo("Loading Rewarded: deployed/rewarded"), 1);
    Destroy(go);
    Frames(1);

    ads = CreateGameObject("Test")->AddComponent<AdsManager>();
    ads->ShowTestAds = true;
    testText = CreateGameObject("TestText");
    testText->SetActive(false);
    ads->testText = testText;
    Frames(1);
    EXPECT_EQ(ads->RewardedId, AdNetwork::SampleRewardedUnit());
    EXPECT_TRUE(testText->activeSelf());
    ASSERT_TRUE(WaitLoaded());
    EXPECT_TRUE(ads->rewardedAd->isTestAd());
}

TEST_F(AdsTest, a_failed_banner_is_requested_again_three_seconds_later) {
    Settings::Override("ads.bannerFillRate", "0");
    Build();
    ads->RequestBanner();
    const std::string failed = "HandleFailedToReceiveAd event received with message: No fill";
    ASSERT_TRUE(WaitReal([&] { return captured_->CountInfo(failed) == 1; }));
    auto first = ads->bannerView;
    Settings::Override("ads.bannerFillRate", "1");

    Seconds(2.9f);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // time for a load, were one started
    EXPECT_EQ(ads->bannerView, first);
    Seconds(0.2f);
    EXPECT_NE(ads->bannerView, first);
    ASSERT_TRUE(WaitReal([&] { return captured_->CountInfo("HandleAdLoaded event received") == 1; }));
    EXPECT_TRUE(AdNetwork::bannerShowing());
    EXPECT_EQ(captured_->CountInfo(failed), 1);

    // A tap opens the advertiser's page; coming back requests the banner again after 3 s.
    AdNetwork::ClickBanner();
    ASSERT_TRUE(WaitReal([&] { return captured_->CountInfo("HandleAdOpened event received") == 1; }));
    auto loaded = ads->bannerView;
    AdNetwork::DismissBannerLanding();
    ASSERT_TRUE(WaitReal([] { return AdNetwork::pendingEvents() == 0; }));
    Seconds(2.9f);
    EXPECT_EQ(ads->bannerView, loaded);
    Seconds(0.2f);
    EXPECT_NE(ads->bannerView, loaded);
}

// Both services keep the first copy for the whole run; a later scene's copy removes its object.
template <class Service>
class SingleService : public ::testing::Test, public servicetest::ServiceTest {};
using Services = ::testing::Types<AdsManager, AnalyticsController>;
TYPED_TEST_SUITE(SingleService, Services);

TYPED_TEST(SingleService, survives_scene_loads_and_removes_a_later_copy) {
    auto* first = CreateGameObject("Service")->template AddComponent<TypeParam>();
    this->Frames(1);
    EXPECT_EQ(TypeParam::instance.get(), first);
    this->engine_->scenes().NewScene("next");
    GameObject* later = CreateGameObject("Service");
    later->template AddComponent<TypeParam>();
    Ref<GameObject> laterRef(later);
    this->Frames(1);
    EXPECT_FALSE(laterRef);
    EXPECT_EQ(TypeParam::instance.get(), first);
    EXPECT_EQ(this->captured_->Warnings(), std::vector<std::string>{});
    this->engine_.reset();
    EXPECT_FALSE(TypeParam::instance);
    AdNetwork::Shutdown();
}

}  // namespace
