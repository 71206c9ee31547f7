// rooms_load.cpp -- the rooms under load on loopback with the game's own client: many
// ColyseusRoomsClient in this one process, all polled on one thread as the game polls its one.
// The same figures as bench/server/rooms_load.mjs (the engine's JavaScript client): clients held
// in the lobby, joins a second, p99 join latency, the time a new room takes to reach every lobby
// client, and the service's memory per client. Starts the service itself: one process, or two
// behind a Redis of its own; --pin C[,C] runs each service process on its own core.
//
//   rooms_load [--clients 2000] [--hold 60] [--processes 1|2] [--rooms 20] [--pin 0,1]
//              [--concurrency 64] [--profile DIR]
// --concurrency is how many clients join at once.
// --profile writes each service's CPU profile (node --cpu-prof) into DIR when it stops.
// Goals: 2,000 clients on one process (twice on two), join p99 < 100 ms, new room p99 < 250 ms.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/ColyseusRoomsClient.h"
#include "platform/web/WebSystem.h"

extern char** environ;

using namespace engine;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Child {
    pid_t pid = -1;
    int out = -1;
};
std::vector<Child> children;

// A service asked to stop writes what it must (its CPU profile); 15 s at most
// each. The services go before the Redis they use.
void StopChildren() {
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        Child& c = *it;
        if (c.pid <= 0) continue;
        kill(c.pid, SIGTERM);
        const auto until = Clock::now() + std::chrono::seconds(15);
        while (waitpid(c.pid, nullptr, WNOHANG) == 0) {
            if (Clock::now() > until) {
                kill(c.pid, SIGKILL);
                waitpid(c.pid, nullptr, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (c.out >= 0) close(c.out);
    }
    children.clear();
}

// Runs `args` (through taskset on `core` when it is not empty) with extra environment; waits for
// a line matching `ready` on stdout and returns what matched, or exits on failure.
std::smatch Start(std::vector<std::string> args, const std::map<std::string, std::string>& env, const std::regex& ready, const std::string& core, Child& child, std::string& log) {
    if (!core.empty()) args.insert(args.begin(), {"taskset", "-c", core});
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) std::exit(2);
    std::vector<std::string> envStrings;
    for (char** e = environ; *e; ++e) envStrings.push_back(*e);
    for (auto& [k, v] : env) envStrings.push_back(k + "=" + v);
    std::vector<char*> envp, argv;
    for (auto& s : envStrings) envp.push_back(s.data());
    envp.push_back(nullptr);
    for (auto& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    if (posix_spawnp(&child.pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    child.out = fds[0];
    children.push_back(child);
    std::smatch m;
    const auto until = Clock::now() + std::chrono::seconds(15);
    while (child.pid > 0 && Clock::now() < until) {
        if (std::regex_search(log, m, ready)) return m;
        pollfd p{child.out, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buf[4096];
        const ssize_t n = read(child.out, buf, sizeof buf);
        if (n <= 0) break;
        log.append(buf, static_cast<size_t>(n));
    }
    std::fprintf(stderr, "%s did not start: %s\n", args[0].c_str(), log.c_str());
    StopChildren();
    std::exit(2);
}

// A loopback port nobody holds now (the service must know its own port before it starts).
int FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) std::exit(2);
    close(s);
    return ntohs(a.sin_port);
}

long RssKb(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(f, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

double Percentile(std::vector<double> xs, double q) {
    if (xs.empty()) return 0;
    std::sort(xs.begin(), xs.end());
    return xs[std::min(xs.size() - 1, static_cast<size_t>(q * xs.size()))];
}

// One lobby client and what it saw.
struct LoadClient : RoomsCallbacks {
    std::unique_ptr<ColyseusRoomsClient> client = std::make_unique<ColyseusRoomsClient>();
    Clock::time_point started{};
    bool connecting = false, joined = false, failed = false, gone = false;
    double joinMs = 0;
    std::map<std::string, Clock::time_point> firstSeen;  // room name -> first listed

    LoadClient() { client->AddCallbackTarget(this); }
    void OnConnectedToMaster() override {
        if (joined) return;
        joined = true;
        connecting = false;
        joinMs = Ms(Clock::now() - started);
        client->JoinLobby();
    }
    void OnRoomListUpdate(const std::vector<RoomInfo>& rooms) override {
        const Clock::time_point now = Clock::now();
        for (const RoomInfo& r : rooms) firstSeen.emplace(r.name, now);
    }
    void OnDisconnected(DisconnectCause) override {
        if (joined) gone = true;
        else failed = true;
        connecting = false;
    }
};

std::string Arg(int argc, char** argv, const char* name, const char* def) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return def;
}

}  // namespace

int main(int argc, char** argv) {
    const int clients = std::stoi(Arg(argc, argv, "--clients", "2000"));
    const int holdSeconds = std::stoi(Arg(argc, argv, "--hold", "60"));
    const int processes = std::clamp(std::stoi(Arg(argc, argv, "--processes", "1")), 1, 8);
    const int roomCount = std::stoi(Arg(argc, argv, "--rooms", "20"));
    std::vector<std::string> pins;
    for (std::string s = Arg(argc, argv, "--pin", ""); !s.empty();) {
        const size_t comma = s.find(',');
        pins.push_back(s.substr(0, comma));
        s = comma == std::string::npos ? "" : s.substr(comma + 1);
    }
    const int concurrency = std::max(1, std::stoi(Arg(argc, argv, "--concurrency", "64")));
    const std::string profileDir = Arg(argc, argv, "--profile", "");
    Log::SetLevel(LogLevel::Error);
    signal(SIGPIPE, SIG_IGN);
    // Four descriptors a socket (its own poller): ask for all the process may have.
    rlimit lim{};
    getrlimit(RLIMIT_NOFILE, &lim);
    lim.rlim_cur = lim.rlim_max;
    setrlimit(RLIMIT_NOFILE, &lim);

    const std::string root = CAPTIVE_SOURCE_DIR;
    std::string redisUrl;
    if (processes > 1) {
        Child redis;
        std::string log;
        const int port = FreePort();
        Start({"redis-server", "--port", std::to_string(port), "--bind", "127.0.0.1", "--save", "", "--appendonly", "no"}, {},
              std::regex("Ready to accept"), "", redis, log);
        redisUrl = "redis://127.0.0.1:" + std::to_string(port);
    }
    std::vector<Child> services(static_cast<size_t>(processes));
    Json regions = Json::object();
    std::vector<std::string> dataDirs;
    for (int i = 0; i < processes; ++i) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "rooms-load-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return 2;
        dataDirs.push_back(tmpl);
        const int port = FreePort();
        std::string log;
        std::vector<std::string> node = {CAPTIVE_NODE, root + "/server/src/main.js"};
        if (!profileDir.empty()) node.insert(node.begin() + 1, {"--cpu-prof", "--cpu-prof-dir=" + profileDir});
        Start(node,
              {{"PORT", std::to_string(port)}, {"DATA_DIR", tmpl}, {"LOG_LEVEL", "warn"}, {"REDIS_URL", redisUrl},
               {"ROOMS_PUBLIC_ADDRESS", "127.0.0.1:" + std::to_string(port)}},
              std::regex("\"listening\""), i < static_cast<int>(pins.size()) ? pins[static_cast<size_t>(i)] : "", services[static_cast<size_t>(i)], log);
        regions["p" + std::to_string(i)] = "http://127.0.0.1:" + std::to_string(port);
    }
    Settings::Override("rooms.regions", regions.dump());
    Settings::Override("rooms.timeoutSeconds", "30");
    auto rss = [&] {
        long kb = 0;
        for (const Child& s : services) kb += RssKb(s.pid);
        return kb;
    };
    const long rssBefore = rss();

    WebSystem web;
    std::vector<std::unique_ptr<LoadClient>> lobbies;
    for (int i = 0; i < clients; ++i) lobbies.push_back(std::make_unique<LoadClient>());
    auto pollAll = [&] {
        web.Poll();
        for (auto& l : lobbies) l->client->Service();
    };

    // At most `concurrency` joining at once, spread over the processes, as the JavaScript tool does.
    const Clock::time_point t0 = Clock::now();
    size_t next = 0;
    int inFlight = 0;
    while (true) {
        inFlight = 0;
        for (auto& l : lobbies) inFlight += l->connecting ? 1 : 0;
        while (inFlight < concurrency && next < lobbies.size()) {
            LoadClient& l = *lobbies[next];
            l.started = Clock::now();
            l.connecting = true;
            l.client->Connect("p" + std::to_string(next % static_cast<size_t>(processes)));
            ++next;
            ++inFlight;
        }
        if (next == lobbies.size() && inFlight == 0) break;
        pollAll();
    }
    const double joinSeconds = std::chrono::duration<double>(Clock::now() - t0).count();
    int connected = 0, failed = 0;
    std::vector<double> joinMs;
    for (auto& l : lobbies) {
        if (l->joined) {
            ++connected;
            joinMs.push_back(l->joinMs);
        }
        failed += l->failed ? 1 : 0;
    }

    const Clock::time_point holdUntil = Clock::now() + std::chrono::seconds(holdSeconds);
    while (Clock::now() < holdUntil) {
        pollAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // What one pass over every client costs this tool (a join's frame waits up to one pass).
    std::vector<double> passMs;
    for (int i = 0; i < 200; ++i) {
        const Clock::time_point a = Clock::now();
        pollAll();
        passMs.push_back(Ms(Clock::now() - a));
    }
    int held = 0;
    for (auto& l : lobbies) held += l->joined && !l->gone && l->client->InLobby() ? 1 : 0;
    const long rssAfter = rss();

    // A new room reaching every lobby client.
    Settings::Override("rooms.timeoutSeconds", "10");
    LoadClient host;
    host.started = Clock::now();
    host.client->Connect("p0");
    const Clock::time_point hostBy = Clock::now() + std::chrono::seconds(10);
    while (!host.client->InLobby() && Clock::now() < hostBy) {
        pollAll();
        host.client->Service();
    }
    std::vector<double> reachMs;
    for (int r = 0; r < roomCount && host.client->InLobby(); ++r) {
        const std::string name = "load-" + std::to_string(r);
        RoomOptions o;
        o.customProperties = {{"IsVisible", true}};
        o.customPropertiesForLobby = {"IsVisible"};
        const Clock::time_point created = Clock::now();
        host.client->CreateRoom(name, o);
        const Clock::time_point until = created + std::chrono::seconds(10);
        auto everyone = [&] {
            for (auto& l : lobbies)
                if (l->joined && !l->gone && !l->firstSeen.count(name)) return false;
            return true;
        };
        while (!everyone() && Clock::now() < until) {
            pollAll();
            host.client->Service();
        }
        if (everyone()) {
            Clock::time_point last = created;
            for (auto& l : lobbies)
                if (l->joined && !l->gone) last = std::max(last, l->firstSeen[name]);
            reachMs.push_back(Ms(last - created));
        }
        while (!host.client->InRoom() && Clock::now() < until) {
            pollAll();
            host.client->Service();
        }
        host.client->LeaveRoom();
        while (host.client->InRoom() && Clock::now() < until + std::chrono::seconds(5)) {
            pollAll();
            host.client->Service();
        }
        host.client->JoinLobby();
    }

    auto row = [](const char* what, const std::string& value, const char* goal) {
        std::printf("%-34s %12s   goal %s\n", what, value.c_str(), goal);
    };
    char buf[64];
    std::printf("rooms service, %d process(es), the game's client, %d clients held %d s, %d joining at once%s\n", processes, clients, holdSeconds,
                concurrency, pins.empty() ? "" : ", services pinned");
    row("clients connected / held", std::to_string(connected) + " / " + std::to_string(held), processes > 1 ? "4,000" : "2,000");
    row("failed joins", std::to_string(failed), "0");
    row("joins a second", std::to_string(static_cast<long>(connected / joinSeconds)), "-");
    std::snprintf(buf, sizeof buf, "%.1f / %.1f", Percentile(joinMs, 0.5), Percentile(joinMs, 0.99));
    row("join latency p50 / p99 (ms)", buf, "p99 < 100");
    std::snprintf(buf, sizeof buf, "%.2f / %.2f", Percentile(passMs, 0.5), Percentile(passMs, 0.99));
    row("one poll of every client p50 / p99 (ms)", buf, "-");
    std::snprintf(buf, sizeof buf, "%.1f", Percentile(reachMs, 0.99));
    row("new room to every lobby p99 (ms)", reachMs.empty() ? "none" : buf, "p99 < 250");
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(rssAfter - rssBefore) / std::max(1, connected));
    row("service memory per client (KiB)", buf, "-");
    std::fflush(stdout);
    lobbies.clear();
    StopChildren();
    for (const std::string& d : dataDirs) {
        std::error_code ec;
        std::filesystem::remove_all(d, ec);
    }
    return 0;
}
