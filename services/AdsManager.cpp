// AdsManager.cpp -- the rewarded flow, its loads and the banner on the local ad network.
#include "services/AdsManager.h"

#include "platform/core/Engine.h"
#include "platform/core/JobQueue.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Settings.h"
#include "platform/sdk/AdNetwork.h"

namespace captive {

namespace {

// Deployment setting for the rewarded unit; a scene value is used when it is absent.
constexpr const char* kRewardedUnitSetting = "ads.rewardedUnit";
// Wait before a banner is requested again, both after a failed load and after a close.
constexpr float kBannerRetrySeconds = 3;
// Time from showing an ad until checkingForAd judges how it went.
constexpr float kOverlayWatchSeconds = 4;

// An unset object is skipped, so a scene may leave out some of the notices.
void SetShown(const engine::Ref<engine::GameObject>& go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

void AdsManager::reflect(engine::Reflector& r) {
    r.Field("ShowTestAds", ShowTestAds);
    r.Field("testText", testText);
    r.Field("loadingAd", loadingAd);
    r.Field("adFailed", adFailed);
    r.Field("adClosed", adClosed);
    r.Field("RewardedId", RewardedId);
}

// The first manager to wake becomes the shared instance and survives scene changes; a later one
// has its own object destroyed. Both get jobs_.
void AdsManager::Awake() {
    if (!instance) {
        instance = this;
        engine::DontDestroyOnLoad(&gameObject());
    } else if (instance.get() != this) {
        engine::Destroy(&gameObject());
    }
    jobs_ = &engine::Engine::Get().jobs();
}

void AdsManager::Start() {
    // A newcomer removed in Awake still reaches its first frame before the removal happens.
    if (instance.get() != this) return;
    // The order sets the priority: the deployment setting replaces the scene's id, and test mode
    // then replaces either with the sample unit.
    if (engine::Settings::Has(kRewardedUnitSetting)) RewardedId = engine::Settings::GetString(kRewardedUnitSetting);
    if (ShowTestAds) {
        RewardedId = engine::AdNetwork::SampleRewardedUnit();
        SetShown(testText, true);
    }
    // The callback is empty, so the first load is requested without waiting for it.
    engine::AdNetwork::Initialize([] {});
    RequestRewardedAd();
}

void AdsManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
    std::shared_ptr<engine::RewardedAd> rewarded;
    std::shared_ptr<engine::BannerView> banner;
    {
        std::lock_guard<std::mutex> lock(adsMutex_);
        shuttingDown_ = true;  // a closed handler running now must not start a new load
        rewarded = std::move(rewardedAd);
        banner = std::move(bannerView);
    }
    // Destroying an ad waits for a handler running now, so none runs once this returns. Only
    // dropping them would not: a closed handler loading the next ad holds that one meanwhile.
    if (rewarded) rewarded->Destroy();
    if (banner) banner->Destroy();
}

void AdsManager::ShowRewardedAd(std::function<void()> _adReward, bool forceAd) {
    if (!forceAd) {
        if (_adReward) _adReward();
        return;
    }
    // A second press while the ad is up would replace it and so drop the reward it owes.
    if (adShowing_) {
        engine::Log::Info("An ad is already showing");
        return;
    }
    adReward = std::move(_adReward);
    if (auto ad = currentRewarded(); ad && ad->IsLoaded()) {
        rewardEarned = false;
        adOpened = false;
        adShowing_ = true;
        SetShown(adFailed, false);
        SetShown(adClosed, false);
        ad->Show();
        StartCoroutine(checkingForAd());
        return;
    }
    engine::Log::Info("Ad not loaded ");
    SetShown(adFailed, true);
    RequestRewardedAd();
}

engine::Sequence AdsManager::checkingForAd() {
    SetShown(loadingAd, true);
    co_await engine::WaitSeconds(kOverlayWatchSeconds);
    // Only an ad that never came up is "no video": one that opened answers through its own
    // events (the reward, or the closed-early notice, which must stay readable).
    if (adShowing_ && !adOpened && !rewardEarned) {
        SetShown(adFailed, true);
        SetShown(loadingAd, false);
    }
}

// Returns its own share of the ad, so the caller can use it without holding the lock while another
// thread replaces the member.
std::shared_ptr<engine::RewardedAd> AdsManager::currentRewarded() const {
    std::lock_guard<std::mutex> lock(adsMutex_);
    return rewardedAd;
}

bool AdsManager::rewardedAdLoaded() const {
    auto ad = currentRewarded();
    return ad && ad->IsLoaded();
}

void AdsManager::RequestRewardedAd() {
    auto ad = std::make_shared<engine::RewardedAd>(RewardedId);
    // The handlers are attached before LoadAd, so no result can arrive unheard. They hold a plain
    // this, which is why OnDestroy has to drop the ad before the manager goes.
    ad->OnAdLoaded = [this](engine::RewardedAd& s) { HandleRewardedAdLoaded(s); };
    ad->OnAdFailedToLoad = [this](engine::RewardedAd& s, const engine::AdError& e) { HandleRewardedAdFailedToLoad(s, e); };
    ad->OnAdOpening = [this](engine::RewardedAd& s) { HandleRewardedAdOpening(s); };
    ad->OnAdFailedToShow = [this](engine::RewardedAd& s, const engine::AdError& e) { HandleRewardedAdFailedToShow(s, e); };
    ad->OnAdClosed = [this](engine::RewardedAd& s) { HandleRewardedAdClosed(s); };
    ad->OnUserEarnedReward = [this](engine::RewardedAd& s, const engine::AdReward& r) { HandleUserEarnedReward(s, r); };
    std::shared_ptr<engine::RewardedAd> previous;
    {
        std::lock_guard<std::mutex> lock(adsMutex_);
        // Tested under the same lock that OnDestroy sets it under. Either the new ad is stored
        // first and OnDestroy takes it, or the flag is seen here and the ad is discarded without
        // loading.
        if (shuttingDown_) return;
        previous = std::exchange(rewardedAd, ad);
    }
    // Called after the lock is released, so a handler that fires early can take adsMutex_ itself.
    ad->LoadAd(engine::AdRequest{});
    engine::Log::Info("Loading Rewarded: " + RewardedId);
    // `previous` goes here, outside the lock; from inside its own closed handler that is allowed.
}

void AdsManager::RequestBanner() {
    std::shared_ptr<engine::BannerView> previous;
    {
        std::lock_guard<std::mutex> lock(adsMutex_);
        // The move leaves bannerView empty, so ShowBannerAd finds nothing to show until the
        // replacement is stored. The old banner is destroyed before the new one is created.
        previous = std::move(bannerView);
    }
    if (previous) previous->Destroy();
    previous.reset();

    auto banner = std::make_shared<engine::BannerView>(engine::AdNetwork::SampleBannerUnit(), engine::AdSize::Banner(),
                                                       engine::AdPosition::Bottom);
    banner->OnBannerAdLoaded = [this](engine::BannerView& s) { HandleOnAdLoadedBanner(s); };
    banner->OnBannerAdLoadFailed = [this](engine::BannerView& s, const engine::AdError& e) { HandleOnAdFailedToLoadBanner(s, e); };
    banner->OnBannerAdOpened = [this](engine::BannerView& s) { HandleOnAdOpenedBanner(s); };
    banner->OnBannerAdClosed = [this](engine::BannerView& s) { HandleOnAdClosedBanner(s); };
    {
        std::lock_guard<std::mutex> lock(adsMutex_);
        // As with the rewarded ad, a banner made during shutdown is dropped before it is stored or
        // loaded.
        if (shuttingDown_) return;
        bannerView = banner;
    }
    banner->LoadAd(engine::AdRequest{});
}

void AdsManager::ShowBannerAd() {
    std::shared_ptr<engine::BannerView> banner;
    {
        std::lock_guard<std::mutex> lock(adsMutex_);
        banner = bannerView;
    }
    if (banner) banner->Show();
}

// Carries work from the ad handlers to the main thread. The manager is looked up again when the
// job runs, so a job still queued after the manager has gone does nothing.
void AdsManager::QueueMainThread(std::function<void(AdsManager&)> job) {
    engine::Ref<AdsManager> self(this);
    jobs_->Post([self, job = std::move(job)] {
        if (AdsManager* ads = self.get()) job(*ads);
    });
}

void AdsManager::HandleRewardedAdLoaded(engine::RewardedAd&) {
    engine::Log::Info("Ad loaded");
    engine::Log::Info("Ad loaded ");
}

void AdsManager::HandleRewardedAdFailedToLoad(engine::RewardedAd&, const engine::AdError& args) {
    // No retry is started here, unlike for banners; the next ShowRewardedAd that finds no loaded
    // ad requests one.
    engine::Log::Error("Ad failed " + args.message);
}

void AdsManager::HandleRewardedAdOpening(engine::RewardedAd&) {
    engine::Log::Info("opening ad");
    rewardEarned = false;
    adOpened = true;
}

void AdsManager::HandleRewardedAdFailedToShow(engine::RewardedAd&, const engine::AdError& args) {
    engine::Log::Info("failed to show " + args.message);
    QueueMainThread([message = args.message](AdsManager& ads) {
        engine::Log::Error("failed to show " + message);
        ads.adShowing_ = false;
        SetShown(ads.loadingAd, false);
        SetShown(ads.adFailed, true);
        // The ad is spent by the attempt: without a new load the next press would fail too.
        ads.RequestRewardedAd();
    });
}

void AdsManager::HandleRewardedAdClosed(engine::RewardedAd&) {
    RequestRewardedAd();
    QueueMainThread([](AdsManager& ads) {
        ads.adShowing_ = false;
        SetShown(ads.loadingAd, false);
        if (!ads.rewardEarned) SetShown(ads.adClosed, true);
    });
}

void AdsManager::HandleUserEarnedReward(engine::RewardedAd&, const engine::AdReward&) {
    engine::Log::Info("Reward Earned");
    // Only queued here, so the game's callback and the notices are handled on the main thread.
    QueueMainThread([](AdsManager& ads) { ads.GiveReward(); });
    engine::Log::Info("Reward Given");
}

void AdsManager::GiveReward() {
    engine::Log::Info("Giving Reward");
    if (adReward) adReward();
    // Tells a checkingForAd that is still waiting, and a close job that runs later, that this
    // showing paid out.
    rewardEarned = true;
    SetShown(loadingAd, false);
    SetShown(adFailed, false);
    SetShown(adClosed, false);
}

void AdsManager::HandleOnAdLoadedBanner(engine::BannerView&) {
    engine::Log::Info("HandleAdLoaded event received");
}

void AdsManager::HandleOnAdFailedToLoadBanner(engine::BannerView&, const engine::AdError& args) {
    engine::Log::Info("HandleFailedToReceiveAd event received with message: " + args.message);
    // Timed calls belong to the main thread's scheduler, so the retry's wait starts there.
    QueueMainThread([](AdsManager& ads) { ads.StartCoroutine(ads.RequestBannerAfter(kBannerRetrySeconds)); });
}

void AdsManager::HandleOnAdOpenedBanner(engine::BannerView&) {
    engine::Log::Info("HandleAdOpened event received");
}

void AdsManager::HandleOnAdClosedBanner(engine::BannerView&) {
    // A closed banner is replaced after the same three seconds as a failed one.
    QueueMainThread([](AdsManager& ads) { ads.StartCoroutine(ads.RequestBannerAfter(kBannerRetrySeconds)); });
}

engine::Sequence AdsManager::RequestBannerAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    // The old banner is dropped only here, after the wait, so its own handler is not what destroys
    // it.
    RequestBanner();
}

}  // namespace captive
