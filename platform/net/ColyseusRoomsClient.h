// ColyseusRoomsClient.h -- the rooms client for the makers' service: matchmaking over HTTP
// (the engine's web requests), then one WebSocket to the lobby and one to the joined room.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/RoomProtocol.h"
#include "platform/net/RoomsClient.h"

namespace engine {

class WebRequest;
class WebSocket;

class ColyseusRoomsClient final : public RoomsClient {
public:
    // Settings: "rooms.regions" {code: "http://host:port"} (default {"eu": the local service}),
    // "rooms.timeoutSeconds" (10), "rooms.maxFrameBytes" (1 MiB) and "rooms.rejoinMilliseconds" (1000).
    ColyseusRoomsClient();
    ~ColyseusRoomsClient() override;

    RoomsClientState state() const override { return state_; }
    bool Connect(std::string_view region) override;
    bool Reconnect() override;
    void Disconnect() override;
    bool JoinLobby() override;
    bool CreateRoom(const std::string& name, const RoomOptions& options) override;
    bool JoinRoom(const std::string& name) override;
    bool LeaveRoom() override;
    bool LoadLevel(int buildIndex) override;
    bool SendRoomMessage(const std::string& type, const Json& message) override;

    std::string currentRegion() const override { return region_; }
    const std::vector<RoomInfo>& rooms() const override { return rooms_; }
    const std::string& roomName() const override { return roomName_; }
    const Json& roomProperties() const override { return roomProperties_; }
    const std::vector<RoomPlayer>& roomPlayers() const override { return players_; }
    const std::string& roomSessionId() const override { return sessionId_; }

    void Service() override;

    // The address of a region, or empty when the settings name none.
    static std::string RegionAddress(std::string_view region);
    // A listing of the lobby as a room description.
    static RoomInfo FromListing(const Json& listing);

    // Ends the room's connection the way a network fault would (no goodbye); the client then
    // rejoins within the seat's time, as after a real fault (tests).
    void BreakRoomConnection();

    // Replaces the scene loading LoadLevel and the room's "load_scene" message do (tests).
    void SetLevelLoader(std::function<void(int)> loader) { levelLoader_ = std::move(loader); }

private:
    enum class Pending { None, Lobby, Create, Join, Rejoin };
    using Clock = std::chrono::steady_clock;

    void StartMatchmake(Pending what, const std::string& path, const Json& options);
    void OnMatchmakeDone();
    void PollSocket(bool lobby);
    // Sends the keep-alive on a joined socket and drops the connection when one has gone
    // unanswered for the timeout: a browser hides the socket's own pings from the page. Silence
    // counts from a keep-alive sent, so a long frame of our own is no silence of the service.
    void KeepAlive(bool lobby);
    void OnFrame(bool lobby, const std::string& bytes);
    void OnLobbyMessage(const rooms::Frame& f);
    void OnRoomMessage(const rooms::Frame& f);
    void RoomFailed(int code, const std::string& message);
    // The room's connection dropped while the lobby's holds: take the seat back with its token.
    bool StartRejoin(const std::string& why);
    // Drops what is known of the joined room (name, ids, seat token, properties, players).
    void ForgetRoom();
    void CloseRoom();
    // Ends everything and reports `cause` (once).
    void Drop(DisconnectCause cause, const std::string& detail);
    void Queue(std::function<void(RoomsCallbacks&)> f) { queue_.push_back(std::move(f)); }
    void TraceRoomList() const;
    void LoadLocally(int buildIndex);
    std::string SocketUrl(const Json& reservation) const;

    RoomsClientState state_ = RoomsClientState::Disconnected;
    std::string region_, lastRegion_, base_;
    std::unique_ptr<WebRequest> request_;
    Pending pending_ = Pending::None;
    std::unique_ptr<WebSocket> lobby_, room_;
    bool lobbyJoined_ = false, roomJoined_ = false, leavingRoom_ = false, createdRoom_ = false, rejoining_ = false;
    std::string roomId_, reconnectionToken_;  // for taking the seat back after a fault
    // The service may not have seen the drop yet when the first try arrives: tries again until then.
    Clock::time_point rejoinUntil_{}, rejoinRetryAt_{};
    std::vector<std::unique_ptr<WebSocket>> closing_;  // closed by us, polled until they end
    std::vector<RoomInfo> rooms_;
    std::string roomName_, sessionId_;
    Json roomProperties_ = Json::object();
    std::vector<RoomPlayer> players_;
    std::deque<std::function<void(RoomsCallbacks&)>> queue_;
    std::function<void(int)> levelLoader_;
    Clock::time_point nextAttempt_{};
    Clock::time_point lobbyPinged_{}, roomPinged_{};
    std::optional<Clock::time_point> lobbyAwaited_, roomAwaited_;  // an unanswered keep-alive's time
    int failures_ = 0;
    float timeoutSeconds_ = 10;
    size_t maxFrameBytes_ = 1u << 20;
    int rejoinMs_ = 1000;
};

}  // namespace engine
