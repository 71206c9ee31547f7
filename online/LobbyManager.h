// LobbyManager.h -- the lobby screen: the joinable rooms, the tabs, the way home and hosting.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/net/RoomsClient.h"

namespace engine {
class UIInputField;
class UIToggle;
}  // namespace engine

namespace captive {

class FadeTransition;
class RoomListing;

class LobbyManager final : public engine::Component, public engine::RoomsCallbacks {
    ENGINE_COMPONENT(LobbyManager)
public:
    engine::Ref<engine::GameObject> listingParent;
    engine::Ref<RoomListing> roomListing_prefab;
    std::vector<engine::Ref<RoomListing>> listings;
    int32_t maxListings = 8;
    std::vector<engine::Ref<engine::GameObject>> lobbyTabs;
    std::vector<engine::Ref<engine::GameObject>> lobbyPanels;
    engine::Ref<FadeTransition> blackTransition;
    // Hosting: a room name, a code (empty draws one) and whether the lobby may show it.
    engine::Ref<engine::UIInputField> hostNameField;
    engine::Ref<engine::UIInputField> hostCodeField;
    engine::Ref<engine::UIToggle> hostVisibleToggle;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void UpdateRoomList();
    void SetTab(int32_t tabSelected);
    void ReturnHome();
    // Hosts a room through NetworkController::CreateRoom, listed with "IsVisible" from the toggle.
    bool HostRoom();
};

}  // namespace captive
