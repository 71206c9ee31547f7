// AdsManager.cpp -- the rewarded flow without an advertising network: nothing is ever loaded.
#include "services/AdsManager.h"

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

void AdsManager::reflect(engine::Reflector& r) {
    r.Field("ShowTestAds", ShowTestAds);
    r.Field("testText", testText);
    r.Field("loadingAd", loadingAd);
    r.Field("adFailed", adFailed);
    r.Field("adClosed", adClosed);
    r.Field("RewardedId", RewardedId);
}

void AdsManager::Awake() {
    if (!instance) {
        instance = this;
        engine::DontDestroyOnLoad(&gameObject());
    } else if (instance.get() != this) {
        engine::Destroy(&gameObject());
    }
}

void AdsManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AdsManager::ShowRewardedAd(std::function<void()> _adReward, bool forceAd) {
    if (!forceAd) {
        if (_adReward) _adReward();
        return;
    }
    adReward = std::move(_adReward);
    // No rewarded advertisement is ever loaded here, so the reward never runs.
    engine::Log::Info("Ad not loaded ");
    if (adFailed) adFailed->SetActive(true);
}

}  // namespace captive
