// AdsManager.h -- the run's rewarded-advertisement controller, reached through `instance`.
// Until an advertising SDK is linked no advertisement is ever loaded: a required advertisement
// reports its failure panel, a reward that needs none is granted at once.
#pragma once

#include <functional>
#include <string>

#include "platform/core/Object.h"

namespace captive {

class AdsManager final : public engine::Component {
    ENGINE_COMPONENT(AdsManager)
public:
    static inline engine::Ref<AdsManager> instance;

    std::function<void()> adReward;
    bool ShowTestAds = false;
    engine::Ref<engine::GameObject> testText;
    engine::Ref<engine::GameObject> loadingAd;
    engine::Ref<engine::GameObject> adFailed;
    engine::Ref<engine::GameObject> adClosed;
    std::string RewardedId;
    bool rewardEarned = false;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void OnDestroy() override;

    void ShowRewardedAd(std::function<void()> _adReward, bool forceAd);
    bool rewardedAdLoaded() const { return false; }
};

}  // namespace captive
