// The rooms client against the makers' service on a loopback port: lobby, hosting, joining,
// the scene that follows the room, refusals, the service dying or freezing, a protocol breaker,
// and the engine's JavaScript client on the other side.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/core/Settings.h"
#include "platform/core/Trace.h"
#include "platform/net/ColyseusRoomsClient.h"
#include "platform/web/WebSystem.h"
#include "tests/online/ServiceProcess.h"

using namespace engine;
using onlinetest::ServiceProcess;

namespace {

// Runs the rooms client against live service processes and judges it by the callbacks it makes. A
// test starts a service, stores its port in the settings as region eu, and then connects one or
// more players. From there it waits by pumping: a shared loop polls the web system, services the
// listed clients and checks a condition until it holds or time runs out. Callbacks land in a
// recorder, which keeps event names in order and the latest room list, failure code and cause. The
// address must be in the settings before Connect, and a client left out of a pump makes no
// progress through it.
struct Recorder : RoomsCallbacks {
    std::vector<std::string> events;
    // Replaced whole by an update, so a pointer or reference into it does not outlive the next
    // one.
    std::vector<RoomInfo> list;
    // Shared by create and join failures, and the later one overwrites the earlier, so wait for
    // the matching event before reading it.
    int16_t code = 0;
    std::string message;
    DisconnectCause cause = DisconnectCause::None;
    int listUpdates = 0;

    void OnConnectedToMaster() override { events.push_back("master"); }
    void OnJoinedLobby() override { events.push_back("lobby"); }
    // Pushes no event name: list updates may come in varying numbers, and the tests that compare
    // the exact event sequence must not depend on that.
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        list = rooms;
        ++listUpdates;
    }
    void OnCreatedRoom() override { events.push_back("created"); }
    void OnCreateRoomFailed(int16_t c, const std::string& m) override {
        events.push_back("create_failed");
        code = c;
        message = m;
    }
    void OnJoinedRoom() override { events.push_back("joined"); }
    void OnJoinRoomFailed(int16_t c, const std::string& m) override {
        events.push_back("join_failed");
        code = c;
        message = m;
    }
    void OnLeftRoom() override { events.push_back("left"); }
    void OnDisconnected(DisconnectCause c) override {
        events.push_back("disconnected");
        cause = c;
    }
    // Looks through the whole history, which is not cleared, so waiting on a name works for its
    // first occurrence but cannot tell a second from it.
    bool Saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

// One client and what it heard; the recorder outlives the client that calls it.
struct Player {
    // Members are destroyed in reverse order of declaration, so this has to stay above the client
    // that holds its address.
    Recorder heard;
    std::unique_ptr<ColyseusRoomsClient> client = std::make_unique<ColyseusRoomsClient>();
    std::vector<int> levels;
    Player() {
        // This registration and the level loader both keep addresses inside this object, so a
        // Player must stay where it was built.
        client->AddCallbackTarget(&heard);
        client->SetLevelLoader([this](int i) { levels.push_back(i); });
    }
    // The arrow reaches the client while the dot reaches what was recorded: host->InRoom() asks
    // the client, host.levels reads the record.
    ColyseusRoomsClient* operator->() { return client.get(); }
};

RoomOptions Options(const std::string& code, bool isVisible = true) {
    RoomOptions o;
    o.customProperties = {{"RoomCode", code}, {"GameVersion", "1.0"}, {"IsVisible", isVisible}};
    // Impostors is offered to the lobby but has no value above, and GameVersion has a value but is
    // not offered. A listing made from these options therefore shows just RoomCode and IsVisible.
    o.customPropertiesForLobby = {"RoomCode", "IsVisible", "Impostors"};
    return o;
}

class RoomsClientTest : public ::testing::Test {
protected:
    void SetUp() override { Settings::Override("rooms.timeoutSeconds", "2"); }
    // Overrides are static state, so a port or timeout left behind would reach the next test.
    void TearDown() override { Settings::ClearOverrides(); }

    // Leaves eu as the sole region in the table, which is why connecting to any other name is
    // refused.
    void PointAt(int port) {
        Settings::Override("rooms.regions", "{\"eu\": \"http://127.0.0.1:" + std::to_string(port) + "\"}");
    }
    // Runs the loop for every player until `done` holds or `seconds` pass.
    bool Pump(std::vector<Player*> players, const std::function<bool()>& done, double seconds = 5) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            // Web events are polled before the clients are serviced, and the condition is tested
            // last, so it sees what arrived in the same pass.
            web_.Poll();
            for (Player* p : players) p->client->Service();
            // Tested before the deadline, so the condition runs at least once and success in the
            // final pass still counts.
            if (done()) return true;
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    // Walks the two steps in order, since the lobby is requested after the master connection is
    // up. A refused call or a wait of more than five seconds gives false. Just this player is
    // serviced meanwhile; others wait for the next Pump that names them.
    bool InLobby(Player& p) {
        if (!p->Connect("eu")) return false;
        if (!Pump({&p}, [&] { return p->state() == RoomsClientState::ConnectedToMaster; })) return false;
        return p->JoinLobby() && Pump({&p}, [&] { return p->InLobby(); });
    }
    // Returns a pointer into the given list, or null when no room has that name.
    static const RoomInfo* Named(const std::vector<RoomInfo>& list, const std::string& name) {
        for (const RoomInfo& r : list)
            if (r.name == name) return &r;
        return nullptr;
    }

    // Players are locals of the test body, so they are destroyed before this member.
    WebSystem web_;
};

TEST_F(RoomsClientTest, a_hosted_room_is_listed_joined_by_name_and_follows_the_hosts_scene) {
    ServiceProcess service({});
    ASSERT_TRUE(service.ok()) << service.startLog();
    PointAt(service.port());
    std::vector<Json> trace;
    const int listener = Trace::AddListener([&](const Json& r) { trace.push_back(r); });

    Player host, guest;
    host->SetPlayerName("ann");
    guest->SetPlayerName("bob");
    ASSERT_TRUE(InLobby(host));
    ASSERT_TRUE(InLobby(guest));
    EXPECT_EQ(host.heard.events, (std::vector<std::string>{"master", "lobby"}));
    EXPECT_EQ(host->currentRegion(), "eu");

    ASSERT_TRUE(host->CreateRoom("Cellar", Options("QWERTY")));
    // Waits for both sides, because the host may be in its room before the guest's lobby has heard
    // of it.
    ASSERT_TRUE(Pump({&host, &guest}, [&] { return host->InRoom() && Named(guest.heard.list, "Cellar"); }));
    EXPECT_EQ(host.heard.events, (std::vector<std::string>{"master", "lobby", "created", "joined"}));
    // Refers into the guest's recorded list, so it is read before the next Pump can replace that
    // list.
    const RoomInfo& listed = *Named(guest.heard.list, "Cellar");
    EXPECT_TRUE(listed.isOpen);
    EXPECT_TRUE(listed.isVisible);
    EXPECT_EQ(listed.maxPlayers, 2);
    // Only the listed properties reach the lobby.
    EXPECT_EQ(listed.customProperties, (Json{{"RoomCode", "QWERTY"}, {"IsVisible", true}}));

    ASSERT_TRUE(guest->JoinRoom("Cellar"));
    // Both lists must hold two players first, as the host's entry at index 1 is read below.
    ASSERT_TRUE(Pump({&host, &guest}, [&] { return guest->roomPlayers().size() == 2 && host->roomPlayers().size() == 2; }));
    EXPECT_EQ(guest->roomName(), "Cellar");
    EXPECT_EQ(guest->roomProperties()["GameVersion"], "1.0") << "the whole table reaches a player who joins";
    EXPECT_EQ(host->roomPlayers()[1].name, "bob");

    ASSERT_TRUE(host->LoadLevel(3));
    ASSERT_TRUE(Pump({&host, &guest}, [&] { return !guest.levels.empty(); }));
    // Comparing whole vectors also shows that the level was loaded once on either side, not
    // repeated.
    EXPECT_EQ(host.levels, std::vector<int>{3});
    EXPECT_EQ(guest.levels, std::vector<int>{3});

    ASSERT_TRUE(guest->LeaveRoom());
    // Leaving puts the guest back at the master state, not in the lobby, and the host's player
    // list shrinks on its own schedule.
    ASSERT_TRUE(Pump({&host, &guest}, [&] { return guest->state() == RoomsClientState::ConnectedToMaster && host->roomPlayers().size() == 1; }));
    EXPECT_TRUE(guest.heard.Saw("left"));
    EXPECT_FALSE(guest.heard.Saw("disconnected"));
    // The listener writes into the local trace, so it goes while that vector still exists. The
    // host is still in its room here, so its own teardown adds nothing to the records counted
    // below.
    Trace::RemoveListener(listener);

    auto traced = [&](const std::string& event) {
        std::vector<Json> out;
        for (const Json& r : trace)
            if (r["event"] == event) out.push_back(r);
        return out;
    };
    ASSERT_FALSE(traced("room_joined").empty());
    EXPECT_EQ(traced("room_joined")[0]["name"], "Cellar");
    EXPECT_EQ(traced("room_joined")[0]["code"], "QWERTY");
    EXPECT_EQ(traced("room_left").size(), 1u);
    ASSERT_FALSE(traced("rooms_listed").empty());
    EXPECT_GE(traced("rooms_listed").back()["total"].get<int>(), 1);
}

TEST_F(RoomsClientTest, refused_requests_come_back_as_failures_with_the_services_code) {
    ServiceProcess service({});
    ASSERT_TRUE(service.ok()) << service.startLog();
    PointAt(service.port());
    Player a, b;
    ASSERT_TRUE(InLobby(a));
    ASSERT_TRUE(InLobby(b));
    ASSERT_TRUE(a->CreateRoom("Attic", Options("ABCDEF")));
    ASSERT_TRUE(Pump({&a, &b}, [&] { return a->InRoom() && Named(b.heard.list, "Attic"); }));

    // True means that the request was started. The name is taken by a's open room, so the refusal
    // comes later through the callback.
    ASSERT_TRUE(b->CreateRoom("Attic", Options("ZZZZZZ")));
    ASSERT_TRUE(Pump({&a, &b}, [&] { return b.heard.Saw("create_failed"); }));
    EXPECT_EQ(b.heard.code, 4409);
    EXPECT_NE(b.heard.message.find("Attic"), std::string::npos);
    EXPECT_TRUE(b->InLobby()) << "a refused room leaves the player in the lobby";

    ASSERT_TRUE(b->JoinRoom("Nowhere"));
    ASSERT_TRUE(Pump({&a, &b}, [&] { return b.heard.Saw("join_failed"); }));
    // The join failure has overwritten the code left by the refused creation.
    EXPECT_EQ(b.heard.code, 4212);
    EXPECT_TRUE(b->InLobby());

    // Operations that cannot start say so at once.
    Player offline;
    EXPECT_FALSE(offline->JoinLobby());
    EXPECT_FALSE(offline->CreateRoom("x", RoomOptions{}));
    EXPECT_FALSE(offline->LoadLevel(3));
    EXPECT_FALSE(offline->Connect("mars")) << "a region without an address";
}

TEST_F(RoomsClientTest, a_killed_service_disconnects_with_a_cause_and_reconnect_finds_it_again) {
    auto service = std::make_unique<ServiceProcess>(std::map<std::string, std::string>{});
    ASSERT_TRUE(service->ok()) << service->startLog();
    // Kept so that the replacement process can listen where the settings still point.
    const int port = service->port();
    PointAt(port);
    Player p;
    ASSERT_TRUE(InLobby(p));
    ASSERT_TRUE(p->CreateRoom("Porch", Options("PORCHX")));
    ASSERT_TRUE(Pump({&p}, [&] { return p->InRoom(); }));

    service->Kill();
    ASSERT_TRUE(Pump({&p}, [&] { return p.heard.Saw("disconnected"); }));
    EXPECT_EQ(p->state(), RoomsClientState::Disconnected);
    // The precise cause is left open; it just must not look like a disconnect the client asked
    // for.
    EXPECT_NE(p.heard.cause, DisconnectCause::DisconnectByClientLogic);
    EXPECT_TRUE(p.heard.Saw("left")) << "leaving the room is reported with the connection";

    // Called every frame while the service is down: attempts are spaced out, none harmful.
    int attempts = 0;
    // The condition is always false, so this runs the full 1.2 seconds and its result is ignored.
    // With a 5 ms sleep per pass that allows up to about 240 calls, of which one to three may
    // start an attempt.
    Pump({&p}, [&] { attempts += p->Reconnect() ? 1 : 0; return false; }, 1.2);
    EXPECT_GE(attempts, 1);
    EXPECT_LE(attempts, 3);

    // The new process is built before the old object is released, so the port is free here because
    // of the earlier Kill.
    service = std::make_unique<ServiceProcess>(std::map<std::string, std::string>{{"PORT", std::to_string(port)}});
    ASSERT_TRUE(service->ok()) << service->startLog();
    ASSERT_TRUE(Pump({&p}, [&] { p->Reconnect(); return p->state() == RoomsClientState::ConnectedToMaster; }, 12));
}

TEST_F(RoomsClientTest, a_frozen_service_is_dropped_as_a_timeout) {
    ServiceProcess service({});
    ASSERT_TRUE(service.ok()) << service.startLog();
    PointAt(service.port());
    // Set before the player connects, and well under the four seconds allowed for the drop below.
    Settings::Override("rooms.timeoutSeconds", "1");
    Player p;
    ASSERT_TRUE(InLobby(p));
    service.Signal(SIGSTOP);  // the network is gone: nothing answers, nothing closes
    // The result is stored and asserted after SIGCONT, so the process is resumed even when the
    // wait fails.
    const bool dropped = Pump({&p}, [&] { return p.heard.Saw("disconnected"); }, 4);
    service.Signal(SIGCONT);
    ASSERT_TRUE(dropped);
    EXPECT_EQ(p.heard.cause, DisconnectCause::ServerTimeout);
}

TEST_F(RoomsClientTest, a_frame_that_breaks_the_protocol_closes_the_connection_with_a_named_cause) {
    const struct {
        const char* mode;
        DisconnectCause cause;
    } cases[] = {{"garbage", DisconnectCause::InvalidFrame}, {"oversized", DisconnectCause::FrameTooLarge}};
    for (const auto& c : cases) {
        int out = -1;
        const pid_t pid = onlinetest::Spawn({onlinetest::ServerDir() + "/tools/badservice.mjs", c.mode}, {}, out);
        ASSERT_GT(pid, 0);
        const std::string started = onlinetest::ReadUntil(out, 10, [](const std::string& t) { return t.find('\n') != std::string::npos; });
        // The port follows the first space: in "ready 4000" the space is at 5 and parsing starts
        // at 6. Without a space, npos + 1 wraps to 0 and the whole text is parsed.
        const int port = std::atoi(started.c_str() + started.find(' ') + 1);
        PointAt(port);
        Player p;
        ASSERT_TRUE(p->Connect("eu"));
        // An expectation, not an assertion, so that a failed wait still reaches the kill and
        // waitpid at the end of the pass.
        EXPECT_TRUE(Pump({&p}, [&] { return p.heard.Saw("disconnected"); })) << c.mode;
        EXPECT_EQ(p.heard.cause, c.cause) << c.mode << ": " << DisconnectCauseName(p.heard.cause);
        EXPECT_EQ(p->state(), RoomsClientState::Disconnected);
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        close(out);
    }
}

TEST_F(RoomsClientTest, rooms_hosted_by_the_javascript_client_and_by_ours_are_seen_by_the_other) {
    ServiceProcess service({});
    ASSERT_TRUE(service.ok()) << service.startLog();
    PointAt(service.port());
    const std::string ws = "ws://127.0.0.1:" + std::to_string(service.port());
    const std::string tool = onlinetest::ServerDir() + "/tools/jsclient.mjs";

    int hostOut = -1;
    const pid_t jsHost = onlinetest::Spawn({tool, "host", ws, "FromJs", R"({"RoomCode":"JSJSJS","IsVisible":true,"Impostors":1})"}, {}, hostOut);
    ASSERT_GT(jsHost, 0);
    // The room must exist before our client looks for it, so this waits for the tool to say so.
    EXPECT_NE(onlinetest::ReadUntil(hostOut, 10, [](const std::string& t) { return t.find("hosted") != std::string::npos; }).find("hosted"), std::string::npos);

    Player p;
    ASSERT_TRUE(InLobby(p));
    ASSERT_TRUE(Pump({&p}, [&] { return Named(p.heard.list, "FromJs") != nullptr; }));
    // Impostors is listed here because this host gave it a value, and number and boolean keep
    // their types.
    EXPECT_EQ(Named(p.heard.list, "FromJs")->customProperties, (Json{{"RoomCode", "JSJSJS"}, {"IsVisible", true}, {"Impostors", 1}}));

    int watchOut = -1;
    // The watcher is started before the room is created.
    const pid_t jsWatch = onlinetest::Spawn({tool, "watch", ws, "FromCpp"}, {}, watchOut);
    ASSERT_GT(jsWatch, 0);
    ASSERT_TRUE(p->CreateRoom("FromCpp", Options("CPPCPP")));
    std::string seen;
    Pump({&p}, [&] {
        pollfd fd{watchOut, POLLIN, 0};
        // A zero timeout keeps this from blocking, since a blocking read would stop the pump that
        // the client needs to create its room.
        if (poll(&fd, 1, 0) > 0) {
            char buf[4096];
            const ssize_t n = read(watchOut, buf, sizeof buf);
            // A line may arrive in pieces, so they are gathered until a newline shows up.
            if (n > 0) seen.append(buf, static_cast<size_t>(n));
        }
        return seen.find('\n') != std::string::npos;
    }, 10);
    // Also catches a timeout of the pump above: an empty string has no such prefix, and the text
    // received is printed.
    ASSERT_EQ(seen.rfind("seen ", 0), 0u) << seen;
    const Json listing = Json::parse(seen.substr(5));
    EXPECT_EQ(listing["metadata"]["name"], "FromCpp");
    EXPECT_EQ(listing["metadata"]["properties"], (Json{{"RoomCode", "CPPCPP"}, {"IsVisible", true}}));

    for (pid_t pid : {jsHost, jsWatch}) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    close(hostOut);
    close(watchOut);
}

}  // namespace
