// ColyseusRoomsClient.cpp -- matchmaking, the lobby's listing, the room's messages and the
// ways a connection ends. Everything runs inside Service, on the main thread.
#include "platform/net/ColyseusRoomsClient.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Trace.h"
#include "platform/net/WebSocket.h"
#include "platform/web/WebRequest.h"

namespace engine {

namespace {

// Keeps a game connected to a rooms service over two sockets, one for the lobby and its room list
// and one for the room being played. Each connection begins with an HTTP matchmaking request; the
// seat reservation it returns gives the socket's address, and the JoinRoom frame on that socket
// completes the join. Public calls start requests, send messages or queue callbacks, and Service
// moves everything on, so it has to run every frame. A lost room connection first tries to take
// its seat back while the lobby lives. Losing the lobby, or failing to get the seat back without
// one, ends in Drop.
constexpr const char* kDefaultAddress = "http://127.0.0.1:2567";
constexpr const char* kRoomType = "captive";
// The room's own code for a name nobody has (the engine's codes are 4xxx too).
constexpr int kRoomNotFound = 4212;
// A request that got no answer at all.
constexpr int kNoAnswer = 4000;
// The message the service sends straight back; three of them fit in the silence timeout.
constexpr const char* kKeepAlive = "keep_alive";

// Causes without a case of their own, such as an ordinary close from the other end, count as the
// server's decision.
DisconnectCause CauseOf(WebSocket::CloseCause c) {
    switch (c) {
        case WebSocket::CloseCause::ConnectFailed: return DisconnectCause::ExceptionOnConnect;
        case WebSocket::CloseCause::Timeout: return DisconnectCause::ServerTimeout;
        case WebSocket::CloseCause::FrameTooLarge: return DisconnectCause::FrameTooLarge;
        case WebSocket::CloseCause::ClosedByClient: return DisconnectCause::DisconnectByClientLogic;
        default: return DisconnectCause::DisconnectByServerLogic;
    }
}

// Serves the trace count alone; the list given to the game is not filtered by it. The custom
// property IsVisible must be present and true as well, and a full room does not count.
bool Visible(const RoomInfo& r) {
    auto it = r.customProperties.find("IsVisible");
    return r.isOpen && r.isVisible && it != r.customProperties.end() && it->is_boolean() && it->get<bool>() &&
           r.playerCount < r.maxPlayers;
}

// Callbacks carry 16-bit codes. Clamping turns 40000 into 32767, where a bare cast would give
// -25536.
int16_t Code16(int code) { return static_cast<int16_t>(std::clamp(code, -32768, 32767)); }

}  // namespace

ColyseusRoomsClient::ColyseusRoomsClient() {
    const float t = Settings::GetFloat("rooms.timeoutSeconds", 10.0f);
    // Zero, negative and non-finite settings fall back to 10 s, and anything above 300 s is cut to
    // that.
    timeoutSeconds_ = std::isfinite(t) && t > 0 ? std::min(t, 300.0f) : 10.0f;
    const int maxBytes = Settings::GetInt("rooms.maxFrameBytes", 1 << 20);
    maxFrameBytes_ = static_cast<size_t>(std::clamp(maxBytes, 1024, 64 << 20));
    // How long a dropped room connection keeps trying to take its seat back (the rooms keep it 1 s).
    rejoinMs_ = std::clamp(Settings::GetInt("rooms.rejoinMilliseconds", 1000), 0, 60000);
}

ColyseusRoomsClient::~ColyseusRoomsClient() = default;

// Without the setting only "eu" resolves, to the local default. With it, a region must be listed
// with a text address, else the result is empty and Connect reports an invalid region.
std::string ColyseusRoomsClient::RegionAddress(std::string_view region) {
    const Json regions = Settings::GetJson("rooms.regions");
    if (regions.is_null()) return region == "eu" ? kDefaultAddress : "";
    if (!regions.is_object()) {
        Log::Warning("Setting rooms.regions must be an object from region code to address");
        return region == "eu" ? kDefaultAddress : "";
    }
    auto it = regions.find(std::string(region));
    if (it == regions.end() || !it->is_string()) return "";
    std::string address = it->get<std::string>();
    while (!address.empty() && address.back() == '/') address.pop_back();
    // SocketUrl cuts a fixed 7 or 8 characters off the front, so only these two schemes may pass.
    if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return "";
    return address;
}

// Reads a listing entry without assuming its shape: a field that is missing or of the wrong type
// becomes empty text, 0 or the given default.
RoomInfo ColyseusRoomsClient::FromListing(const Json& l) {
    RoomInfo r;
    auto text = [&](const Json& o, const char* k) { auto it = o.find(k); return it != o.end() && it->is_string() ? it->get<std::string>() : std::string(); };
    auto number = [&](const char* k) {
        auto it = l.find(k);
        // Clamped while still a double, because casting an out-of-range double to int is
        // undefined.
        return it != l.end() && it->is_number() ? static_cast<int>(std::clamp(it->get<double>(), 0.0, 1e6)) : 0;
    };
    auto flag = [](const Json& o, const char* k, bool def) { auto it = o.find(k); return it != o.end() && it->is_boolean() ? it->get<bool>() : def; };
    r.id = text(l, "roomId");
    r.playerCount = number("clients");
    r.maxPlayers = number("maxClients");
    const bool locked = flag(l, "locked", false);
    r.isVisible = !flag(l, "private", false) && !flag(l, "unlisted", false);
    // A lock therefore means closed only while seats are free: locked with 2 of 4 players is
    // closed, locked with 4 of 4 stays open and is merely full.
    r.isOpen = !locked || r.playerCount >= r.maxPlayers;  // the engine locks a full room by itself
    auto meta = l.find("metadata");
    if (meta != l.end() && meta->is_object()) {
        r.name = text(*meta, "name");
        // The metadata can only narrow the result: it may close or hide a room but not reopen one
        // that the listing itself closed.
        r.isOpen = r.isOpen && flag(*meta, "open", true);
        r.isVisible = r.isVisible && flag(*meta, "visible", true);
        auto props = meta->find("properties");
        if (props != meta->end() && props->is_object()) r.customProperties = *props;
    }
    return r;
}

// True means that the request went out; the outcome arrives as OnConnectedToMaster or
// OnDisconnected. A region without an address is reported through the callback as well as by the
// false result.
bool ColyseusRoomsClient::Connect(std::string_view region) {
    if (state_ != RoomsClientState::Disconnected) return false;
    const std::string address = RegionAddress(region);
    // Stored before the address is checked, so Reconnect repeats the region last asked for even if
    // that one failed.
    lastRegion_ = std::string(region);
    if (address.empty()) {
        Log::Error("Rooms service: region '" + std::string(region) + "' has no address in the setting rooms.regions");
        region_ = std::string(region);
        // Queued directly, since Drop does nothing while the state is still Disconnected.
        Queue([](RoomsCallbacks& t) { t.OnDisconnected(DisconnectCause::InvalidRegion); });
        return false;
    }
    region_ = std::string(region);
    base_ = address;
    state_ = RoomsClientState::Connecting;
    StartMatchmake(Pending::Lobby, "joinOrCreate/lobby", Json::object());
    return true;
}

bool ColyseusRoomsClient::Reconnect() {
    if (state_ != RoomsClientState::Disconnected || lastRegion_.empty()) return false;
    const Clock::time_point now = Clock::now();
    if (now < nextAttempt_) return false;
    // 0.5 s after the first failure, doubling up to 8 s: calling this every frame is harmless.
    const double wait = std::min(8.0, 0.5 * std::pow(2.0, std::min(failures_, 5)));
    // The next slot is set before the attempt, whatever comes of it. With failures_ at 2 the wait
    // is 2 s, and from 4 on it is 8 s; a completed lobby join clears both the count and the slot.
    nextAttempt_ = now + std::chrono::milliseconds(static_cast<long>(wait * 1000));
    return Connect(lastRegion_);
}

void ColyseusRoomsClient::Disconnect() {
    if (state_ == RoomsClientState::Disconnected) return;
    Drop(DisconnectCause::DisconnectByClientLogic, "");
}

// Needs no network traffic: the lobby socket has been open since Connect and rooms_ is already
// filled. Only the state changes, which turns list updates on for the game.
bool ColyseusRoomsClient::JoinLobby() {
    if (state_ != RoomsClientState::ConnectedToMaster || !lobbyJoined_) return false;
    state_ = RoomsClientState::InLobby;
    Queue([](RoomsCallbacks& t) { t.OnJoinedLobby(); });
    // rooms_ is read when the callback runs, not here, so the game gets the newest list.
    Queue([this](RoomsCallbacks& t) { t.OnRoomListUpdate(rooms_); });
    TraceRoomList();
    return true;
}

bool ColyseusRoomsClient::CreateRoom(const std::string& name, const RoomOptions& o) {
    // There is one request slot and one room socket, so a second room request is refused while
    // either is in use.
    if ((state_ != RoomsClientState::ConnectedToMaster && state_ != RoomsClientState::InLobby) || pending_ != Pending::None || room_) return false;
    Json options = {
        {"name", name},
        {"maxPlayers", o.maxPlayers},
        {"playerTtlMs", o.playerTtlMs},
        {"emptyRoomTtlMs", o.emptyRoomTtlMs},
        {"properties", o.customProperties.is_object() ? o.customProperties : Json::object()},
        {"lobbyProperties", o.customPropertiesForLobby},
        {"open", o.isOpen},
        {"visible", o.isVisible},
        {"playerName", playerName()},
    };
    // Provisional values from the caller, used for traces until the service's "room" message
    // replaces them; RoomFailed clears them if the request is refused.
    roomName_ = name;
    roomProperties_ = options["properties"];
    StartMatchmake(Pending::Create, std::string("create/") + kRoomType, options);
    return true;
}

// Looks the name up in the local listing, because the service joins by id. If two rooms share a
// name, the first in the list is taken.
bool ColyseusRoomsClient::JoinRoom(const std::string& name) {
    if ((state_ != RoomsClientState::ConnectedToMaster && state_ != RoomsClientState::InLobby) || pending_ != Pending::None || room_) return false;
    auto it = std::find_if(rooms_.begin(), rooms_.end(), [&](const RoomInfo& r) { return r.name == name; });
    if (it == rooms_.end()) {
        // Reported through the queue with a true result, so an unknown name looks to the caller
        // like a refusal by the service and no callback runs inside this call.
        Queue([name](RoomsCallbacks& t) { t.OnJoinRoomFailed(Code16(kRoomNotFound), "no room named \"" + name + "\""); });
        return true;
    }
    roomName_ = name;
    roomProperties_ = it->customProperties;
    StartMatchmake(Pending::Join, "joinById/" + WebRequest::PercentEncode(it->id), Json{{"playerName", playerName()}});
    return true;
}

bool ColyseusRoomsClient::LeaveRoom() {
    if (!room_ || !roomJoined_ || leavingRoom_) return false;
    // Stays set until the socket closes. PollSocket then reads the close as a leave and not as a
    // lost connection, and further room messages are refused meanwhile.
    leavingRoom_ = true;
    room_->Send(rooms::EncodeLeave());  // the service answers by closing the room's socket
    return true;
}

bool ColyseusRoomsClient::LoadLevel(int buildIndex) {
    if (state_ != RoomsClientState::InRoom || !room_) return false;
    const Json index = buildIndex;
    room_->Send(rooms::EncodeMessage("load_scene", &index));
    // The local load does not wait for the service to confirm the message.
    LoadLocally(buildIndex);
    return true;
}

// False also while a lost connection has no socket; the message is not kept for later.
bool ColyseusRoomsClient::SendRoomMessage(const std::string& type, const Json& message) {
    if (state_ != RoomsClientState::InRoom || !room_ || leavingRoom_) return false;
    room_->Send(rooms::EncodeMessage(type, &message));
    return true;
}

// Runs for LoadLevel and for the service's load_scene message, so the index may come from the
// network and is checked against the build list. An installed levelLoader_ gets the index
// unchecked and replaces the engine's load.
void ColyseusRoomsClient::LoadLocally(int buildIndex) {
    if (levelLoader_) {
        levelLoader_(buildIndex);
        return;
    }
    Engine* e = Engine::TryGet();
    if (!e) return;
    if (buildIndex < 0 || buildIndex >= e->scenes().sceneCountInBuildSettings()) {
        Log::Error("Rooms service: the room asked for scene " + std::to_string(buildIndex) + ", which is not in the build list");
        return;
    }
    e->scenes().LoadScene(buildIndex);
}

// Replaces request_ and pending_, so callers must make sure that nothing is pending. Service hands
// the finished request to OnMatchmakeDone.
void ColyseusRoomsClient::StartMatchmake(Pending what, const std::string& path, const Json& options) {
    pending_ = what;
    request_ = WebRequest::PostJson(base_ + "/matchmake/" + path, options.dump());
    request_->SetTimeout(timeoutSeconds_);
    request_->Send();
}

// Expects a reservation that OnMatchmakeDone has checked: the text fields are read without tests.
// An https base gives a wss socket and an http base a ws one, unless the service names a public
// address.
std::string ColyseusRoomsClient::SocketUrl(const Json& reservation) const {
    const Json& room = reservation["room"];
    std::string origin;
    auto pub = room.find("publicAddress");
    if (pub != room.end() && pub->is_string() && !pub->get<std::string>().empty()) {
        origin = "ws://" + pub->get<std::string>();
    } else if (base_.rfind("https://", 0) == 0) {
        origin = "wss://" + base_.substr(8);
    } else {
        origin = "ws://" + base_.substr(7);
    }
    return origin + "/" + WebRequest::PercentEncode(room["processId"].get<std::string>()) + "/" +
           WebRequest::PercentEncode(room["roomId"].get<std::string>()) +
           "?sessionId=" + WebRequest::PercentEncode(reservation["sessionId"].get<std::string>()) +
           (rejoining_ ? "&reconnectionToken=" + WebRequest::PercentEncode(reconnectionToken_) : std::string());
}

void ColyseusRoomsClient::OnMatchmakeDone() {
    // The request and its purpose are taken out first, so the handling below can start a new
    // request in the same slots.
    std::unique_ptr<WebRequest> req = std::move(request_);
    const Pending what = pending_;
    pending_ = Pending::None;
    int code = kNoAnswer;
    std::string message;
    Json reservation;
    if (req->networkError()) {
        message = req->error();
    } else if (req->httpError()) {
        message = "the service answered " + std::to_string(req->responseCode());
    } else if (std::optional<Json> j = ParseJson(req->text()); !j || !j->is_object()) {
        message = "the service's answer is not JSON";
    } else if (j->contains("error")) {
        // The non-const lookup inserts null for a missing key, which then falls to kNoAnswer.
        const Json& c = (*j)["code"];
        code = c.is_number() ? static_cast<int>(c.get<double>()) : kNoAnswer;
        message = (*j)["error"].is_string() ? (*j)["error"].get<std::string>() : "refused";
    } else {
        Json& room = (*j)["room"];  // non-const: a missing key reads as null
        const bool ok = room.is_object() && room["roomId"].is_string() && room["processId"].is_string() &&
                        (*j)["sessionId"].is_string();
        // From here on a null reservation is the one sign of failure, whichever check above caused
        // it.
        if (ok) reservation = std::move(*j);
        else message = "the service's seat reservation is incomplete";
    }
    if (reservation.is_null() && what == Pending::Rejoin && Clock::now() < rejoinUntil_) {
        // rejoining_ stays true, which lets Service send the next try. With a window of 1000 ms
        // and quick refusals, tries go out at about 0, 150 and 300 ms and so on, until a refusal
        // arrives after the window.
        rejoinRetryAt_ = Clock::now() + std::chrono::milliseconds(150);
        return;
    }
    if (reservation.is_null() && what == Pending::Rejoin) {
        // Only the room is given up: the lobby connection stays, and CloseRoom brings the player
        // back to the master state.
        Log::Warning("Rooms service: the room's seat could not be taken back (" + std::to_string(code) + "): " + message);
        rejoining_ = false;
        roomJoined_ = true;  // it was joined: leaving it tells the game
        CloseRoom();
        return;
    }
    if (reservation.is_null()) {
        // Without a lobby there is no connection at all, so the client disconnects. A refused room
        // leaves the lobby and the state as they were.
        if (what == Pending::Lobby) {
            Drop(DisconnectCause::ExceptionOnConnect, message);
        } else {
            RoomFailed(code, message);
            if (what == Pending::Create) {
                Queue([code, message](RoomsCallbacks& t) { t.OnCreateRoomFailed(Code16(code), message); });
            } else {
                Queue([code, message](RoomsCallbacks& t) { t.OnJoinRoomFailed(Code16(code), message); });
            }
        }
        return;
    }
    std::unique_ptr<WebSocket> socket = WebSocket::Create(maxFrameBytes_);
    if (!socket->Open(SocketUrl(reservation), timeoutSeconds_)) {
        if (what == Pending::Lobby) Drop(DisconnectCause::ExceptionOnConnect, "bad room address");
        else RoomFailed(kNoAnswer, "bad room address");
        return;
    }
    if (what == Pending::Lobby) {
        lobby_ = std::move(socket);
    } else {
        room_ = std::move(socket);
        sessionId_ = reservation["sessionId"].get<std::string>();
        roomId_ = reservation["room"]["roomId"].get<std::string>();
        // The seat is only reserved so far. OnFrame sets this when the JoinRoom frame arrives, and
        // until then a close counts as a failed join or rejoin.
        roomJoined_ = false;
        // Decides later between the create and join callbacks. A rejoin sets it to false.
        createdRoom_ = what == Pending::Create;
    }
}

// The caller must have let go of room_ before this. False means that there is nothing to return
// to, because the lobby, the token or the room id is missing or another request is running; the
// caller then has to end the connection itself.
bool ColyseusRoomsClient::StartRejoin(const std::string& why) {
    if (!lobbyJoined_ || !lobby_ || reconnectionToken_.empty() || roomId_.empty() || pending_ != Pending::None) return false;
    Log::Warning("Rooms service: the room's connection dropped (" + why + "); taking the seat back");
    Trace::Emit("room_rejoining", {{"name", roomName_}});
    rejoining_ = true;
    // Marks the coming socket as not yet joined. state_ remains InRoom, so the game sees no change
    // of state while the seat is being taken back.
    roomJoined_ = false;
    // With a setting of 0 the window is over at once: one attempt goes out and a refusal is final.
    rejoinUntil_ = Clock::now() + std::chrono::milliseconds(rejoinMs_);
    StartMatchmake(Pending::Rejoin, "reconnect/" + WebRequest::PercentEncode(roomId_), Json{{"reconnectionToken", reconnectionToken_}});
    return true;
}

void ColyseusRoomsClient::BreakRoomConnection() {
    if (!room_ || !roomJoined_ || leavingRoom_) return;
    room_->Close(4010);  // not the goodbye (4000): the service keeps the seat for its time
    // The old socket finishes closing in closing_, where its Closed event is only drained. Left in
    // room_, that event would be handled as a second loss.
    closing_.push_back(std::move(room_));
    StartRejoin("broken on purpose");
}

// Forgets the provisional name and properties and nothing else. The state is untouched, and
// telling the game is left to the caller.
void ColyseusRoomsClient::RoomFailed(int code, const std::string& message) {
    Log::Warning("Rooms service: room request refused (" + std::to_string(code) + "): " + message);
    roomName_.clear();
    roomProperties_ = Json::object();
}

// The order matters: a finished request may create a socket that is polled in the same call, and
// sockets are polled before KeepAlive so that an answer already received clears the wait before
// the timeout is judged. The sockets are tested again at each step, since any step may drop them.
void ColyseusRoomsClient::Service() {
    if (request_ && request_->isDone()) OnMatchmakeDone();
    // Sends the next try once a refused rejoin has waited out its delay.
    if (rejoining_ && pending_ == Pending::None && !room_ && Clock::now() >= rejoinRetryAt_)
        StartMatchmake(Pending::Rejoin, "reconnect/" + WebRequest::PercentEncode(roomId_), Json{{"reconnectionToken", reconnectionToken_}});
    if (lobby_) PollSocket(true);
    if (room_) PollSocket(false);
    if (lobby_) KeepAlive(true);
    if (room_) KeepAlive(false);
    // Sockets that said goodbye are polled until they report Closed, so that the close can still
    // go out. Their remaining messages are discarded.
    for (auto it = closing_.begin(); it != closing_.end();) {
        WebSocket::Event e;
        bool ended = false;
        while ((*it)->Poll(e)) ended = ended || e.type == WebSocket::EventType::Closed;
        it = ended ? closing_.erase(it) : std::next(it);
    }
    // Notifications may start requests that queue more: all of them are delivered this frame.
    while (!queue_.empty()) {
        // Moved out and removed before it runs, because the callback may itself add to the queue.
        std::function<void(RoomsCallbacks&)> f = std::move(queue_.front());
        queue_.pop_front();
        Notify(f);
    }
}

void ColyseusRoomsClient::PollSocket(bool lobby) {
    WebSocket::Event e;
    while (true) {
        // Looked up afresh on each turn, because handling a frame can drop the connection and
        // empty this pointer.
        std::unique_ptr<WebSocket>& s = lobby ? lobby_ : room_;
        if (!s || !s->Poll(e)) return;
        // Any event except a close proves that the service is alive, not just the echo of a
        // keep-alive.
        if (e.type != WebSocket::EventType::Closed) (lobby ? lobbyAwaited_ : roomAwaited_).reset();
        if (e.type == WebSocket::EventType::Message) {
            OnFrame(lobby, e.data);
            continue;
        }
        if (e.type != WebSocket::EventType::Closed) continue;
        if (lobby) {
            lobby_.reset();
            // The room goes down with the lobby, even if its own socket still works.
            Drop(CauseOf(e.cause), e.data);
            return;
        }
        room_.reset();
        // Tested before roomJoined_, which is false during a rejoin too; in the other order a lost
        // seat would be reported as a failed join.
        if (rejoining_) {
            Log::Warning("Rooms service: the room's seat could not be taken back: " + e.data);
            rejoining_ = false;
            roomJoined_ = true;  // it was joined: leaving it tells the game
            CloseRoom();
        } else if (!roomJoined_) {
            RoomFailed(kNoAnswer, "the room's connection ended before joining: " + e.data);
            const bool created = createdRoom_;
            const std::string why = e.data;
            Queue([created, why](RoomsCallbacks& t) {
                if (created) t.OnCreateRoomFailed(Code16(kNoAnswer), why);
                else t.OnJoinRoomFailed(Code16(kNoAnswer), why);
            });
        } else if (leavingRoom_ || e.closeCode == 4000) {
            // Either this side asked to leave or the service closed with the goodbye code, so no
            // attempt is made to return.
            CloseRoom();
        } else if (!StartRejoin(e.data)) {
            // Reached when a joined room was lost and no rejoin could start.
            Drop(CauseOf(e.cause), e.data);
        }
        return;
    }
}

// Detects a silent connection that never reports a close. With a timeout of 10 s, a ping goes out
// about every 3.3 s, and the connection is given up once the oldest unanswered one is more than 10
// s old.
void ColyseusRoomsClient::KeepAlive(bool lobby) {
    if (!(lobby ? lobbyJoined_ : roomJoined_)) return;  // until then the socket's connect limit holds
    const Clock::time_point now = Clock::now();
    const auto timeout = std::chrono::duration<float>(timeoutSeconds_);
    std::optional<Clock::time_point>& awaited = lobby ? lobbyAwaited_ : roomAwaited_;
    if (awaited && now - *awaited > timeout) {
        const std::string why = std::string("the service said nothing to the ") + (lobby ? "lobby" : "room") + " for the timeout";
        if (!lobby) {
            // As a dropped room connection: gone without the goodbye, the seat can be taken back
            // while the lobby still answers.
            room_.reset();
            if (StartRejoin(why)) return;
        }
        Drop(DisconnectCause::ServerTimeout, why);
        return;
    }
    Clock::time_point& pinged = lobby ? lobbyPinged_ : roomPinged_;
    if (now - pinged > timeout / 3) {
        pinged = now;
        // Set only by the first unanswered ping. If later pings moved it, the timeout could never
        // be reached.
        if (!awaited) awaited = now;
        (lobby ? lobby_ : room_)->Send(rooms::EncodeMessage(kKeepAlive, nullptr));
    }
}

// Clears what is known about the room, including the token, after which no rejoin is possible. The
// socket and the joined and leaving flags are the caller's to reset.
void ColyseusRoomsClient::ForgetRoom() {
    roomName_.clear();
    sessionId_.clear();
    roomId_.clear();
    reconnectionToken_.clear();
    rejoining_ = false;
    roomProperties_ = Json::object();
    players_.clear();
}

void ColyseusRoomsClient::CloseRoom() {
    // Read before the flags are cleared: only a player who had really joined gets OnLeftRoom.
    const bool wasIn = roomJoined_;
    room_.reset();
    roomJoined_ = false;
    leavingRoom_ = false;
    ForgetRoom();
    if (!wasIn) return;
    // The player returns to the master state, not to InLobby, so the game has to call JoinLobby
    // again to receive list updates.
    state_ = lobbyJoined_ ? RoomsClientState::ConnectedToMaster : RoomsClientState::Disconnected;
    Trace::Emit("room_left");
    Queue([](RoomsCallbacks& t) { t.OnLeftRoom(); });
    if (lobbyJoined_) Queue([](RoomsCallbacks& t) { t.OnConnectedToMaster(); });
}

void ColyseusRoomsClient::OnFrame(bool lobby, const std::string& bytes) {
    rooms::Frame f;
    std::string why;
    if (!rooms::DecodeFrame(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), f, &why)) {
        Log::Warning(std::string("Rooms service: a frame from the ") + (lobby ? "lobby" : "room") + " is not the protocol (" + why + "); closing");
        // One unreadable frame ends both connections, whichever socket it came from.
        Drop(DisconnectCause::InvalidFrame, why);
        return;
    }
    WebSocket& s = lobby ? *lobby_ : *room_;
    switch (f.code) {
        case rooms::Code::JoinRoom:
            // Acknowledged every time, but a repeated JoinRoom frame stops below before it can
            // change the state or queue callbacks again.
            s.Send(rooms::EncodeJoinAck());
            (lobby ? lobbyPinged_ : roomPinged_) = Clock::now();
            (lobby ? lobbyAwaited_ : roomAwaited_).reset();
            if (lobby) {
                if (lobbyJoined_) return;
                lobbyJoined_ = true;
                // Reset only here, where the lobby is really joined; a successful HTTP answer
                // alone does not end the growing waits of Reconnect.
                failures_ = 0;
                nextAttempt_ = {};
                state_ = RoomsClientState::ConnectedToMaster;
                Queue([](RoomsCallbacks& t) { t.OnConnectedToMaster(); });
            } else {
                if (roomJoined_) return;
                roomJoined_ = true;
                // A new token replaces the old one, also after a rejoin, so that the next drop can
                // be recovered too.
                if (!f.reconnectionToken.empty()) reconnectionToken_ = f.reconnectionToken;
                if (rejoining_) {
                    rejoining_ = false;
                    Trace::Emit("room_rejoined", {{"name", roomName_}});
                    // After a rejoin the game gets OnJoinedRoom again, but neither OnLeftLobby nor
                    // OnCreatedRoom.
                    Queue([](RoomsCallbacks& t) { t.OnJoinedRoom(); });
                    return;
                }
                // Only the state leaves the lobby. Its socket stays open, keeps rooms_ current and
                // is what makes a rejoin possible.
                if (state_ == RoomsClientState::InLobby) Queue([](RoomsCallbacks& t) { t.OnLeftLobby(); });
                state_ = RoomsClientState::InRoom;
                auto code = roomProperties_.find("RoomCode");
                Trace::Emit("room_joined", {{"name", roomName_}, {"code", code != roomProperties_.end() ? *code : Json()}});
                if (createdRoom_) Queue([](RoomsCallbacks& t) { t.OnCreatedRoom(); });
                Queue([](RoomsCallbacks& t) { t.OnJoinedRoom(); });
            }
            return;
        case rooms::Code::Error:
            // Logged only; if the error is fatal, the close that follows is what changes the
            // state.
            Log::Warning("Rooms service: error " + std::to_string(f.errorCode) + ": " + f.errorMessage);
            return;
        case rooms::Code::LeaveRoom:
            if (!lobby) {
                // Set before closing, so that the Closed event leads to CloseRoom and not to a
                // rejoin.
                leavingRoom_ = true;
                room_->Close(4000);
            }
            return;
        case rooms::Code::RoomData:
            if (lobby) OnLobbyMessage(f);
            else OnRoomMessage(f);
            return;
        case rooms::Code::RoomDataBytes:
            return;  // no binary messages in these rooms
    }
}

// Keeps rooms_ in step with the service: "rooms" replaces the whole list, "+" adds or updates one
// entry by id, and "-" removes one. Other messages are ignored.
void ColyseusRoomsClient::OnLobbyMessage(const rooms::Frame& f) {
    if (f.type == "rooms" && f.message.is_array()) {
        rooms_.clear();
        for (const Json& l : f.message)
            if (l.is_object()) rooms_.push_back(FromListing(l));
    } else if (f.type == "+" && f.message.is_array() && f.message.size() == 2 && f.message[1].is_object()) {
        RoomInfo r = FromListing(f.message[1]);
        // The id sent beside the entry wins over the one inside it, since "-" messages are matched
        // against it later.
        if (f.message[0].is_string()) r.id = f.message[0].get<std::string>();
        auto it = std::find_if(rooms_.begin(), rooms_.end(), [&](const RoomInfo& x) { return x.id == r.id; });
        if (it != rooms_.end()) *it = std::move(r);
        else rooms_.push_back(std::move(r));
    } else if (f.type == "-" && f.message.is_string()) {
        const std::string id = f.message.get<std::string>();
        rooms_.erase(std::remove_if(rooms_.begin(), rooms_.end(), [&](const RoomInfo& x) { return x.id == id; }), rooms_.end());
    } else {
        return;
    }
    // The list is kept current in every state, but the game hears of it only in the lobby;
    // JoinLobby can therefore show it at once.
    if (state_ != RoomsClientState::InLobby) return;
    Queue([this](RoomsCallbacks& t) { t.OnRoomListUpdate(rooms_); });
    TraceRoomList();
}

void ColyseusRoomsClient::OnRoomMessage(const rooms::Frame& f) {
    // The message is the service's: a missing key reads as null, never as a lookup on a const object.
    auto field = [](const Json& o, const char* key) -> const Json& {
        // Static because the lambda returns a reference, which has to outlive the call.
        static const Json none;
        auto it = o.find(key);
        return it != o.end() ? *it : none;
    };
    if (f.type == "room" && f.message.is_object()) {
        // The service's name and properties replace those assumed when the request was made. A
        // field that is missing or mistyped leaves the old value.
        if (field(f.message, "name").is_string()) roomName_ = field(f.message, "name").get<std::string>();
        if (field(f.message, "properties").is_object()) roomProperties_ = field(f.message, "properties");
    } else if (f.type == "players" && f.message.is_array()) {
        // Each message carries the full list, so players who left vanish without a removal
        // message.
        players_.clear();
        for (const Json& p : f.message) {
            if (!p.is_object()) continue;
            RoomPlayer rp;
            if (field(p, "sessionId").is_string()) rp.id = field(p, "sessionId").get<std::string>();
            if (field(p, "name").is_string()) rp.name = field(p, "name").get<std::string>();
            players_.push_back(std::move(rp));
        }
        Queue([](RoomsCallbacks& t) { t.OnPlayersChanged(); });
    } else if (f.type == "load_scene" && f.message.is_number_integer()) {
        LoadLocally(f.message.get<int>());
    } else {
        // Everything not handled above goes to the game, including known types with an unexpected
        // body. Type and message are copied because the frame is gone by the time the queue runs.
        Queue([type = f.type, message = f.message](RoomsCallbacks& t) { t.OnRoomMessage(type, message); });
    }
}

void ColyseusRoomsClient::TraceRoomList() const {
    // Leaves before the rooms are counted when no trace is being written.
    if (!Trace::active()) return;
    const auto visible = std::count_if(rooms_.begin(), rooms_.end(), Visible);
    Trace::Emit("rooms_listed", {{"total", rooms_.size()}, {"visible", visible}});
}

// The common end of every connection. The state test makes a second call harmless, so one failure
// cannot produce two OnDisconnected callbacks.
void ColyseusRoomsClient::Drop(DisconnectCause cause, const std::string& detail) {
    if (state_ == RoomsClientState::Disconnected) return;
    const bool wasInRoom = roomJoined_;
    // Discards an unfinished request, so that a late answer cannot open a socket after the
    // disconnect.
    request_.reset();
    pending_ = Pending::None;
    for (std::unique_ptr<WebSocket>* s : {&room_, &lobby_}) {
        if (!*s) continue;
        if ((*s)->isOpen()) {
            (*s)->Close(4000);  // a goodbye the service takes as this player leaving
            // An open socket lives on in closing_ so that its goodbye is sent; one that is not
            // open is simply destroyed below.
            closing_.push_back(std::move(*s));
        }
        s->reset();
    }
    state_ = RoomsClientState::Disconnected;
    lobbyJoined_ = roomJoined_ = leavingRoom_ = false;
    rooms_.clear();
    ForgetRoom();
    if (cause != DisconnectCause::DisconnectByClientLogic) {
        // A disconnect by the game's own choice does not lengthen the waits of Reconnect.
        ++failures_;
        // Not reaching the service is an ordinary state (offline, service down): the reconnect
        // keeps trying. Losing it, or being sent garbage, is worth a warning.
        const std::string line = std::string("Rooms service: disconnected (") + DisconnectCauseName(cause) + ")" + (detail.empty() ? "" : ": " + detail);
        if (cause == DisconnectCause::ExceptionOnConnect) Log::Info(line);
        else Log::Warning(line);
    }
    Trace::Emit("disconnected", {{"cause", DisconnectCauseName(cause)}});
    if (wasInRoom) {
        Trace::Emit("room_left");
        Queue([](RoomsCallbacks& t) { t.OnLeftRoom(); });
    }
    // Queued after OnLeftRoom, so the game leaves the room before it hears of the disconnect. The
    // state is already Disconnected when this runs, so the callback may call Connect.
    Queue([cause](RoomsCallbacks& t) { t.OnDisconnected(cause); });
}

}  // namespace engine
