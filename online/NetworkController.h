// NetworkController.h -- the game's one link to the rooms service: keeps the connection up,
// joins the lobby, keeps the room list, filters what may be shown, hosts and joins rooms.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/net/RoomsClient.h"

namespace captive {

class NetworkController final : public engine::Component, public engine::RoomsCallbacks {
    ENGINE_COMPONENT(NetworkController)
public:
    static inline engine::Ref<NetworkController> instance;

    static constexpr const char* CP_ROOMCODE = "RoomCode";
    static constexpr const char* CP_GAMEVERSION = "GameVersion";
    static constexpr const char* CP_NEXTROOMCODE = "NRCode";
    static constexpr const char* CP_ISVISIBLE = "IsVisible";
    static constexpr const char* CP_NOVOTING = "AllowVoting";
    static constexpr const char* CP_NODOORSABOTAGE = "AllowDoorSabotage";
    static constexpr const char* CP_MAP = "Map";
    static constexpr const char* CP_GAMEMODE = "GameMode";
    static constexpr const char* CP_IMPOSTERS = "Impostors";
    static constexpr const char* CP_CONFIRMEJECT = "ConfirmEject";
    static constexpr const char* CP_ANONYMOUSVOTING = "AnonymousVoting";
    static constexpr const char* CP_0CREWMATEWIN = "0CrewmateWin";
    static constexpr const char* CP_EMERGENCYMEETINGCREWMATE = "EmergencyMeetingCrewmate";
    static constexpr const char* CP_EMERGENCYMEETINGIMPOSTOR = "EmergencyMeetingImpostor";
    static constexpr const char* CP_EMERGENCYCOOLDOWNCREWMATE = "EmergencyCooldownCrewmate";
    static constexpr const char* CP_EMERGENCYCOOLDOWNIMPOSTOR = "EmergencyCooldownImpostor";
    static constexpr const char* CP_DISCUSSIONTIME = "DiscussionTime";
    static constexpr const char* CP_VOTINGTIME = "VotingTime";
    static constexpr const char* CP_PLAYERSPEED = "PlayerSpeed";
    static constexpr const char* CP_IMPOSTORSPEED = "ImpostorSpeed";
    static constexpr const char* CP_CREWMATEVISION = "CrewmateVision";
    static constexpr const char* CP_IMPOSTORVISION = "ImpostorVision";
    static constexpr const char* CP_KILLCOOLDOWN = "KillCooldown";
    static constexpr const char* CP_KILLDISTANCE = "KillDistance";
    static constexpr const char* CP_TASKBARUPDATES = "TaskBarUpdates";
    static constexpr const char* CP_VISUALTASK = "VisualTask";
    static constexpr const char* CP_COMMONTASK = "CommonTask";
    static constexpr const char* CP_LONGTASK = "LongTask";
    static constexpr const char* CP_SHORTTASK = "ShortTask";
    static constexpr const char* CP_Venting = "Venting";
    static constexpr const char* CP_ALLOWKILLING = "AllowKill";
    static constexpr const char* CP_PLAYASPETS = "PlayerAsPets";
    static constexpr const char* CP_VOICECHAT = "VoiceChat";
    static constexpr const char* CP_HOSTISIMPOSTOR = "HostIsImpostor";

    static constexpr int kRoomSceneIndex = 3;
    static constexpr int kMenuSceneIndex = 0;

    // Built by CreateRoom; one table reused by every call.
    engine::Json tempHash = engine::Json::object();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void TryConnect();
    void TryDisconnect();
    void ReconnectToServer();
    bool CreateRoom(const std::string& rmName, const std::string& rmCode);
    bool JoinRoom(const std::string& rmName);
    // Null when a listed room's "IsVisible" is missing or not a boolean: the caller keeps what it shows.
    std::optional<std::vector<engine::RoomInfo>> GetVisibleRooms();
    const std::vector<engine::RoomInfo>& TotalRooms() const { return totalRooms; }
    // The name CreateRoom takes when given none: "Name", with a "Q" added while a listed room has it.
    std::string GetRoomName() const;

    void OnConnectedToMaster() override;
    void OnRoomListUpdate(const std::vector<engine::RoomInfo>& rooms) override;
    void OnCreatedRoom() override;
    void OnCreateRoomFailed(int16_t code, const std::string& message) override;
    void OnJoinedRoom() override;
    void OnJoinRoomFailed(int16_t code, const std::string& message) override;
    void OnLeftRoom() override;
    void OnDisconnected(engine::DisconnectCause cause) override;

private:
    engine::Sequence coroutine_Reconnect();

    std::vector<engine::RoomInfo> totalRooms;
    bool live_ = false;  // this copy is the instance (a second copy destroys itself)
    bool returningHome_ = false;  // a lost connection is loading the menu
    bool connectedOnce_ = false;  // connected since the last disconnection
};

}  // namespace captive
