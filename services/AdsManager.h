// AdsManager.h -- the run's rewarded-advertisement controller, reached through `instance`.
//
// Keeps one rewarded advertisement loading or loaded and grants a reward action when the player
// has watched it. The ad network raises its events on its own thread: the handlers that touch
// scene objects or run the reward hand that work to the main-thread job queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class RewardedAd;
class BannerView;
struct AdError;
struct AdReward;
class JobQueue;
}  // namespace engine

namespace captive {

class AdsManager final : public engine::Component {
    ENGINE_COMPONENT(AdsManager)
public:
    static inline engine::Ref<AdsManager> instance;

    std::function<void()> adReward;
    std::shared_ptr<engine::BannerView> bannerView;
    std::shared_ptr<engine::RewardedAd> rewardedAd;
    bool ShowTestAds = false;
    engine::Ref<engine::GameObject> testText;
    engine::Ref<engine::GameObject> loadingAd;
    engine::Ref<engine::GameObject> adFailed;
    engine::Ref<engine::GameObject> adClosed;
    std::string RewardedId;
    // Written by the network's opening handler on its thread, read on the main thread.
    std::atomic<bool> rewardEarned{false};
    // The ad being shown has opened (written on the network's thread).
    std::atomic<bool> adOpened{false};

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ShowRewardedAd(std::function<void()> _adReward, bool forceAd);
    engine::Sequence checkingForAd();

    void RequestRewardedAd();
    void RequestBanner();
    void ShowBannerAd();
    // Whether the current rewarded advertisement is ready to show.
    bool rewardedAdLoaded() const;

    // Rewarded advertisement events (network thread).
    void HandleRewardedAdLoaded(engine::RewardedAd& sender);
    void HandleRewardedAdFailedToLoad(engine::RewardedAd& sender, const engine::AdError& args);
    void HandleRewardedAdOpening(engine::RewardedAd& sender);
    void HandleRewardedAdFailedToShow(engine::RewardedAd& sender, const engine::AdError& args);
    void HandleRewardedAdClosed(engine::RewardedAd& sender);
    void HandleUserEarnedReward(engine::RewardedAd& sender, const engine::AdReward& args);
    // Banner events (network thread).
    void HandleOnAdLoadedBanner(engine::BannerView& sender);
    void HandleOnAdFailedToLoadBanner(engine::BannerView& sender, const engine::AdError& args);
    void HandleOnAdOpenedBanner(engine::BannerView& sender);
    void HandleOnAdClosedBanner(engine::BannerView& sender);

private:
    // Any thread: runs `job` on the main thread next frame if this component still exists.
    void QueueMainThread(std::function<void(AdsManager&)> job);
    void GiveReward();
    engine::Sequence RequestBannerAfter(float seconds);
    std::shared_ptr<engine::RewardedAd> currentRewarded() const;

    // Guards rewardedAd and bannerView, which the closed handler replaces from the network thread.
    // Never held while an ad object is dropped: dropping waits for that ad's running handler.
    mutable std::mutex adsMutex_;
    bool shuttingDown_ = false;
    // From a show until its ad closes or fails to show (main thread).
    bool adShowing_ = false;
    engine::JobQueue* jobs_ = nullptr;
};

}  // namespace captive
