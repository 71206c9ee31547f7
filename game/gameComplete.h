// gameComplete.h -- the ending sequence: stops play and switches on the route's end scene.
#pragma once

#include "game/EndScreenType.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace captive {

class gameComplete final : public engine::Component {
    ENGINE_COMPONENT(gameComplete)
public:
    engine::Ref<engine::GameObject> Enemy;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> canvasPlayer;
    engine::Ref<engine::GameObject> doorEscapeScene;
    engine::Ref<engine::GameObject> heliEscapeScene;
    engine::Ref<engine::GameObject> sewerEscapeScene;

    // Fog of the end scenes; the helicopter's own set-up clears it further.
    static constexpr float kEndFogDensity = 0.2f;

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // The caller starts the returned sequence.
    engine::Sequence finishGame(EndScreenType endScreen);
};

}  // namespace captive
