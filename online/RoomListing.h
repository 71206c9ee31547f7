// RoomListing.h -- one entry of the lobby's room list; tapping it joins the room.
#pragma once

#include "platform/core/Object.h"
#include "platform/net/RoomsClient.h"

namespace engine {
class UIText;
}

namespace captive {

class RoomListing final : public engine::Component, public engine::RoomsCallbacks {
    ENGINE_COMPONENT(RoomListing)
public:
    engine::Ref<engine::UIText> roomNameText;
    engine::RoomInfo roomInfo;

    void reflect(engine::Reflector& r) override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void SetRoomInfo(const engine::RoomInfo& info);
    void OnClick_JoinRoom();
};

}  // namespace captive
