// RoomsClient.cpp -- the process-wide rooms client and the offline implementation.
#include "platform/net/RoomsClient.h"

#include "platform/core/Log.h"

namespace engine {

namespace {

// Holds the process's one rooms client and the behaviour that needs no connection. Current builds
// an offline client on first use, Get hands it out, and Set swaps it while carrying the registered
// targets and the player name across. The base class's accessors answer with empty values, so a
// client that overrides none of them reads as being outside a room. The offline client logs and
// refuses requests to connect, reconnect or join the lobby.
std::unique_ptr<RoomsClient>& Current() {
    static std::unique_ptr<RoomsClient> client = std::make_unique<OfflineRoomsClient>();
    return client;
}

}  // namespace

const char* RoomsClientStateName(RoomsClientState s) {
    switch (s) {
        case RoomsClientState::Disconnected: return "Disconnected";
        case RoomsClientState::Connecting: return "Connecting";
        case RoomsClientState::ConnectedToMaster: return "ConnectedToMaster";
        case RoomsClientState::JoiningLobby: return "JoiningLobby";
        case RoomsClientState::InLobby: return "InLobby";
        case RoomsClientState::InRoom: return "InRoom";
    }
    // Reached only by a value outside the enumeration. With no default label, a compiler that
    // checks enum switches can point out a state added without a name.
    return "Unknown";
}

const char* DisconnectCauseName(DisconnectCause c) {
    switch (c) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
        case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
        case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
        case DisconnectCause::ServerTimeout: return "ServerTimeout";
        case DisconnectCause::InvalidFrame: return "InvalidFrame";
        case DisconnectCause::FrameTooLarge: return "FrameTooLarge";
        case DisconnectCause::InvalidRegion: return "InvalidRegion";
    }
    return "Unknown";
}

// A target takes itself off the current client's list as it dies, so Notify does not call a
// destroyed object. One that was never registered is simply not found.
RoomsCallbacks::~RoomsCallbacks() { RoomsClient::Get().RemoveCallbackTarget(this); }

const std::vector<RoomInfo>& RoomsClient::rooms() const {
    // Static because a reference is returned: the empty list has to outlive the call.
    static const std::vector<RoomInfo> none;
    return none;
}

const std::string& RoomsClient::roomName() const {
    static const std::string none;
    return none;
}

const Json& RoomsClient::roomProperties() const {
    static const Json none = Json::object();
    return none;
}

const std::string& RoomsClient::roomSessionId() const {
    static const std::string none;
    return none;
}

const std::vector<RoomPlayer>& RoomsClient::roomPlayers() const {
    static const std::vector<RoomPlayer> none;
    return none;
}

void RoomsClient::AddCallbackTarget(RoomsCallbacks* target) {
    // A second entry for the same target would make Notify call it twice per event.
    for (RoomsCallbacks* t : targets_)
        if (t == target) return;
    targets_.push_back(target);
}

// May be called from inside a notification: Notify walks a copy and looks each target up in this
// list before calling it.
void RoomsClient::RemoveCallbackTarget(RoomsCallbacks* target) {
    for (size_t i = 0; i < targets_.size(); ++i) {
        if (targets_[i] == target) {
            targets_.erase(targets_.begin() + static_cast<long>(i));
            return;
        }
    }
}

RoomsClient& RoomsClient::Get() { return *Current(); }

void RoomsClient::Set(std::unique_ptr<RoomsClient> client) {
    // Targets follow the process-wide client: a component registered before the swap keeps
    // hearing from the new one.
    std::vector<RoomsCallbacks*> targets = std::move(Current()->targets_);
    std::string name = Current()->playerName_;
    // The assignment destroys the old client, so its targets and name had to be taken out first.
    Current() = client ? std::move(client) : std::make_unique<OfflineRoomsClient>();
    Current()->targets_ = std::move(targets);
    // A name already set on the new client wins over the old one.
    if (Current()->playerName_.empty()) Current()->playerName_ = std::move(name);
}

bool OfflineRoomsClient::Connect(std::string_view region) {
    Log::Info("Rooms service: this build has no connection (region '" + std::string(region) + "' not reached)");
    return false;
}

bool OfflineRoomsClient::Reconnect() {
    Log::Info("Rooms service: this build has no connection; nothing to reconnect");
    return false;
}

bool OfflineRoomsClient::JoinLobby() {
    Log::Info("Rooms service: not connected; the lobby cannot be joined");
    return false;
}

}  // namespace engine
