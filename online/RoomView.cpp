// RoomView.cpp -- reads the joined room from the rooms client; the lobby follows a leave.
#include "online/RoomView.h"

#include "online/NetworkController.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIText.h"

namespace captive {

// Shows the joined room's name, code and players, and handles leaving it. The object registers
// with the rooms client in Awake and unregisters in OnDestroy, so callbacks reach it only while it
// exists; player changes redraw the panel. Both ways of leaving end in OnLeftRoom, which loads the
// lobby.
void RoomView::reflect(engine::Reflector& r) {
    r.Field("nameText", nameText);
    r.Field("codeText", codeText);
    r.Field("playersText", playersText);
}

void RoomView::Awake() { engine::RoomsClient::Get().AddCallbackTarget(this); }

void RoomView::Start() { Refresh(); }

void RoomView::OnDestroy() { engine::RoomsClient::Get().RemoveCallbackTarget(this); }

bool RoomView::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "Leave") return false;
    Leave();
    return true;
}

void RoomView::Refresh() {
    const engine::RoomsClient& client = engine::RoomsClient::Get();
    if (engine::UIText* t = nameText.get()) t->SetText(client.roomName());
    if (engine::UIText* t = codeText.get()) {
        auto it = client.roomProperties().find(NetworkController::CP_ROOMCODE);
        // A room without the code property, or with one that is not a string, shows a blank code.
        t->SetText(it != client.roomProperties().end() && it->is_string() ? it->get<std::string>() : "");
    }
    if (engine::UIText* t = playersText.get()) {
        std::string list;
        for (const engine::RoomPlayer& p : client.roomPlayers()) list += (list.empty() ? "" : "\n") + (p.name.empty() ? std::string("(no name)") : p.name);
        t->SetText(list);
    }
}

void RoomView::Leave() {
    // A false return is handled as if the room had already been left, so the button still leads to
    // the lobby.
    if (!engine::RoomsClient::Get().LeaveRoom()) OnLeftRoom();  // not in a room: just go back
}

void RoomView::OnLeftRoom() {
    engine::Engine* e = engine::Engine::TryGet();
    // The scene loads only if its index exists in the build's scene list.
    if (e && kLobbySceneIndex < e->scenes().sceneCountInBuildSettings()) e->scenes().LoadScene(kLobbySceneIndex);
}

}  // namespace captive
