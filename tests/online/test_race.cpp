// A race between this test's game (the host, through the room scene's own controls) and a
// headless `captive --race ... --autoplay heli` process, against the makers' service: the same
// item layout on both, the rival's milestones on the HUD, the result screen; a drop-out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>

#include "game/playerCaught.h"
#include "kit/utils/PlayerPrefKeys.h"
#include "online/LobbyManager.h"
#include "online/RaceController.h"
#include "online/RaceRoom.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/net/ColyseusRoomsClient.h"
#include "platform/net/RoomsClient.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIToggle.h"
#include "tests/online/OnlineMenu.h"
#include "tests/online/ServiceProcess.h"

using namespace engine;
using namespace captive;
using onlinetest::ServiceProcess;

namespace {

// The game as a child process; killed (if still running) when the object goes.
class GameProcess {
public:
    explicit GameProcess(std::vector<std::string> args) {
        args.insert(args.begin(), CAPTIVE_EXE);
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid_, argv[0], &fa, nullptr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&fa);
    }
    ~GameProcess() { Kill(); }
    bool running() const { return pid_ > 0; }
    // The exit code once it has ended by itself, else nothing.
    std::optional<int> Exited() {
        if (pid_ <= 0) return code_;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
        pid_ = -1;
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return code_;
    }
    void Kill() {
        if (pid_ <= 0) return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
        code_ = 137;
    }

private:
    pid_t pid_ = -1;
    std::optional<int> code_;
};

// The trace records of one event a run wrote so far.
std::vector<Json> Events(const std::string& file, const std::string& event) {
    std::vector<Json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::optional<Json> j = ParseJson(line);
        if (j && j->is_object() && j->value("event", "") == event) out.push_back(std::move(*j));
    }
    return out;
}

class Race : public onlinetest::OnlineMenu {
protected:
    void SetUp() override {
        OnlineMenu::SetUp();
        traceId_ = Trace::AddListener([this](const Json& r) { records_.push_back(r); });
    }
    void TearDown() override {
        Trace::RemoveListener(traceId_);
        rival_.reset();
        OnlineMenu::TearDown();
        RoomsClient::Set(nullptr);
    }

    // The service (milestones may run far ahead of the wall clock: both games run faster than
    // real time), this game hosting "Yard" in the room scene, and the rival process joining it.
    void HostAndInviteRival(const std::string& route) {
        service_ = std::make_unique<ServiceProcess>(std::map<std::string, std::string>{{"RACE_TIME_RATE", "100000"}});
        ASSERT_TRUE(service_->ok()) << service_->startLog();
        const std::string regions = "{\"eu\": \"http://127.0.0.1:" + std::to_string(service_->port()) + "\"}";
        Settings::Override("rooms.enabled", "true");
        Settings::Override("rooms.timeoutSeconds", "5");
        Settings::Override("rooms.regions", regions);
        Prefs::SetString(PlayerPrefKeys::NAME_KEY, "Ann");
        StartMenu();
        ASSERT_TRUE(Pump([] { return RoomsClient::Get().InLobby(); }));
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(4));
        Step(2);
        Find("Canvas/Panels/Host/NameInput")->GetComponent<UIInputField>()->SetText("Yard");
        ASSERT_TRUE(Find("Lobby")->GetComponent<LobbyManager>()->HostRoom());
        ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 3 && !race().mode().empty() && race().IsHost(); }));

        trace_ = user_ / "rival.jsonl";
        std::filesystem::create_directories(user_ / "rival");
        rival_ = std::make_unique<GameProcess>(std::vector<std::string>{
            "--headless", "--user-dir", user_ / "rival", "--set", "rooms.regions=" + regions, "--race", "Yard",
            "--autoplay", route, "--pref", "1=Bob", "--trace", trace_, "--sim-seconds", "2000000", "--seed", "11"});
        ASSERT_TRUE(rival_->running());
        ASSERT_TRUE(Pump([&] { return RoomsClient::Get().roomPlayers().size() == 2 && RivalReady(); }, 20))
            << "the rival never joined and got ready";
    }

    RaceController& race() { return *RaceController::instance.get(); }
    bool RivalReady() {
        for (const RoomPlayer& p : RoomsClient::Get().roomPlayers())
            if (p.id != RoomsClient::Get().roomSessionId() && race().IsReady(p.id)) return true;
        return false;
    }
    // The host's way through the room scene: Practice, Ready, Start.
    void StartFromTheRoomScene() {
        RaceRoom* room = Find("Room")->GetComponent<RaceRoom>();
        room->SetMode(0);
        room->SetDifficulty(0);
        auto* start = Find("Canvas/Race/Setup/Start")->GetComponent<UIButton>();
        Step(2);
        EXPECT_FALSE(start->IsInteractable()) << "Start waits for both players";
        Find("Canvas/Race/ReadyToggle")->GetComponent<UIToggle>()->SetIsOn(true);
        ASSERT_TRUE(Pump([&] { return start->IsInteractable(); }));
        start->Press();
        ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 1; }));
    }
    std::vector<Json> Mine(const std::string& event) const {
        std::vector<Json> out;
        for (const Json& r : records_)
            if (r.value("event", "") == event) out.push_back(r);
        return out;
    }
    // This game's last capture: the final death scene, the way a fifth capture ends it.
    void GetCaughtOut() { engine::FindObjectOfType<playerCaught>()->Death(); }

    std::unique_ptr<ServiceProcess> service_;
    std::unique_ptr<GameProcess> rival_;
    std::string trace_;
    std::vector<Json> records_;
    int traceId_ = -1;
};

TEST_F(Race, both_games_get_the_same_layout_the_rival_shows_on_the_hud_and_the_result_names_the_winner) {
    HostAndInviteRival("heli");
    StartFromTheRoomScene();

    // One seed, one layout: every item where the rival's game put it.
    ASSERT_TRUE(Pump([&] { return !Events(trace_, "items_placed").empty() && !Mine("items_placed").empty(); }, 20));
    const Json theirs = Events(trace_, "items_placed")[0], ours = Mine("items_placed")[0];
    EXPECT_EQ(theirs["layout"], ours["layout"]);
    EXPECT_EQ(theirs["items"], ours["items"]);
    EXPECT_GE(ours["items"].size(), 12u);
    ASSERT_EQ(Mine("race_started").size(), 1u);
    EXPECT_EQ(Events(trace_, "race_started")[0]["seed"], Mine("race_started")[0]["seed"]);
    EXPECT_EQ(Prefs::GetString("Difficulty"), "Practice");

    // The rival's bot escapes by the helicopter; its news reaches our HUD as it happens.
    ASSERT_TRUE(Pump([&] { return TextOf("Canvas/HintArea/RivalLine") == "Rival escaped by the helicopter"; }, 120))
        << "HUD: " << TextOf("Canvas/HintArea/RivalLine");
    EXPECT_TRUE(Find("Canvas/HintArea/RivalLine")->activeInHierarchy());
    bool sawDay = false;
    for (const Json& r : Mine("race_hud")) sawDay = sawDay || r["text"] == "Rival: day 1";
    EXPECT_TRUE(sawDay) << "the day's line came first";

    // Caught out here: after the end scene both are back in the room with the result.
    GetCaughtOut();
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 3 && race().result() && race().result()->final; }, 20));
    Step(2);
    EXPECT_TRUE(Find("Canvas/Race/Result")->activeSelf());
    EXPECT_FALSE(Find("Canvas/Race/Setup")->activeSelf());
    const std::string lines = TextOf("Canvas/Race/Result/Lines");
    EXPECT_NE(lines.find("Bob: escaped by the helicopter, day 1, "), std::string::npos) << lines;
    EXPECT_NE(lines.find("Ann: caught out on day 1"), std::string::npos) << lines;
    EXPECT_EQ(TextOf("Canvas/Race/Result/Winner"), "Bob wins!");

    // The rival saw the same result and ended its run with its escape.
    ASSERT_TRUE(Pump([&] { return rival_->Exited().has_value(); }, 60));
    EXPECT_EQ(rival_->Exited(), 0);
    const std::vector<Json> results = Events(trace_, "race_result");
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back()["final"], true);
    EXPECT_EQ(results.back()["winner"], "self");
    bool sawOurDeath = false;
    for (const Json& m : Events(trace_, "race_milestone")) sawOurDeath = sawOurDeath || m["kind"] == "death";
    EXPECT_TRUE(sawOurDeath);
}

TEST_F(Race, a_rival_who_drops_out_is_reported_and_this_game_plays_on_to_a_result) {
    HostAndInviteRival("sewer");
    StartFromTheRoomScene();
    ASSERT_TRUE(Pump([&] { return !Events(trace_, "race_started").empty() && !Mine("items_placed").empty(); }, 20));
    rival_->Kill();
    ASSERT_TRUE(Pump([&] { return TextOf("Canvas/HintArea/RivalLine") == "Rival left the race"; }, 20))
        << "HUD: " << TextOf("Canvas/HintArea/RivalLine");
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 1) << "the game goes on";

    GetCaughtOut();
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 3 && race().result() && race().result()->final; }, 20));
    Step(2);
    const std::string lines = TextOf("Canvas/Race/Result/Lines");
    EXPECT_NE(lines.find("Bob: left the race"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Ann: caught out on day 1"), std::string::npos) << lines;
    EXPECT_EQ(TextOf("Canvas/Race/Result/Winner"), "Nobody got out");
    for (const Json& r : Mine("race_refused")) ADD_FAILURE() << r.dump();
}

}  // namespace

namespace {

TEST_F(Race, a_player_whose_connection_drops_mid_race_rejoins_to_the_room_scene_with_the_result_so_far) {
    HostAndInviteRival("heli");
    StartFromTheRoomScene();
    ASSERT_TRUE(Pump([&] { return !Mine("items_placed").empty(); }, 20));
    auto* client = dynamic_cast<ColyseusRoomsClient*>(&RoomsClient::Get());
    ASSERT_NE(client, nullptr);
    client->BreakRoomConnection();

    // Back within the seat's second, in the room scene: out of this race, the rival's so far.
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 3 && race().result(); }, 10));
    EXPECT_EQ(Mine("room_rejoined").size(), 1u);
    EXPECT_TRUE(RoomsClient::Get().InRoom());
    Step(2);
    EXPECT_TRUE(Find("Canvas/Race/Result")->activeSelf());
    EXPECT_NE(TextOf("Canvas/Race/Result/Lines").find("Ann: left the race"), std::string::npos) << TextOf("Canvas/Race/Result/Lines");

    // The rival was told and played on to its escape, which wins the race.
    ASSERT_TRUE(Pump([&] { return rival_->Exited().has_value(); }, 120));
    EXPECT_EQ(rival_->Exited(), 0);
    bool told = false;
    for (const Json& m : Events(trace_, "race_milestone")) told = told || m["kind"] == "left";
    EXPECT_TRUE(told);
    ASSERT_TRUE(Pump([&] { return race().result()->final; }));
    Step(2);
    EXPECT_EQ(TextOf("Canvas/Race/Result/Winner"), "Bob wins!");
    EXPECT_NE(TextOf("Canvas/Race/Result/Lines").find("Bob: escaped by the helicopter, day 1, "), std::string::npos);
}

}  // namespace

namespace {

// The host's picks keep to the menu's unlock keys: only the dark mode locks Easy to Extreme.
TEST(RaceSetup, a_difficulty_the_menu_keeps_locked_cannot_be_picked) {
    wiredtest::FreshStart();
    Prefs::SetInt("N2", 0);
    Prefs::SetInt("N3", 1);
    struct Case {
        const char* mode;
        const char* difficulty;
        bool unlocked;
    };
    const Case cases[] = {{"Nightmare", "Normal", false}, {"Nightmare", "Hard", true}, {"Nightmare", "Easy", false},
                          {"Nightmare", "Practice", true}, {"Nightmare", "Ghost", true}, {"Classic", "Normal", true}};
    for (const Case& c : cases) EXPECT_EQ(RaceController::Unlocked(c.mode, c.difficulty), c.unlocked) << c.mode << " " << c.difficulty;
}

}  // namespace

namespace {

// A room as the client sees it, scripted: this player is "me", the messages sent are kept.
class ScriptedRoom final : public RoomsClient {
public:
    RoomsClientState state() const override { return RoomsClientState::InRoom; }
    bool Connect(std::string_view) override { return true; }
    bool Reconnect() override { return false; }
    void Disconnect() override {}
    bool JoinLobby() override { return false; }
    bool LoadLevel(int) override { return true; }
    bool SendRoomMessage(const std::string& type, const Json& message) override {
        sent.push_back({type, message});
        return true;
    }
    const std::string& roomSessionId() const override { return me; }
    bool LeaveRoom() override {
        ++leaves;
        return true;
    }
    std::string me = "me";
    int leaves = 0;
    std::vector<std::pair<std::string, Json>> sent;
};

class RaceAgain : public onlinetest::OnlineMenu {
protected:
    void TearDown() override {
        OnlineMenu::TearDown();
        RoomsClient::Set(nullptr);
    }
    static Json Room(bool meReady, bool rivalReady) {
        return {{"host", "me"}, {"mode", "Classic"}, {"difficulty", "Practice"}, {"running", false},
                {"ready", Json::array({{{"sessionId", "me"}, {"ready", meReady}}, {{"sessionId", "you"}, {"ready", rivalReady}}})}};
    }
    std::vector<Json> Sent(const std::string& type) const {
        std::vector<Json> out;
        for (auto& [t, m] : room_->sent)
            if (t == type) out.push_back(m);
        return out;
    }
    ScriptedRoom* room_ = nullptr;
};

TEST_F(RaceAgain, the_host_starts_once_per_answer_and_again_starts_a_new_race_with_a_new_seed_when_both_want_it) {
    auto client = std::make_unique<ScriptedRoom>();
    room_ = client.get();
    RoomsClient::Set(std::move(client));
    StartMenu();
    RaceController& race = *RaceController::instance.get();
    race.OnRoomMessage("race_room", Room(true, false));
    EXPECT_FALSE(race.StartRace()) << "the rival is not ready";
    race.OnRoomMessage("race_room", Room(true, true));
    ASSERT_TRUE(race.StartRace());
    EXPECT_FALSE(race.StartRace()) << "one start until the service answers";
    ASSERT_EQ(Sent("load_scene").size(), 1u);
    const Json first = Sent("load_scene")[0];
    EXPECT_EQ(first["scene"], 1);
    EXPECT_EQ(first["difficulty"], "Practice");

    Json load = first;
    load["race"] = 1;
    race.OnRoomMessage("load_scene", load);
    Step(2);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 1);
    EXPECT_EQ(race.seed(), first["seed"].get<uint32_t>());
    EXPECT_TRUE(race.racing());
    race.OnRoomMessage("race_result", {{"race", 1}, {"final", true}, {"winner", "you"}, {"players", Json::array()}});
    EXPECT_FALSE(race.racing());
    race.OnRoomMessage("race_room", Room(false, false));

    // Again: this player is ready at once; the new race waits for the rival, then starts by itself.
    race.Again();
    EXPECT_EQ(Sent("ready").back(), (Json{{"ready", true}}));
    EXPECT_FALSE(race.result().has_value());
    race.OnRoomMessage("race_room", Room(true, false));
    EXPECT_EQ(Sent("load_scene").size(), 1u);
    race.OnRoomMessage("race_room", Room(true, true));
    ASSERT_EQ(Sent("load_scene").size(), 2u);
    EXPECT_NE(Sent("load_scene")[1]["seed"], first["seed"]);
}

TEST_F(RaceAgain, the_menu_in_mid_race_leaves_the_room_and_after_the_end_the_menu_leads_back_to_the_room_scene) {
    auto client = std::make_unique<ScriptedRoom>();
    room_ = client.get();
    RoomsClient::Set(std::move(client));
    StartMenu();
    RaceController& race = *RaceController::instance.get();
    const Json load = {{"scene", 1}, {"mode", "Classic"}, {"difficulty", "Practice"}, {"seed", 3}, {"race", 1}};
    race.OnRoomMessage("load_scene", load);
    Step(2);
    ASSERT_EQ(engine_->scenes().activeScene()->buildIndex(), 1);
    EXPECT_EQ(room_->leaves, 0) << "the menu was showing only until the race's scene came";

    // The pause menu's way home forfeits the race.
    engine_->scenes().LoadScene(0);
    Step(2);
    EXPECT_EQ(room_->leaves, 1);
    EXPECT_FALSE(race.racing());

    // A race this game finished: the end screen's way home leads back to the room scene.
    race.OnRoomMessage("load_scene", load);
    Step(2);
    ASSERT_EQ(engine_->scenes().activeScene()->buildIndex(), 1);
    Trace::Emit("ending", {{"screen", "Escape03"}});
    EXPECT_EQ(Sent("milestone").back()["route"], "sewer");
    engine_->scenes().LoadScene(0);
    Step(3);
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 3);
    EXPECT_EQ(room_->leaves, 1);
}

}  // namespace
