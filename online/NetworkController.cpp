// NetworkController.cpp -- the rooms connection's lifecycle, its notifications and the room filter.
#include "online/NetworkController.h"

#include "game/PrefKeys.h"
#include "kit/utils/PlayerPrefKeys.h"
#include "kit/utils/Randoms.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace captive {

namespace {

// Keeps the rooms connection up across scenes and turns its notifications into log lines, stored
// preferences and scene loads. The first copy to awake registers for the callbacks, Start
// connects, and Update reconnects while the link is down and a network is reachable. Once
// connected it joins the lobby; list updates replace totalRooms, which GetRoomName and
// GetVisibleRooms read. Losing an established connection outside the menu stores a message and
// loads the menu, with connectedOnce_ and returningHome_ keeping this to one load per loss.
engine::RoomsClient& Client() { return engine::RoomsClient::Get(); }

}  // namespace

// The first copy wins and outlives scene loads. A later copy destroys its object and leaves live_
// false, which keeps its Start, Update and OnDestroy away from the shared client and from the
// instance others use.
void NetworkController::Awake() {
    if (instance.get() && instance.get() != this) {
        engine::Destroy(&gameObject());
        return;
    }
    instance = this;
    live_ = true;
    engine::DontDestroyOnLoad(&gameObject());
    Client().AddCallbackTarget(this);
}

void NetworkController::Start() {
    if (!live_) return;
    Client().SetPlayerName(engine::Prefs::GetString(PlayerPrefKeys::NAME_KEY, ""));
    // The fixed region, then a connection with the stored settings.
    Client().Connect(engine::Prefs::GetString(PrefKeys::Region, "eu"));
}

void NetworkController::Update() {
    if (!live_) return;
    if (returningHome_) {
        engine::Engine* e = engine::Engine::TryGet();
        const engine::Scene* active = e ? e->scenes().activeScene() : nullptr;
        // Dropped once the menu is the active scene, or when there is no active scene to ask, so
        // that a later loss can load the menu again.
        if (!active || active->buildIndex() == kMenuSceneIndex) returningHome_ = false;
    }
    // No delay is kept here: the client is asked on each frame the link is down, so any spacing
    // between attempts has to come from the client.
    if (!Client().IsConnected() && engine::App::internetReachability() != engine::NetworkReachability::NotReachable) {
        Client().Reconnect();
    }
}

void NetworkController::OnDestroy() {
    if (!live_) return;
    Client().RemoveCallbackTarget(this);
    if (instance.get() == this) instance = nullptr;
}

bool NetworkController::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "TryConnect") TryConnect();
    else if (method == "TryDisconnect") TryDisconnect();
    else if (method == "ReconnectToServer") ReconnectToServer();
    else if (method == "JoinRoom") {
        if (auto* s = std::get_if<std::string>(&arg)) JoinRoom(*s);
    } else return false;
    return true;
}

void NetworkController::TryConnect() {
    if (!Client().IsConnected()) Client().Connect(engine::Prefs::GetString(PrefKeys::Region, "eu"));
}

void NetworkController::TryDisconnect() {
    if (Client().IsConnected()) Client().Disconnect();
}

void NetworkController::ReconnectToServer() { StartCoroutine(coroutine_Reconnect()); }

// Takes the link down and brings it up again, waiting frame by frame for each half. Each wait has
// its own allowance of 10, lowered by the frame's deltaTime: at 0.02 a frame it runs out after
// about 500 frames.
engine::Sequence NetworkController::coroutine_Reconnect() {
    float disconnectAllowance = 10, connectAllowance = 10;
    if (Client().IsConnected()) Client().Disconnect();
    while (Client().IsConnected()) {
        disconnectAllowance -= engine::Time::deltaTime();
        co_await engine::NextFrame();
        if (disconnectAllowance <= 0) break;
    }
    // If the first wait ran out with the link still up, no new connection is asked for; the second
    // wait then just checks whether the client is ready.
    if (!Client().IsConnected()) Client().Connect(engine::Prefs::GetString(PrefKeys::Region, "eu"));
    while (!Client().IsConnectedAndReady()) {
        connectAllowance -= engine::Time::deltaTime();
        co_await engine::NextFrame();
        if (connectAllowance <= 0) co_return;  // no further retry from here
    }
}

std::string NetworkController::GetRoomName() const {
    std::string name = engine::Prefs::GetString(PrefKeys::Name, "");
    for (size_t i = 0; i < totalRooms.size(); ++i) {
        if (totalRooms[i].name == name) {
            name += "Q";
            // The loop's ++i wraps this largest value round to 0. A restart is needed because the
            // longer name may match a room already passed: with "AnnQ" listed before "Ann", "Ann"
            // becomes "AnnQ" at the second room and "AnnQQ" on the next pass. It ends because the
            // name grows each time and the list is finite.
            i = static_cast<size_t>(-1);  // the whole list again from its start
        }
    }
    return name;
}

// The whole of tempHash goes out with the room, including what earlier calls left in it, so a
// caller sets its own properties just before. The code and version are overwritten here each time.
bool NetworkController::CreateRoom(const std::string& rmName, const std::string& rmCode) {
    engine::Prefs::SetInt(PrefKeys::IsRejoin, 0);
    const std::string name = rmName.empty() ? GetRoomName() : rmName;
    engine::RoomOptions options;
    options.maxPlayers = 2;
    options.playerTtlMs = 1000;
    options.emptyRoomTtlMs = 1000;
    const std::string code = rmCode.empty() ? BrennoUtils::Randoms::RandomWord(6, true) : rmCode;
    tempHash[CP_ROOMCODE] = code;
    tempHash[CP_GAMEVERSION] = engine::App::version();
    options.customProperties = tempHash;
    // The lobby is given only the properties named here. CP_ISVISIBLE has to stay among them,
    // since GetVisibleRooms reads it from the listed rooms and returns null without it.
    options.customPropertiesForLobby = {CP_ROOMCODE, CP_ISVISIBLE, CP_IMPOSTERS};
    Client().SetPlayerName(engine::Prefs::GetString(PlayerPrefKeys::NAME_KEY, ""));
    return Client().CreateRoom(name, options);
}

bool NetworkController::JoinRoom(const std::string& rmName) {
    engine::Prefs::SetInt(PrefKeys::IsRejoin, 0);
    Client().SetPlayerName(engine::Prefs::GetString(PlayerPrefKeys::NAME_KEY, ""));
    return Client().JoinRoom(rmName);
}

std::optional<std::vector<engine::RoomInfo>> NetworkController::GetVisibleRooms() {
    std::vector<engine::RoomInfo> kept;
    for (const engine::RoomInfo& room : totalRooms) {
        auto it = room.customProperties.find(CP_ISVISIBLE);
        if (it == room.customProperties.end() || !it->is_boolean()) {
            engine::Log::Error("GetVisibleRooms: room \"" + room.name + "\" has no boolean IsVisible property");
            // One unreadable room ends the whole listing and drops the rooms already kept, so the
            // caller never gets a partial list.
            return std::nullopt;
        }
        engine::Log::Info(std::string("IsVisible: ") + (it->get<bool>() ? "True" : "False"));
        // Both the room's own isVisible and the host's property must hold. With CreateRoom's limit
        // of 2, a room with one player is kept and a room with two is left out.
        if (room.isOpen && room.isVisible && it->get<bool>() && room.playerCount < room.maxPlayers) kept.push_back(room);
    }
    engine::Log::Info("Visible rooms: " + std::to_string(kept.size()));
    return kept;
}

void NetworkController::OnConnectedToMaster() {
    engine::Log::Info("We are now connected to " + Client().currentRegion() + " server!");
    // From here on OnDisconnected takes the end of the connection for a loss and not for a failed
    // attempt.
    connectedOnce_ = true;
    Client().JoinLobby();
}

// The given list replaces the old one whole, so it has to be complete: a list of changes alone
// would drop the other rooms.
void NetworkController::OnRoomListUpdate(const std::vector<engine::RoomInfo>& rooms) { totalRooms = rooms; }

void NetworkController::OnCreatedRoom() { engine::Log::Info("Successfully created room"); }

void NetworkController::OnCreateRoomFailed(int16_t code, const std::string& message) {
    engine::Log::Error("Failed to connect! Error Code : " + std::to_string(code) + ". \n" + message);
}

void NetworkController::OnJoinedRoom() {
    // Stays 1 until OnLeftRoom clears it; OnDisconnected does not touch it.
    engine::Prefs::SetInt(PrefKeys::HasMatch, 1);
    engine::Log::Info("Successfully joined room");
    Client().LoadLevel(kRoomSceneIndex);
}

void NetworkController::OnJoinRoomFailed(int16_t code, const std::string& message) {
    engine::Log::Error("Joining failed. Error : " + std::to_string(code) + ". " + message);
}

void NetworkController::OnLeftRoom() { engine::Prefs::SetInt(PrefKeys::HasMatch, 0); }

void NetworkController::OnDisconnected(engine::DisconnectCause cause) {
    const std::string name = engine::DisconnectCauseName(cause);
    engine::Log::Info("User has been disconneted! Reason : " + name);
    // A disconnection the game asked for, as TryDisconnect does, is not a loss and must not send
    // the player to the menu.
    if (cause == engine::DisconnectCause::DisconnectByClientLogic) return;
    // Only a connection that was up can be lost: an attempt that never connected (no service,
    // no network) must not throw a player out of a game that needs no rooms at all.
    const bool lost = connectedOnce_;
    // Cleared before the returns below, so one loss is handled once: the failed attempts that
    // follow it find the mark down and stop at the next line.
    connectedOnce_ = false;
    if (!lost) return;
    engine::Engine* e = engine::Engine::TryGet();
    // A failed attempt while the menu shows needs no reload: the reconnect keeps trying, and
    // reloading the menu at each attempt would restart it every few seconds.
    // Nor does one while the menu is already on its way: the first cause is the one shown.
    const engine::Scene* active = e ? e->scenes().activeScene() : nullptr;
    if ((active && active->buildIndex() == kMenuSceneIndex) || returningHome_) return;
    // Stored before the load starts, so the text is in place when the menu comes up. It is kept
    // even when there is no engine to load the menu.
    engine::Prefs::SetString(PrefKeys::HomeMessage, "Disconnected from server. " + name);
    if (!e) return;
    returningHome_ = true;
    e->scenes().LoadSceneAsync(kMenuSceneIndex);
}

}  // namespace captive
