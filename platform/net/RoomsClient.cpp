// RoomsClient.cpp -- the process-wide rooms client and the offline implementation.
#include "platform/net/RoomsClient.h"

#include "platform/core/Log.h"

namespace engine {

namespace {

// Holds the process's single rooms client, created as the offline one on first use. Get hands out
// a reference to it and Set swaps it, putting a new offline client in place of null, so the slot
// is never left empty. The offline client refuses each request with a log line and false.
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
    return "Unknown";
}

RoomsClient& RoomsClient::Get() { return *Current(); }

// The previous client is destroyed here, so a reference obtained from Get earlier must not be used
// afterwards.
void RoomsClient::Set(std::unique_ptr<RoomsClient> client) {
    Current() = client ? std::move(client) : std::make_unique<OfflineRoomsClient>();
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
