// RaceController.cpp -- the race's messages both ways, this game's milestones from its trace
// records, the way back to the room scene, and the unattended racer of `--race NAME`.
#include "online/RaceController.h"

#include "game/EndScreenType.h"
#include "game/PrefKeys.h"
#include "online/NetworkController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace captive {

namespace {

engine::RoomsClient& Client() { return engine::RoomsClient::Get(); }

int SceneOfMode(const std::string& mode) { return mode == GameModes::Nightmare ? 2 : 1; }

int ActiveScene() {
    engine::Engine* e = engine::Engine::TryGet();
    const engine::Scene* s = e ? e->scenes().activeScene() : nullptr;
    return s ? s->buildIndex() : -1;
}

void LoadScene(int index) {
    engine::Engine* e = engine::Engine::TryGet();
    if (e && index >= 0 && index < e->scenes().sceneCountInBuildSettings()) e->scenes().LoadScene(index);
}

std::string Text(const engine::Json& o, const char* key) {
    auto it = o.find(key);
    return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
}

double Number(const engine::Json& o, const char* key, double def) {
    auto it = o.find(key);
    return it != o.end() && it->is_number() ? it->get<double>() : def;
}

// The route a game's end screen stands for; empty for a death scene.
std::string RouteOf(const std::string& screen) {
    if (screen == EndScreenName(EndScreenType::Escape01)) return "gate";
    if (screen == EndScreenName(EndScreenType::Escape02)) return "heli";
    if (screen == EndScreenName(EndScreenType::Escape03)) return "sewer";
    return "";
}

}  // namespace

void RaceController::Awake() {
    if (instance.get() && instance.get() != this) return;  // the copy goes with its object
    instance = this;
    live_ = true;
    engine::DontDestroyOnLoad(&gameObject());
    Client().AddCallbackTarget(this);
    // Runs inside the trace's emit: it only notes and sends, it never emits itself.
    traceListener_ = engine::Trace::AddListener([this](const engine::Json& r) { OnGameEvent(r); });
    autoRoom_ = engine::Settings::GetString("race.room", "");
}

void RaceController::OnDestroy() {
    if (!live_) return;
    engine::Trace::RemoveListener(traceListener_);
    Client().RemoveCallbackTarget(this);
    if (instance.get() == this) instance = nullptr;
}

void RaceController::Update() {
    if (!live_) return;
    const int active = ActiveScene();
    if (racing_ && active == raceScene_) raceSceneShown_ = true;
    // Leaving a race for the menu (the pause menu) forfeits it: the service marks the seat gone.
    if (racing_ && raceSceneShown_ && !finished_ && active == NetworkController::kMenuSceneIndex && Client().InRoom()) {
        engine::Log::Info("Race: left the game for the menu; leaving the race's room");
        racing_ = false;
        Client().LeaveRoom();
    }
    // After this game's ending or final capture the end scene plays, then the room comes back;
    // the end screen's way home leads to the room too while the room is joined.
    if (finished_ && Client().InRoom()) {
        const bool endSceneDone = returnAt_ >= 0 && engine::Time::time() >= returnAt_;
        if ((endSceneDone && active == raceScene_) || active == NetworkController::kMenuSceneIndex) {
            returnAt_ = -1;
            racing_ = false;
            LoadScene(kRoomSceneIndex);
        }
    }
    if (!autoRoom_.empty()) AutoRace();
}

// ------------------------------------------------------------------------ the room scene

bool RaceController::IsHost() const { return !host_.empty() && host_ == Client().roomSessionId(); }

bool RaceController::IsReady(const std::string& sessionId) const {
    for (const auto& [id, ready] : ready_)
        if (id == sessionId) return ready;
    return false;
}

bool RaceController::BothReady() const {
    if (ready_.size() != 2) return false;
    for (const auto& entry : ready_)
        if (!entry.second) return false;
    return true;
}

bool RaceController::Unlocked(const std::string& mode, const std::string& difficulty) {
    // The menu locks difficulties 1 to 4 of the dark mode behind "N1" to "N4".
    if (mode != GameModes::Nightmare) return true;
    const char* keys[] = {PrefKeys::N1, PrefKeys::N2, PrefKeys::N3, PrefKeys::N4};
    const char* names[] = {Difficulties::Easy, Difficulties::Normal, Difficulties::Hard, Difficulties::Extreme};
    for (int i = 0; i < 4; ++i)
        if (difficulty == names[i]) return engine::Prefs::GetInt(keys[i], 0) == 1;
    return true;
}

void RaceController::SetReady(bool ready) {
    notice_.clear();
    Client().SendRoomMessage("ready", {{"ready", ready}});
    Changed();
}

bool RaceController::SetSetup(const std::string& mode, const std::string& difficulty, std::string* why) {
    if (!IsHost()) {
        if (why) *why = "RaceHostPicks";
        return false;
    }
    if (!Unlocked(mode, difficulty)) {
        if (why) *why = "RaceLocked";
        return false;
    }
    mode_ = mode;
    difficulty_ = difficulty;
    Client().SendRoomMessage("race_setup", {{"mode", mode}, {"difficulty", difficulty}});
    Changed();
    return true;
}

bool RaceController::StartRace() {
    if (!IsHost() || !BothReady() || racing_ || startPending_) return false;
    // One seed for both games: the item layout is drawn from it.
    const uint32_t seed = engine::Random::Next() & 0x7fffffffu;
    // One start until the service answers: the race, or a refusal.
    startPending_ = Client().SendRoomMessage("load_scene", {{"scene", SceneOfMode(mode_)}, {"mode", mode_}, {"difficulty", difficulty_}, {"seed", seed}});
    return startPending_;
}

void RaceController::Again() {
    wantAgain_ = true;
    result_.reset();
    rival_.reset();
    SetReady(true);
}

// ------------------------------------------------------------------------ the service's messages

void RaceController::OnJoinedRoom() {
    host_.clear();
    ready_.clear();
    rival_.reset();
    result_.reset();
    notice_.clear();
    racing_ = finished_ = wantAgain_ = startPending_ = false;
    Changed();
}

void RaceController::OnLeftRoom() {
    host_.clear();
    ready_.clear();
    racing_ = finished_ = wantAgain_ = startPending_ = false;
    returnAt_ = -1;
    Changed();
}

void RaceController::OnRoomMessage(const std::string& type, const engine::Json& m) {
    if (!m.is_object()) return;
    if (type == "race_room") {
        OnRaceRoom(m);
    } else if (type == "load_scene") {
        OnLoad(m);
    } else if (type == "race_milestone") {
        RivalNews n{Text(m, "kind"), Text(m, "route"), static_cast<int>(Number(m, "day", 1))};
        engine::Trace::Emit("race_milestone", {{"who", "rival"}, {"kind", n.kind}, {"day", n.day}, {"route", n.route}, {"game_t", Number(m, "t", 0)}});
        rival_ = std::move(n);
        Changed();
    } else if (type == "race_rival_left") {
        engine::Trace::Emit("race_milestone", {{"who", "rival"}, {"kind", "left"}});
        rival_ = RivalNews{"left", "", rival_ ? rival_->day : 1};
        Changed();
    } else if (type == "race_result") {
        OnResult(m);
    } else if (type == "race_refused") {
        engine::Log::Warning("Race: the service refused " + Text(m, "what") + ": " + Text(m, "why"));
        engine::Trace::Emit("race_refused", {{"what", Text(m, "what")}, {"why", Text(m, "why")}});
        notice_ = Text(m, "what");
        if (Text(m, "what") == "load_scene") startPending_ = false;
        Changed();
    }
}

void RaceController::OnRaceRoom(const engine::Json& m) {
    host_ = Text(m, "host");
    if (const std::string mode = Text(m, "mode"); !mode.empty()) mode_ = mode;
    if (const std::string d = Text(m, "difficulty"); !d.empty()) difficulty_ = d;
    ready_.clear();
    if (auto it = m.find("ready"); it != m.end() && it->is_array())
        for (const engine::Json& r : *it)
            if (r.is_object()) ready_.emplace_back(Text(r, "sessionId"), r.value("ready", false) == true);
    // The host who asked for another race starts it once the rival wants one too.
    if (wantAgain_ && IsHost() && BothReady() && !racing_ && StartRace()) wantAgain_ = false;
    Changed();
}

void RaceController::OnLoad(const engine::Json& m) {
    const int scene = static_cast<int>(Number(m, "scene", -1));
    const std::string mode = Text(m, "mode"), difficulty = Text(m, "difficulty");
    const double seed = Number(m, "seed", -1);
    if ((scene != 1 && scene != 2) || difficulty.empty() || seed < 0) {
        engine::Log::Warning("Race: a start without its scene, difficulty or seed; ignored");
        return;
    }
    seed_ = static_cast<uint32_t>(seed);
    mode_ = mode;
    difficulty_ = difficulty;
    // The game scenes read these at their start, as if the menu had written them.
    engine::Prefs::SetString(PrefKeys::GameMode, mode);
    engine::Prefs::SetString(PrefKeys::Difficulty, difficulty);
    racing_ = true;
    finished_ = wantAgain_ = startPending_ = raceSceneShown_ = false;
    raceScene_ = scene;
    lastDay_ = 1;
    returnAt_ = -1;
    rival_.reset();
    result_.reset();
    notice_.clear();
    raceT0_ = engine::Time::time();
    engine::Trace::Emit("race_started", {{"race", static_cast<int>(Number(m, "race", 0))}, {"seed", seed_}, {"scene", scene}, {"mode", mode}, {"difficulty", difficulty}});
    // Seeded right before the load: the compound's first frame draws the item layout from it.
    engine::Random::Seed(seed_);
    LoadScene(scene);
    Changed();
}

void RaceController::OnResult(const engine::Json& m) {
    RaceResult r;
    r.race = static_cast<int>(Number(m, "race", 0));
    r.final = m.value("final", false) == true;
    r.winner = Text(m, "winner");
    if (auto it = m.find("players"); it != m.end() && it->is_array()) {
        for (const engine::Json& p : *it) {
            if (!p.is_object()) continue;
            r.players.push_back({Text(p, "sessionId"), Text(p, "name"), Text(p, "outcome"), Text(p, "route"),
                                 static_cast<int>(Number(p, "day", 1)), Number(p, "t", 0)});
        }
    }
    engine::Json players = engine::Json::array();
    for (const Racer& p : r.players)
        players.push_back({{"self", p.sessionId == Client().roomSessionId()}, {"name", p.name}, {"outcome", p.outcome}, {"route", p.route}, {"day", p.day}, {"game_t", p.t}});
    const char* winner = r.winner.empty() ? "none" : r.winner == Client().roomSessionId() ? "self" : "rival";
    engine::Trace::Emit("race_result", {{"race", r.race}, {"final", r.final}, {"winner", winner}, {"players", players}});
    // A result that says this game's race is over (a drop-out that came back) ends it here too.
    for (const Racer& p : r.players)
        if (p.sessionId == Client().roomSessionId() && p.outcome != "playing" && racing_ && !finished_) {
            finished_ = true;
            racing_ = false;
        }
    if (r.final) racing_ = false;  // over for everyone
    result_ = std::move(r);
    Changed();
}

// ------------------------------------------------------------------------ this game's milestones

void RaceController::OnGameEvent(const engine::Json& record) {
    if (!racing_ || finished_) return;
    const std::string event = record.value("event", "");
    if (event == "day_started") {
        lastDay_ = record.value("day", lastDay_);
        SendMilestone("day", lastDay_, "");
    } else if (event == "captured") {
        lastDay_ = record.value("day", lastDay_);
        SendMilestone("captured", lastDay_, "");
    } else if (event == "ending") {
        const std::string route = RouteOf(record.value("screen", ""));
        if (route.empty()) return;
        SendMilestone("ending", lastDay_, route);
        Finished();
    } else if (event == "game_over") {
        SendMilestone("death", lastDay_, "");
        Finished();
    }
}

void RaceController::SendMilestone(const std::string& kind, int day, const std::string& route) {
    const double t = engine::Time::time() - raceT0_;
    engine::Json m = {{"kind", kind}, {"day", day}, {"t", t}};
    if (!route.empty()) m["route"] = route;
    Client().SendRoomMessage("milestone", m);
    engine::Log::Info("Race: milestone " + kind + " (day " + std::to_string(day) + ")");
}

void RaceController::Finished() {
    finished_ = true;
    returnAt_ = engine::Time::time() + kEndSceneSeconds;
    Changed();
}

// ------------------------------------------------------------------------ `--race NAME`

void RaceController::AutoRace() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point now = Clock::now();
    if (autoQuitAt_ != Clock::time_point{}) {
        if (now >= autoQuitAt_) engine::Engine::Get().Quit(engine::Engine::Get().exitCode());
        return;
    }
    NetworkController* net = NetworkController::instance.get();
    if (!Client().InRoom()) {
        if (autoPlayed_ || autoRequested_ || !net || !Client().InLobby()) return;
        if (autoSince_ == Clock::time_point{}) autoSince_ = now;
        // Join the room once the lobby lists it; host it when it is not there after a while.
        for (const engine::RoomInfo& r : net->TotalRooms()) {
            if (r.name != autoRoom_) continue;
            autoRequested_ = net->JoinRoom(autoRoom_);
            return;
        }
        if (now - autoSince_ > std::chrono::seconds(3)) {
            net->tempHash[NetworkController::CP_ISVISIBLE] = true;
            autoRequested_ = net->CreateRoom(autoRoom_, "");
        }
        return;
    }
    if (ActiveScene() != kRoomSceneIndex || racing_) return;
    if (result_ && result_->final) {
        autoPlayed_ = true;
        autoQuitAt_ = now + std::chrono::milliseconds(500);  // the result screen shows (and is traced) first
        return;
    }
    if (result_ || ready_.empty()) return;  // a race of ours still runs, or the room is not known yet
    const std::string& me = Client().roomSessionId();
    if (!IsReady(me) && notice_.empty() && !startPending_) {
        if (IsHost()) SetSetup(engine::Prefs::GetString(PrefKeys::GameMode, GameModes::Classic),
                               engine::Prefs::GetString(PrefKeys::Difficulty, Difficulties::Practice));
        SetReady(true);
        for (auto& entry : ready_)
            if (entry.first == me) entry.second = true;  // sent; the room's answer replaces this
    }
    if (IsHost() && BothReady()) StartRace();
}

}  // namespace captive
