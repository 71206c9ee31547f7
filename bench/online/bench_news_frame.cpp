// The menu's frame with and without a news check in flight (goal: the same within noise). The
// check waits on a server that never answers, so it stays in flight for the whole run.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/Wiring.h"
#include "online/NewsManager.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

namespace {

// Times one menu frame in two cases that differ in whether the news object is active. A local HTTP
// server takes the news request and holds its reply until it is torn down, which keeps the check
// pending while frames are timed. The overrides that point the game at this server are set before
// the menu starts, and tests on both sides of the timed loop report an error if the check was not
// pending.
class SilentServer {
public:
    SilentServer() {
        server_.Post("/news", [this](const httplib::Request&, httplib::Response& res) {
            while (!stopping_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("{}", "application/json");
        });
        // Binding before the thread starts means the port is already known when url() is called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~SilentServer() {
        // Must come before the join: a handler still waiting on this flag would keep the listening
        // thread from finishing.
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/news"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Atomic because the destructor sets it while a server thread reads it.
    std::atomic<bool> stopping_{false};
};

// Returns null when the systems, the build list or scene 0 fail to load.
std::unique_ptr<engine::Engine> StartMenu(const std::string& userDir) {
    engine::Log::SetLevel(engine::LogLevel::Error);
    engine::App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
    engine::App::SetPersistentDataPath(userDir);
    engine::Prefs::Open(userDir + "/prefs.json");
    app::Options o;
    o.headless = true;
    auto e = std::make_unique<engine::Engine>(engine::EngineConfig{});
    app::RegisterAllComponents(engine::ComponentRegistry::Get());
    std::string error;
    if (!app::AddSystems(*e, o, error) ||
        !e->scenes().LoadBuildList(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/scenes/build.json", &error) ||
        !e->scenes().LoadSceneNow(0, nullptr))
        return nullptr;
    return e;
}

void MenuFrame(benchmark::State& state, bool checkInFlight) {
    SilentServer server;
    // The process id keeps runs at the same time from sharing prefs.
    const std::string user = std::filesystem::temp_directory_path() / ("captive-bench-news-" + std::to_string(getpid()));
    std::filesystem::create_directories(user);
    engine::Settings::Override("online.newsUrl", server.url());
    engine::Settings::Override("online.alertServer", "http://127.0.0.1:1");
    // An hour, so the unanswered request does not time out during the run.
    engine::Settings::Override("web.timeoutSeconds", "3600");
    auto engine = StartMenu(user);
    if (!engine) {
        state.SkipWithError("the menu did not start");
        return;
    }
    auto* manager = engine::FindObjectOfType<captive::NewsManager>();
    // Done before the first step, so the manager gets no frame in which to start a check.
    if (!checkInFlight) manager->gameObject().SetActive(false);
    // Past the first check (1 s), with real pauses so the transfer has connected.
    for (int i = 0; i < 90; ++i) {
        // Ninety steps of 1/60 s make 1.5 s of game time, and the sleeps add at least 180 ms of
        // real time.
        engine->Step(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (checkInFlight && !manager->checkInFlight()) state.SkipWithError("no check in flight");
    for (auto _ : state) engine->Step(1.0f / 60);
    if (checkInFlight && !manager->checkInFlight()) state.SkipWithError("the check ended during the run");
    // The engine goes before its settings and folder are removed; the server, declared earlier,
    // outlives it.
    engine.reset();
    engine::Settings::ClearOverrides();
    std::filesystem::remove_all(user);
}

void BM_MenuFrame_NoNewsCheck(benchmark::State& state) { MenuFrame(state, false); }
void BM_MenuFrame_NewsCheckInFlight(benchmark::State& state) { MenuFrame(state, true); }
BENCHMARK(BM_MenuFrame_NoNewsCheck)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_MenuFrame_NewsCheckInFlight)->Unit(benchmark::kMicrosecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
