// RoomsClient.h -- the hosted multiplayer rooms service as game code sees it: connection, lobby, reconnect.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Where the client stands with the service. Operations are asynchronous: a call starts the
// work and the state moves on over later frames (or not at all when the service is unreachable).
enum class RoomsClientState { Disconnected, Connecting, ConnectedToMaster, JoiningLobby, InLobby, InRoom };

const char* RoomsClientStateName(RoomsClientState s);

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
    bool InLobby() const { return state() == RoomsClientState::InLobby; }

    // Each returns whether the request was started; false means nothing will happen.
    virtual bool Connect(std::string_view region) = 0;
    virtual bool Reconnect() = 0;
    virtual void Disconnect() = 0;
    virtual bool JoinLobby() = 0;

    // The process-wide client: the offline one until Set installs another.
    static RoomsClient& Get();
    // Replaces the client (the connected one, or a test's); null restores the offline client.
    static void Set(std::unique_ptr<RoomsClient> client);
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
