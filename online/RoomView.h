// RoomView.h -- the room scene's panel: the room's name, its code, its players, and the way out.
#pragma once

#include "platform/core/Object.h"
#include "platform/net/RoomsClient.h"

namespace engine {
class UIText;
}

namespace captive {

class RoomView final : public engine::Component, public engine::RoomsCallbacks {
    ENGINE_COMPONENT(RoomView)
public:
    static constexpr int kLobbySceneIndex = 4;

    engine::Ref<engine::UIText> nameText;
    engine::Ref<engine::UIText> codeText;
    engine::Ref<engine::UIText> playersText;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void Refresh();
    // Leaves the room; the lobby loads once the service confirms.
    void Leave();

    void OnPlayersChanged() override { Refresh(); }
    void OnLeftRoom() override;
};

}  // namespace captive
