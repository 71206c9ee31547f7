// The rooms on the game's side: the controller's names, codes and room filter, the lobby's list,
// tabs and hosting, the name field, and the whole path against the makers' service (host a
// room, see it, lose the service, come back to the menu with the cause, reconnect).
#include <gtest/gtest.h>

#include "frontend/MessageBoxController.h"
#include "game/PrefKeys.h"
#include "kit/utils/PlayerPrefKeys.h"
#include "online/LobbyManager.h"
#include "online/NetworkController.h"
#include "online/NetworkNameField.h"
#include "online/RoomListing.h"
#include "platform/core/Prefs.h"
#include "platform/net/RoomsClient.h"
#include "platform/ui/UIInputField.h"
#include "tests/online/OnlineMenu.h"
#include "tests/online/ServiceProcess.h"
#include "tests/online/TcpProxy.h"

using namespace engine;
using namespace captive;
using onlinetest::ServiceProcess;

namespace {

// A client that is always in the lobby and keeps what it was asked.
class ScriptedRooms final : public RoomsClient {
public:
    RoomsClientState state() const override { return state_; }
    // Connect, CreateRoom and JoinRoom only record their arguments and report success. No callback
    // follows, so a test that needs the next stage calls OnRoomListUpdate, OnJoinedRoom or
    // OnLeftRoom on the controller itself.
    bool Connect(std::string_view region) override {
        regions.push_back(std::string(region));
        return true;
    }
    bool Reconnect() override { return false; }
    void Disconnect() override {}
    bool JoinLobby() override { return true; }
    bool CreateRoom(const std::string& name, const RoomOptions& o) override {
        created.push_back({name, o});
        return true;
    }
    bool JoinRoom(const std::string& name) override {
        joined.push_back(name);
        return true;
    }
    // The index is only noted and no scene changes, so a test can check which scene was asked for
    // while the current one stays loaded.
    bool LoadLevel(int index) override {
        levels.push_back(index);
        return true;
    }
    // None of the methods changes this, so Connect, Disconnect and JoinRoom all leave the client
    // reporting that it is in the lobby.
    RoomsClientState state_ = RoomsClientState::InLobby;
    std::vector<std::string> regions, joined;
    std::vector<std::pair<std::string, RoomOptions>> created;
    std::vector<int> levels;
};

// There are two separate visibility flags: `listed` sets the room's own isVisible, while `visible`
// becomes the custom property "IsVisible". The latter is Json rather than bool so that a test can
// pass a wrong type. With maxPlayers fixed at 2, players = 2 makes a full room.
RoomInfo Room(const std::string& name, Json visible = true, int players = 1, bool open = true, bool listed = true) {
    RoomInfo r;
    r.name = name;
    r.playerCount = players;
    r.maxPlayers = 2;
    r.isOpen = open;
    r.isVisible = listed;
    // A null value leaves the key out altogether, which is how a test builds a room with no
    // "IsVisible" property.
    if (!visible.is_null()) r.customProperties["IsVisible"] = visible;
    return r;
}

std::vector<std::string> Names(const std::vector<RoomInfo>& rooms) {
    std::vector<std::string> out;
    for (const RoomInfo& r : rooms) out.push_back(r.name);
    return out;
}

class Rooms : public onlinetest::OnlineMenu {
protected:
    // The client is held statically, so it has to be dropped here or it would outlast the test
    // that installed it. The base class is torn down first, while the client still exists. After
    // this, rooms_ must not be used.
    void TearDown() override {
        OnlineMenu::TearDown();
        RoomsClient::Set(nullptr);
    }
    // The menu with a scripted client installed before the controller starts.
    void StartScripted() {
        auto client = std::make_unique<ScriptedRooms>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        rooms_ = client.get();
        RoomsClient::Set(std::move(client));
        StartMenu();
    }
    // Valid only once the menu has been started, since the instance is dereferenced without a null
    // check.
    NetworkController& controller() { return *NetworkController::instance.get(); }
    // ASSERT_TRUE returns only from this helper, so a failed load is recorded but the calling test
    // carries on. Each scene error is reported as a failure of its own.
    void OpenLobby() {
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneNow(4, &errors));
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        Step(2);
    }
    // Looked up afresh on each call, so a lobby from an earlier OpenLobby is not reused after the
    // scene is loaded again.
    LobbyManager& lobby() { return *Find("Lobby")->GetComponent<LobbyManager>(); }
    // Names of the entries that still exist, in listing order. Handles that yield null are
    // skipped, so the result can be shorter than `listings`.
    std::vector<std::string> Shown() {
        std::vector<std::string> out;
        for (auto& l : lobby().listings)
            if (RoomListing* e = l.get()) out.push_back(e->roomInfo.name);
        return out;
    }
    // Not owned: RoomsClient holds the object. It stays null in the tests that call StartMenu
    // directly and use the real client.
    ScriptedRooms* rooms_ = nullptr;
};

TEST_F(Rooms, the_controller_connects_to_eu_by_default_and_a_second_copy_destroys_itself) {
    StartScripted();
    ASSERT_NE(NetworkController::instance.get(), nullptr);
    EXPECT_EQ(rooms_->regions, std::vector<std::string>{"eu"});
    NetworkController* first = NetworkController::instance.get();
    // The list serves as a marker: a newly made controller would not hold "kept", so finding it
    // after the reload shows that the first one's data survived too.
    controller().OnRoomListUpdate({Room("kept")});

    // The menu again: its copy of the controller goes, the first keeps its list.
    std::vector<SceneError> errors;
    ASSERT_TRUE(engine_->scenes().LoadSceneNow(0, &errors));
    Step(2);
    EXPECT_EQ(NetworkController::instance.get(), first);
    EXPECT_EQ(Names(first->TotalRooms()), std::vector<std::string>{"kept"});
    EXPECT_EQ(rooms_->regions.size(), 1u) << "the second copy never connected";
}

TEST_F(Rooms, create_room_takes_a_free_q_name_and_a_six_letter_code_or_the_given_one) {
    StartScripted();
    // The empty name, "Q" and "QQ" are taken, so the next free run of Qs is "QQQ".
    controller().OnRoomListUpdate({Room(""), Room("Q"), Room("QQ")});
    ASSERT_TRUE(controller().CreateRoom("", ""));
    ASSERT_EQ(rooms_->created.size(), 1u);
    // These are references into `created`. The second CreateRoom below appends to that vector and
    // may move its elements, so they must not be read after it; the later checks index
    // `created[1]` instead.
    const auto& [name, options] = rooms_->created[0];
    EXPECT_EQ(name, "QQQ");
    EXPECT_EQ(options.maxPlayers, 2);
    EXPECT_EQ(options.playerTtlMs, 1000);
    EXPECT_EQ(options.emptyRoomTtlMs, 1000);
    // The comparison covers order as well as content. "GameVersion" is set on the room but is not
    // among the properties passed on to the lobby.
    EXPECT_EQ(options.customPropertiesForLobby, (std::vector<std::string>{"RoomCode", "IsVisible", "Impostors"}));
    const std::string code = options.customProperties["RoomCode"].get<std::string>();
    ASSERT_EQ(code.size(), 6u);
    for (char c : code) EXPECT_TRUE(c >= 'A' && c <= 'Z') << code;
    EXPECT_EQ(options.customProperties["GameVersion"], App::version());
    // The default of -1 tells a preference that was never written from a stored 0.
    EXPECT_EQ(Prefs::GetInt(PrefKeys::IsRejoin, -1), 0);

    // A given code is passed on unchanged, lower case, space and digits included. The limit to
    // capital letters belongs to the input field, not to the controller.
    ASSERT_TRUE(controller().CreateRoom("Cellar", "abc 12"));
    EXPECT_EQ(rooms_->created[1].first, "Cellar");
    EXPECT_EQ(rooms_->created[1].second.customProperties["RoomCode"], "abc 12");
}

TEST_F(Rooms, only_open_listed_visible_rooms_with_a_free_seat_are_shown) {
    StartScripted();
    // Each rejected room differs from "ok" in one respect, so each condition is tested alone: 2 of
    // 2 seats taken, not open, not listed, or "IsVisible" false. "ok2" has 0 of 2 players and
    // shows that an empty room still passes.
    controller().OnRoomListUpdate({Room("ok"), Room("full", true, 2), Room("closed", true, 1, false), Room("hidden", true, 1, true, false),
                                   Room("notVisible", false), Room("ok2", true, 0)});
    // An empty optional means the query failed, which differs from a successful query that found
    // no rooms. The lobby treats the two differently.
    std::optional<std::vector<RoomInfo>> visible = controller().GetVisibleRooms();
    ASSERT_TRUE(visible);
    EXPECT_EQ(Names(*visible), (std::vector<std::string>{"ok", "ok2"}));

    // A room without a boolean "IsVisible" fails the whole query.
    for (Json bad : {Json(), Json("true"), Json(1)}) {
        // The valid "ok" room is there to show that one bad entry loses the good ones as well. The
        // bad values are a missing property, the string "true" and the number 1.
        controller().OnRoomListUpdate({Room("ok"), Room("odd", bad)});
        EXPECT_FALSE(controller().GetVisibleRooms()) << bad.dump();
    }
}

TEST_F(Rooms, joining_loads_the_room_scene_for_everyone_and_sets_has_match_until_left) {
    StartScripted();
    ASSERT_TRUE(controller().JoinRoom("Cellar"));
    EXPECT_EQ(rooms_->joined, std::vector<std::string>{"Cellar"});
    // The scripted client never reports a join, so the callback is made by hand. It is this
    // callback, not JoinRoom, that is followed by the level load and the preference.
    controller().OnJoinedRoom();
    EXPECT_EQ(rooms_->levels, std::vector<int>{3});
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HasMatch, -1), 1);
    controller().OnLeftRoom();
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HasMatch, -1), 0);
}

TEST_F(Rooms, the_lobby_shows_at_most_eight_rooms_in_order_keeps_them_on_a_failed_query_and_switches_tabs) {
    StartScripted();
    std::vector<RoomInfo> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(Room("r" + std::to_string(i)));
    // The rooms are delivered before the lobby scene exists. The controller keeps them, and the
    // lobby fills its list from there when it opens.
    controller().OnRoomListUpdate(twelve);
    OpenLobby();
    EXPECT_EQ(Shown(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7"}));

    // "odd" has no "IsVisible", so the query fails and all eight old entries stay, though the new
    // list holds only two rooms.
    controller().OnRoomListUpdate({Room("r0"), Room("odd", Json())});
    lobby().UpdateRoomList();
    EXPECT_EQ(Shown().size(), 8u) << "a failed query leaves what was shown";
    // An empty list is a successful query with no rooms, so this time the entries are cleared.
    controller().OnRoomListUpdate({});
    lobby().UpdateRoomList();
    Step(1);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Find("Canvas/Panels/Rooms/List")->transform().childCount(), 1) << "only the template is left";

    // Tapping an entry joins its room.
    controller().OnRoomListUpdate({Room("Shed")});
    lobby().UpdateRoomList();
    // The entry is used straight after UpdateRoomList, with no step between, so the listings must
    // be filled within that call.
    lobby().listings[0].get()->OnClick_JoinRoom();
    EXPECT_EQ(rooms_->joined, std::vector<std::string>{"Shed"});

    lobby().SetTab(0);
    EXPECT_EQ(Find("Canvas/Tabs/Tab0")->transform().localScale().x, 1.3f);
    EXPECT_EQ(Find("Canvas/Tabs/Tab1")->transform().localScale().x, 1.0f);
    EXPECT_TRUE(Find("Canvas/Panels/Rooms")->activeSelf());
    EXPECT_FALSE(Find("Canvas/Panels/Host")->activeSelf());
    // Index 7 matches no panel: the call is accepted and leaves all three hidden.
    lobby().SetTab(7);
    for (const char* p : {"Canvas/Panels/Rooms", "Canvas/Panels/Host", "Canvas/Panels/Name"}) EXPECT_FALSE(Find(p)->activeSelf()) << p;

    // Hosting lists the room as visible unless the toggle says otherwise.
    Find("Canvas/Panels/Host/NameInput")->GetComponent<UIInputField>()->SetText("Porch");
    // The host panel is still hidden by SetTab(7), so HostRoom reads its fields whether or not
    // they are showing. No code was typed, so the controller makes up the six-letter one checked
    // below.
    ASSERT_TRUE(lobby().HostRoom());
    EXPECT_EQ(rooms_->created.back().first, "Porch");
    EXPECT_EQ(rooms_->created.back().second.customProperties["IsVisible"], true);
    EXPECT_EQ(rooms_->created.back().second.customProperties["RoomCode"].get<std::string>().size(), 6u);
}

TEST_F(Rooms, the_name_field_takes_three_characters_refuses_two_and_keeps_the_name) {
    StartScripted();
    OpenLobby();
    auto* field = Find("Lobby")->GetComponent<NetworkNameField>();
    // The name already in place before anything is typed. The refused entry below must leave it as
    // it is.
    const std::string fresh = Prefs::GetString(PlayerPrefKeys::NAME_KEY);
    ASSERT_EQ(fresh.size(), 4u);
    for (char c : fresh) EXPECT_TRUE(c >= 'a' && c <= 'z') << fresh;
    EXPECT_EQ(TextOf("Canvas/Panels/Name/Current"), fresh);

    auto* input = Find("Canvas/Panels/Name/Entry/NameInput")->GetComponent<UIInputField>();
    input->SetText("ab");
    field->onClick_SetName();
    EXPECT_EQ(Prefs::GetString(PlayerPrefKeys::NAME_KEY), fresh);
    EXPECT_TRUE(Find("Canvas/Panels/Name/Entry")->activeSelf());
    EXPECT_EQ(TextOf("Canvas/MessageBox/Line"), "Name must contain 3 or more letters");

    // Three spaces are accepted, so the click handler checks the length and not what the
    // characters are.
    input->SetText("   ");
    field->onClick_SetName();
    EXPECT_EQ(Prefs::GetString(PlayerPrefKeys::NAME_KEY), "   ");
    EXPECT_EQ(NetworkNameField::currentName, "   ");
    EXPECT_FALSE(Find("Canvas/Panels/Name/Entry")->activeSelf());

    // Loading the scene again builds a new label, so its text has to come from the stored
    // preference and not from the earlier click.
    OpenLobby();
    EXPECT_EQ(TextOf("Canvas/Panels/Name/Current"), "   ") << "the stored name, read from key \"1\"";
}

TEST_F(Rooms, the_name_keeps_to_letters_and_the_room_code_to_capital_letters) {
    StartScripted();
    OpenLobby();
    // Both panels are switched on and stepped before typing, because the result is read only after
    // a further step has let the fields act on the text.
    for (const char* panel : {"Canvas/Panels/Name", "Canvas/Panels/Host"}) Find(panel)->SetActive(true);
    Step(2);
    struct Case {
        const char* field;
        const char* typed;
        const char* kept;
    };
    // Lower-case letters in the code are raised rather than dropped, so "qwe" gives "QWE", while
    // the digit in "QWE7" is removed. SetText replaces the old text, so the code field can serve
    // two cases.
    const Case cases[] = {{"Canvas/Panels/Name/Entry/NameInput", "Jo3", "Jo"},
                          {"Canvas/Panels/Host/CodeInput", "qwe", "QWE"},
                          {"Canvas/Panels/Host/CodeInput", "QWE7", "QWE"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* f = Find(c.field)->GetComponent<UIInputField>();
        f->SetText(c.typed);
        Step(1);
        EXPECT_EQ(f->text(), c.kept);
    }
}

// No service (or no network): the reconnect keeps trying in the background, and a failed attempt
// is no lost connection, so a game in the compound goes on.
TEST_F(Rooms, with_no_service_the_failed_attempts_never_throw_a_game_back_to_the_menu) {
    // The overrides come before StartMenu because the controller connects as the menu starts.
    Settings::Override("rooms.enabled", "true");
    Settings::Override("rooms.timeoutSeconds", "1");
    Settings::Override("rooms.regions", "{\"eu\": \"http://127.0.0.1:9\"}");  // the discard port: refused
    StartMenu();
    std::vector<SceneError> errors;
    ASSERT_TRUE(engine_->scenes().LoadSceneNow(1, &errors));
    int attempts = 0;
    // Failed attempts are counted by their log lines. The listener is added after the menu has
    // started, so earlier failures are not counted, and two matches prove at least one retry.
    const int id = Log::AddListener([&](LogLevel, const std::string& line) {
        if (line.find("ExceptionOnConnect") != std::string::npos) ++attempts;
    });
    Pump([&] { return attempts >= 2; }, 6);
    // The listener holds `attempts` by reference, so it has to be removed before that variable
    // goes out of scope.
    Log::RemoveListener(id);
    EXPECT_GE(attempts, 2) << "the client should have tried and failed more than once";
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 1);
    EXPECT_EQ(Prefs::GetString(PrefKeys::HomeMessage, ""), "");
}

TEST_F(Rooms, against_the_service_a_hosted_room_opens_the_room_scene_and_a_lost_service_returns_to_the_menu) {
    // Held by pointer so that a second process can take its place after the first is killed.
    auto service = std::make_unique<ServiceProcess>(std::map<std::string, std::string>{});
    ASSERT_TRUE(service->ok()) << service->startLog();
    // Kept for the restart: the region setting goes on naming this port, so the new process must
    // listen on the same one.
    const int port = service->port();
    Settings::Override("rooms.enabled", "true");
    Settings::Override("rooms.timeoutSeconds", "2");
    Settings::Override("rooms.regions", "{\"eu\": \"http://127.0.0.1:" + std::to_string(port) + "\"}");
    StartMenu();
    ASSERT_TRUE(Pump([] { return RoomsClient::Get().InLobby(); })) << RoomsClientStateName(RoomsClient::Get().state());
    OpenLobby();
    Find("Canvas/Panels/Host/NameInput")->GetComponent<UIInputField>()->SetText("Cellar");
    Find("Canvas/Panels/Host/CodeInput")->GetComponent<UIInputField>()->SetText("QWERTY");
    ASSERT_TRUE(lobby().HostRoom());
    // Waits for the player text as well as the scene, since the scene can be active before its
    // labels are filled.
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 3 && TextOf("Canvas/Players") != ""; }));
    EXPECT_EQ(TextOf("Canvas/Name"), "Cellar");
    EXPECT_EQ(TextOf("Canvas/Code"), "QWERTY");
    // The default "(no name)" makes the comparison fail if no name was ever stored.
    EXPECT_EQ(TextOf("Canvas/Players"), Prefs::GetString(PlayerPrefKeys::NAME_KEY, "(no name)"));
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HasMatch, -1), 1);

    service->Kill();
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 0; }));
    Step(2);
    // A killed service gives a different cause from a silent network, which the next test expects
    // to report ServerTimeout.
    EXPECT_EQ(TextOf("Canvas/MessageBox/Line"), "Disconnected from server. DisconnectByServerLogic");
    EXPECT_EQ(Prefs::GetInt(PrefKeys::HasMatch, -1), 0);

    // The service comes back on its port: the frame check reconnects and rejoins the lobby.
    service = std::make_unique<ServiceProcess>(std::map<std::string, std::string>{{"PORT", std::to_string(port)}});
    ASSERT_TRUE(service->ok()) << service->startLog();
    EXPECT_TRUE(Pump([] { return RoomsClient::Get().InLobby(); }, 15));
}

// The network between the player and the service gone for 10 s: nothing arrives and nothing
// closes. The room's silence is noticed, the menu says why, and the lobby is back soon after.
TEST_F(Rooms, a_ten_second_network_outage_in_a_room_returns_to_the_menu_with_the_cause_and_reconnects_after) {
    ServiceProcess service({});
    ASSERT_TRUE(service.ok()) << service.startLog();
    // The region setting below names the proxy's port rather than the service's, so all of the
    // client's traffic passes through it and Cut can stop the flow while the service keeps
    // running.
    onlinetest::TcpProxy network(service.port());
    ASSERT_GT(network.port(), 0);
    Settings::Override("rooms.enabled", "true");
    Settings::Override("rooms.timeoutSeconds", "2");
    Settings::Override("rooms.regions", "{\"eu\": \"http://127.0.0.1:" + std::to_string(network.port()) + "\"}");
    StartMenu();
    ASSERT_TRUE(Pump([] { return RoomsClient::Get().InLobby(); })) << RoomsClientStateName(RoomsClient::Get().state());
    OpenLobby();
    Find("Canvas/Panels/Host/NameInput")->GetComponent<UIInputField>()->SetText("Attic");
    ASSERT_TRUE(lobby().HostRoom());
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 3; }));

    network.Cut(true);
    // Taken right after the cut so that the whole outage lasts 10 s, however long the return to
    // the menu takes. If the menu is back after 3 s, the later wait runs for the remaining 7.
    const auto cut = std::chrono::steady_clock::now();
    ASSERT_TRUE(Pump([&] { return engine_->scenes().activeScene()->buildIndex() == 0; }, 8));
    Step(2);
    EXPECT_EQ(TextOf("Canvas/MessageBox/Line"), "Disconnected from server. ServerTimeout");
    // The reconnect keeps trying through the outage and gets nowhere.
    EXPECT_FALSE(Pump([] { return RoomsClient::Get().InLobby(); },
                      10 - std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count()));
    network.Cut(false);
    // The service was never restarted, so getting back into the lobby depends only on traffic
    // flowing again. Up to 20 s are allowed for the next attempt to get through.
    EXPECT_TRUE(Pump([] { return RoomsClient::Get().InLobby(); }, 20)) << RoomsClientStateName(RoomsClient::Get().state());
    EXPECT_EQ(engine_->scenes().activeScene()->buildIndex(), 0) << "a lobby regained leaves the player where they are";
}

}  // namespace
