// RoomsClient.h -- the hosted multiplayer rooms service as game code sees it: connection,
// lobby, rooms, and the notifications that follow each request.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace engine {

// Where the client stands with the service. Operations are asynchronous: a call starts the
// work and the state moves on over later frames (or not at all when the service is unreachable).
enum class RoomsClientState { Disconnected, Connecting, ConnectedToMaster, JoiningLobby, InLobby, InRoom };

const char* RoomsClientStateName(RoomsClientState s);

// Why the connection ended. Every cause has a name (DisconnectCauseName) the game may show.
enum class DisconnectCause {
    None,
    DisconnectByClientLogic,  // this client asked for it
    ExceptionOnConnect,       // the service could not be reached
    DisconnectByServerLogic,  // the service closed the connection
    ServerTimeout,            // the service went silent
    InvalidFrame,             // the service sent something that is not the protocol
    FrameTooLarge,            // the service sent a message above the size limit
    InvalidRegion,            // the region has no address in the settings
};

const char* DisconnectCauseName(DisconnectCause c);

// A room as the lobby lists it.
struct RoomInfo {
    std::string id;  // the service's room id
    std::string name;
    bool isOpen = true;
    bool isVisible = true;
    int playerCount = 0;
    int maxPlayers = 0;
    Json customProperties = Json::object();  // the properties the room lists in the lobby
};

struct RoomOptions {
    int maxPlayers = 2;
    int playerTtlMs = 1000;     // how long a dropped player keeps the seat
    int emptyRoomTtlMs = 1000;  // how long a room with nobody in it lives
    Json customProperties = Json::object();
    std::vector<std::string> customPropertiesForLobby;
    bool isOpen = true;
    bool isVisible = true;
};

struct RoomPlayer {
    std::string id;
    std::string name;
};

// Receives the client's notifications during RoomsClient::Service, on the main thread.
class RoomsCallbacks {
public:
    virtual ~RoomsCallbacks();
    virtual void OnConnectedToMaster() {}
    virtual void OnJoinedLobby() {}
    virtual void OnLeftLobby() {}
    virtual void OnRoomListUpdate(const std::vector<RoomInfo>& /*rooms*/) {}
    virtual void OnCreatedRoom() {}
    virtual void OnCreateRoomFailed(int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnJoinedRoom() {}
    virtual void OnJoinRoomFailed(int16_t /*code*/, const std::string& /*message*/) {}
    virtual void OnLeftRoom() {}
    virtual void OnPlayersChanged() {}
    // A message of the room's own protocol (anything but the room, its players and a scene index).
    virtual void OnRoomMessage(const std::string& /*type*/, const Json& /*message*/) {}
    virtual void OnDisconnected(DisconnectCause /*cause*/) {}
};

class RoomsClient {
public:
    virtual ~RoomsClient() = default;

    virtual RoomsClientState state() const = 0;
    // Connected to the service and able to take operations (lobby, rooms).
    bool IsConnectedAndReady() const {
        RoomsClientState s = state();
        return s == RoomsClientState::ConnectedToMaster || s == RoomsClientState::InLobby ||
               s == RoomsClientState::InRoom;
    }
    bool IsConnected() const { return state() != RoomsClientState::Disconnected; }
    bool InLobby() const { return state() == RoomsClientState::InLobby; }
    bool InRoom() const { return state() == RoomsClientState::InRoom; }

    // Each returns whether the request was started; false means nothing will happen.
    virtual bool Connect(std::string_view region) = 0;
    // Connects again to the region last asked for. Safe every frame: it does nothing while
    // connected or connecting, and waits longer after each failed attempt.
    virtual bool Reconnect() = 0;
    virtual void Disconnect() = 0;
    virtual bool JoinLobby() = 0;
    virtual bool CreateRoom(const std::string& /*name*/, const RoomOptions& /*options*/) { return false; }
    virtual bool JoinRoom(const std::string& /*name*/) { return false; }
    virtual bool LeaveRoom() { return false; }
    // Loads the scene for every player of the room (here at once, the others on the message).
    virtual bool LoadLevel(int /*buildIndex*/) { return false; }
    // Sends a message of the room's own protocol to the service; false when not in a room.
    virtual bool SendRoomMessage(const std::string& /*type*/, const Json& /*message*/) { return false; }

    virtual std::string currentRegion() const { return {}; }
    // The room list last delivered.
    virtual const std::vector<RoomInfo>& rooms() const;
    // The room this client is in: its name, the whole property table and its players.
    virtual const std::string& roomName() const;
    virtual const Json& roomProperties() const;
    virtual const std::vector<RoomPlayer>& roomPlayers() const;
    // This client's id among the room's players (empty outside a room).
    virtual const std::string& roomSessionId() const;
    // The name other players see; sent with every room join.
    void SetPlayerName(std::string name) { playerName_ = std::move(name); }
    const std::string& playerName() const { return playerName_; }

    // Runs the network and delivers pending notifications; once per frame.
    virtual void Service() {}

    void AddCallbackTarget(RoomsCallbacks* target);
    void RemoveCallbackTarget(RoomsCallbacks* target);

    // The process-wide client: the offline one until Set installs another.
    static RoomsClient& Get();
    // Replaces the client (the connected one, or a test's); null restores the offline client.
    static void Set(std::unique_ptr<RoomsClient> client);

protected:
    // Calls `f` on every target registered when it runs; a target removed meanwhile is skipped.
    template <class F> void Notify(F&& f) {
        const std::vector<RoomsCallbacks*> targets = targets_;
        for (RoomsCallbacks* t : targets) {
            for (RoomsCallbacks* live : targets_) {
                if (live == t) {
                    f(*t);
                    break;
                }
            }
        }
    }

private:
    std::vector<RoomsCallbacks*> targets_;
    std::string playerName_;
};

// A build without the rooms service: never connected, every request refused with a log line.
class OfflineRoomsClient : public RoomsClient {
public:
    RoomsClientState state() const override { return RoomsClientState::Disconnected; }
    bool Connect(std::string_view region) override;
    bool Reconnect() override;
    void Disconnect() override {}
    bool JoinLobby() override;
};

}  // namespace engine
