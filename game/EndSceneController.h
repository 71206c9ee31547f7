// EndSceneController.h -- on each end scene: lights it and swaps the play view for the scene's own objects.
#pragma once

#include <vector>

#include "game/EndScreenType.h"
#include "platform/core/Object.h"

namespace captive {

class EndSceneController final : public engine::Component {
    ENGINE_COMPONENT(EndSceneController)
public:
    std::vector<engine::Ref<engine::GameObject>> objsToDeactive;
    std::vector<engine::Ref<engine::GameObject>> objsToActive;
    EndScreenType endScreen = EndScreenType::Death01;

    static constexpr float kHeliFogDensity = 0.1f;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void HeliEscape();
};

}  // namespace captive
