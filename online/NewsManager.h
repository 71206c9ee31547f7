// NewsManager.h -- polls the news in the background and shows the badge while an entry is unseen.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class NewsManager final : public engine::Component {
    ENGINE_COMPONENT(NewsManager)
public:
    static constexpr float kFirstCheckSeconds = 1;
    static constexpr float kCheckIntervalSeconds = 3;

    // Empty in the scene: the setting "online.newsUrl" gives the deployment's address.
    std::string _newsUrl;
    engine::Ref<engine::GameObject> newNewsIcon;

    // The address the check and the panel post to, with the player's language as "lang".
    std::string NewsURL() const;
    static std::string newsFilePath();

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Starts one check, unless the last one is still waiting for its answer: with a server
    // that never answers, checks would otherwise pile up every 3 seconds until the time limit.
    void CheckNews();
    bool checkInFlight() const { return *inFlight_; }

private:
    engine::Sequence Schedule();
    engine::Sequence CheckSequence();
    void SetBadge(bool shown);

    // Shared with the running check, which clears it when it ends or is stopped.
    std::shared_ptr<bool> inFlight_ = std::make_shared<bool>(false);
};

}  // namespace captive
