// AdNetwork.h -- the local advertising network: rewarded and banner formats.
//
// Shaped like a phone vendor's SDK so the game code is what a phone build would run: create an
// ad for a unit, load it with a request, check the loaded flag, show it, and listen to events.
// Every event is raised on the network's worker thread, never on the main thread; handlers that
// touch scene objects must hand their work to the main-thread JobQueue themselves.
//
// Behaviour comes from the "ads" settings section (data/settings.json):
//   ads.fillRate          0..1, chance a load is filled (default 1)
//   ads.loadSeconds       time a load takes (default 1)
//   ads.failToShow        Show() raises "failed to show" instead of opening (default false)
//   ads.countdownSeconds  rewarded countdown before the close button (default 3)
//   ads.autoClose         the ad completes by itself after its countdown (default: when the
//                         engine runs headless, or without an engine when there is no display)
//   ads.closeEarly        close before the countdown ends, earning nothing (default false)
//   ads.closeEarlySeconds when closeEarly closes (default: half the countdown)
//   ads.sampleRewardedUnit, ads.sampleBannerUnit   the published sample units; ads loaded for
//                         them are test ads and say so on screen
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Targeting for a load; an empty request asks for anything.
struct AdRequest {
    std::vector<std::string> keywords;
};

struct AdError {
    int code = 0;
    std::string message;
};

// Error codes of AdError.
enum AdErrorCode : int {
    kAdErrorInternal = 0,
    kAdErrorInvalidRequest = 1,  // empty or unknown unit
    kAdErrorNoFill = 3,
    kAdErrorNotReady = 4,        // Show() without a loaded ad, or shown twice
    kAdErrorShowFailed = 5,
    kAdErrorFullScreenBusy = 6,  // another full-screen ad is up
};

struct AdReward {
    std::string type = "coins";
    double amount = 1;
};

enum class AdPosition { Top, Bottom };

struct AdSize {
    int width = 320;
    int height = 50;
    static AdSize Banner() { return {320, 50}; }
};

namespace sdkdetail {
struct RewardedState;
struct BannerState;
}  // namespace sdkdetail

class AdNetwork {
public:
    // Starts the worker; `done` runs on the worker thread once ready (may be empty).
    // Creating or loading an ad before Initialize initialises implicitly.
    static void Initialize(std::function<void()> done = {});
    // Stops the worker, dropping pending events (the application's exit; tests).
    static void Shutdown();

    static std::string SampleRewardedUnit();  // ads.sampleRewardedUnit
    static std::string SampleBannerUnit();    // ads.sampleBannerUnit

    // The full-screen ad currently up, for the overlay and tests.
    static bool fullScreenShowing();
    // Seconds left on the countdown of the ad that is up (0 once the close button shows).
    static float fullScreenCountdown();
    static bool fullScreenIsTestAd();
    // The player's close button (or the system back key). Before the countdown ends the ad
    // closes without a reward.
    static void CloseFullScreen();
    // The banner strip currently shown, if any (for the overlay); empty when none.
    static bool bannerShowing();
    // The player taps the banner: raises opened, and closed once the landing page is dismissed.
    static void ClickBanner();
    static void DismissBannerLanding();
    static bool bannerLandingOpen();

    // Events raised but whose handlers have not finished yet (tests wait on 0).
    static int pendingEvents();

    // Headless runs outpace the wall clock: there the network keeps the engine's time instead
    // (load times and countdowns in simulated seconds). AdvanceClock moves it on and returns once
    // every event due by then has been raised on the worker and its handler has finished.
    static void UseEngineClock(bool on);
    static void AdvanceClock(float seconds);
};

// One rewarded advertisement. Set the handlers before LoadAd. Dropping the object (also from
// inside one of its own handlers) cancels events not yet raised; it waits for a handler that is
// running on another thread to finish.
class RewardedAd {
public:
    explicit RewardedAd(std::string adUnitId);
    ~RewardedAd();
    RewardedAd(const RewardedAd&) = delete;
    RewardedAd& operator=(const RewardedAd&) = delete;

    std::function<void(RewardedAd&)> OnAdLoaded;
    std::function<void(RewardedAd&, const AdError&)> OnAdFailedToLoad;
    std::function<void(RewardedAd&)> OnAdOpening;
    std::function<void(RewardedAd&, const AdError&)> OnAdFailedToShow;
    std::function<void(RewardedAd&)> OnAdClosed;
    std::function<void(RewardedAd&, const AdReward&)> OnUserEarnedReward;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    // Puts the full-screen ad over the game; a failure arrives as OnAdFailedToShow.
    void Show();
    // No event of this ad arrives after this returns, even while others still hold it: a
    // handler running now on the network thread is waited for. Dropping the last holder does it.
    void Destroy();

    const std::string& adUnitId() const { return unit_; }
    bool isTestAd() const;

private:
    std::string unit_;
    std::shared_ptr<sdkdetail::RewardedState> state_;
};

// A banner strip. Events as for RewardedAd; Destroy() (or dropping it) removes it from screen.
class BannerView {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    std::function<void(BannerView&)> OnBannerAdLoaded;
    std::function<void(BannerView&, const AdError&)> OnBannerAdLoadFailed;
    std::function<void(BannerView&)> OnBannerAdOpened;
    std::function<void(BannerView&)> OnBannerAdClosed;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    void Show();
    void Hide();
    void Destroy();

    const std::string& adUnitId() const { return unit_; }
    AdSize size() const { return size_; }
    AdPosition position() const { return position_; }
    bool isTestAd() const;

private:
    std::string unit_;
    AdSize size_;
    AdPosition position_;
    std::shared_ptr<sdkdetail::BannerState> state_;
};

}  // namespace engine
