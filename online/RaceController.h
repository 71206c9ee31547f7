// RaceController.h -- a room's race on this side: the room's ready and setup state, the host's
// start with one seed, this game's milestones to the service, the rival's latest, the result.
// Lives with NetworkController (it survives scene loads); the service decides the result.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Object.h"
#include "platform/net/RoomsClient.h"

namespace captive {

// One player's race as the service reports it.
struct Racer {
    std::string sessionId, name;
    std::string outcome;  // "playing", "escaped", "caught", "left"
    std::string route;    // "gate", "heli", "sewer" once escaped
    int day = 1;
    double t = 0;  // that player's game seconds at the last milestone
};

struct RaceResult {
    int race = 0;
    bool final = false;
    std::string winner;  // a session id; empty: nobody (yet)
    std::vector<Racer> players;
};

// A rival's milestone as it arrived.
struct RivalNews {
    std::string kind;  // "day", "captured", "ending", "death", "left"
    std::string route;
    int day = 1;
};

class RaceController final : public engine::Component, public engine::RoomsCallbacks {
    ENGINE_COMPONENT(RaceController)
public:
    static inline engine::Ref<RaceController> instance;
    static constexpr int kRoomSceneIndex = 3;
    // Game seconds the end scene plays before the room scene comes back.
    static constexpr float kEndSceneSeconds = 8;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    // --- the room scene
    bool IsHost() const;
    bool IsReady(const std::string& sessionId) const;
    bool BothReady() const;
    const std::string& mode() const { return mode_; }
    const std::string& difficulty() const { return difficulty_; }
    void SetReady(bool ready);
    // The host's choice, with the menu's unlock rules; false (and a reason) when refused.
    bool SetSetup(const std::string& mode, const std::string& difficulty, std::string* why = nullptr);
    // The host's start: one message with the mode's scene, the difficulty and a new seed.
    bool StartRace();
    // A new race once both want one: ready again, and the host starts when the rival is too.
    void Again();
    // Whether a difficulty may be picked in a mode (the menu's unlock keys).
    static bool Unlocked(const std::string& mode, const std::string& difficulty);

    // --- the race
    bool racing() const { return racing_; }
    const std::optional<RivalNews>& rivalNews() const { return rival_; }
    const std::optional<RaceResult>& result() const { return result_; }
    uint32_t seed() const { return seed_; }
    // What the service last refused ("load_scene", "race_setup", "ready", "milestone"; empty: none).
    const std::string& notice() const { return notice_; }
    // Raised whenever the room's race state changes (the room scene redraws).
    uint64_t revision() const { return revision_; }

    void OnRoomMessage(const std::string& type, const engine::Json& message) override;
    void OnLeftRoom() override;
    void OnJoinedRoom() override;

private:
    void OnRaceRoom(const engine::Json& m);
    void OnLoad(const engine::Json& m);
    void OnResult(const engine::Json& m);
    // This game's own milestone, from the game's trace record.
    void OnGameEvent(const engine::Json& record);
    void SendMilestone(const std::string& kind, int day, const std::string& route);
    void Finished();
    void AutoRace();
    void Changed() { ++revision_; }

    bool live_ = false;
    int traceListener_ = -1;
    std::string host_, mode_ = "Classic", difficulty_ = "Practice";
    std::vector<std::pair<std::string, bool>> ready_;
    bool racing_ = false;     // this game plays the race now
    bool finished_ = false;   // this game's race ended (its result went to the service)
    bool wantAgain_ = false;  // the host asked for a new race and waits for the rival
    bool startPending_ = false;
    bool raceSceneShown_ = false;  // the race's scene has been the active one  // the host's start went out; the service has not answered yet
    int raceScene_ = -1, lastDay_ = 1;
    uint32_t seed_ = 0;
    double raceT0_ = 0;       // game time when the race's scene was asked for
    double returnAt_ = -1;    // game time to go back to the room scene
    std::optional<RivalNews> rival_;
    std::optional<RaceResult> result_;
    std::string notice_;
    uint64_t revision_ = 0;

    // `--race NAME`: join or host that room, ready up, race, and end the run on the result.
    std::string autoRoom_;
    bool autoRequested_ = false, autoPlayed_ = false;
    std::chrono::steady_clock::time_point autoSince_{}, autoQuitAt_{};
};

}  // namespace captive
