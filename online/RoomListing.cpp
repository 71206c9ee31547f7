// RoomListing.cpp -- shows a room's name and joins it through the live controller.
#include "online/RoomListing.h"

#include "online/NetworkController.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIText.h"

namespace captive {

// Fills one lobby entry from a RoomInfo and, when the click message arrives, asks
// NetworkController to join by the stored room name. SetRoomInfo has to run first, since the click
// uses whatever roomInfo holds. Without a live controller the click does nothing.
void RoomListing::reflect(engine::Reflector& r) { r.Field("roomNameText", roomNameText); }

bool RoomListing::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "OnClick_JoinRoom") return false;
    OnClick_JoinRoom();
    return true;
}

void RoomListing::SetRoomInfo(const engine::RoomInfo& info) {
    if (engine::UIText* t = roomNameText.get()) t->SetText(info.name);
    roomInfo = info;
}

void RoomListing::OnClick_JoinRoom() {
    if (NetworkController* c = NetworkController::instance.get()) c->JoinRoom(roomInfo.name);
}

}  // namespace captive
