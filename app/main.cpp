// main.cpp -- the `captive` program: command line, wiring, and the frame loop's owner.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "app/CommandLine.h"
#include "app/DevTools.h"
#include "app/TraceProbes.h"
#include "app/Wiring.h"
#include "frontend/ScreenBrightness.h"
#include "platform/core/App.h"
#include "platform/core/Browser.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Trace.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "tools/autoplay/AutoplayBot.h"

namespace {

// Everything one run owns, on the heap: in the browser the frame loop outlives main's stack.
struct Session {
    app::Options o;
    std::unique_ptr<engine::Engine> engine;
    app::DevTools* devtools = nullptr;
    app::TraceProbes* probes = nullptr;
    uint64_t frames = 0;
    bool readyNotified = false;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();

    ~Session() {
        // The ad worker's handlers post to the engine's job queue, so the SDKs stop (and the
        // analytics buffer is written) on every way out while the engine still exists.
        engine::AdNetwork::Shutdown();
        engine::Analytics::Shutdown();
        engine.reset();
    }
};

// Sets up a run up to its first frame. Returns the exit code when the run ends before it.
std::optional<int> Start(Session& s) {
    using namespace engine;
    const app::Options& o = s.o;
    if (!o.logLevel.empty()) {
        LogLevel l;
        Log::ParseLevel(o.logLevel, l);
        Log::SetLevel(l);
    }
    if (!o.logFile.empty() && !Log::OpenFile(o.logFile)) {
        std::cerr << "captive: cannot write the log file '" << o.logFile << "'\n";
        return 2;
    }
    if (!o.dataDir.empty()) App::SetDataPath(o.dataDir);
    if (!o.userDir.empty()) App::SetPersistentDataPath(o.userDir);
    Settings::Reload();
    for (auto& [k, v] : o.settings) Settings::Override(k, v);
    if (o.analyticsReport) {
        std::string folder = Analytics::outputFolder();
        std::cout << "Analytics events in " << folder << "\n" << FormatAnalyticsReport(ReadAnalyticsCounts(folder));
        return 0;
    }
    Random::Seed(o.seed ? *o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // Preferences are written before the first scene starts, as if the menu had written them.
    for (const auto& p : o.prefs) {
        if (auto* i = std::get_if<int>(&p.value)) Prefs::SetInt(p.key, *i);
        else if (auto* f = std::get_if<float>(&p.value)) Prefs::SetFloat(p.key, *f);
        else Prefs::SetString(p.key, std::get<std::string>(p.value));
    }
    if (!o.prefs.empty()) Prefs::Save();

    if (!o.traceFile.empty() && !Trace::Open(o.traceFile)) {
        std::cerr << "captive: cannot write the trace file '" << o.traceFile << "'\n";
        return 2;
    }

    EngineConfig cfg;
    cfg.headless = o.headless;
    cfg.headlessFrameTime = o.dt;
    s.engine = std::make_unique<Engine>(cfg);
    Engine& engine = *s.engine;
    SceneManager& scenes = engine.scenes();
    std::string error;
    std::string buildFile = App::dataPath() + "/scenes/build.json";
    if (!scenes.LoadBuildList(buildFile, &error)) {
        std::cerr << "captive: " << error << "\n";
        return 1;
    }
    // The first scene's file is read while the systems start.
    if (o.sceneFile.empty()) scenes.PreloadScene(o.sceneIndex < 0 ? 0 : o.sceneIndex);
    app::RegisterAllComponents(ComponentRegistry::Get());
    if (!app::AddSystems(engine, o, error)) {
        std::cerr << "captive: " << error << "\n";
        return 3;
    }
    s.probes = engine.AddSystem(std::make_unique<app::TraceProbes>());
    // The renderer keeps the player's brightness across scenes, whichever scene comes first.
    captive::ScreenBrightness::ApplyStored();
    s.devtools = engine.GetSystem<app::DevTools>();

    scenes.onSceneLoaded = [](Scene& sc) { Trace::Emit("scene_loaded", {{"index", sc.buildIndex()}, {"name", sc.name()}}); };
    // A window run reads and builds a background load for up to 0.4 s a frame: each frame of the
    // loading screen costs a present (in a phone's browser with a software GL, tens of
    // milliseconds), so fewer, fuller frames reach the game sooner. Headless runs keep the fixed
    // count a frame.
    if (!o.headless) scenes.SetLoadFrameBudget(Settings::GetFloat("load.frameBudgetMs", 400, 0, 10000));

    std::vector<SceneError> errors;
    bool loaded = o.sceneFile.empty() ? scenes.LoadSceneNow(o.sceneIndex < 0 ? 0 : o.sceneIndex, &errors)
                                      : scenes.LoadSceneFile(o.sceneFile, -1, &errors);
    if (!loaded) {
        // Each error is already in the log; this line only closes the run.
        std::cerr << "captive: the scene could not be loaded (" << errors.size() << " errors, logged above)\n";
        return 1;
    }
    if (auto* render = engine.GetSystem<RenderSystem>(); render && !render->OpenWindow(&error)) {
        std::cerr << "captive: " << error << "\n";
        return 3;
    }
    s.last = std::chrono::steady_clock::now();
    return std::nullopt;
}

// One frame of a window run; false once the run is over.
bool WindowFrame(Session& s) {
    using Clock = std::chrono::steady_clock;
    engine::Engine& engine = *s.engine;
    if (engine.quitRequested()) return false;
    auto now = Clock::now();
    float dt = std::chrono::duration<float>(now - s.last).count();
    s.last = now;
    // The screenshot is taken inside the last frame, so it shows that frame's debug lines.
    bool lastFrame = s.o.frames && s.frames + 1 >= s.o.frames;
    if (lastFrame && !s.o.screenshot.empty()) s.devtools->RequestScreenshot(s.o.screenshot);
    engine.Step(std::min(dt, 0.1f));  // a long hitch must not tunnel the physics
    ++s.frames;
    if (!s.readyNotified) {
        s.readyNotified = true;
        engine::Browser::NotifyReady();
    }
    if (lastFrame) return false;
    if (s.o.simSeconds > 0 && engine::Time::time() >= s.o.simSeconds) return false;
    return !engine.quitRequested();
}

// Ends a run whose frames are done: the screenshot, the autoplay's verdict, the stores.
int Finish(Session& s) {
    engine::Engine& engine = *s.engine;
    if (!s.o.headless && !s.o.screenshot.empty()) {
        bool saved = s.o.frames ? s.devtools->screenshotSaved() : app::SaveScreenshot(engine, s.o.screenshot);
        if (!saved) {
            std::cerr << "captive: could not save the screenshot '" << s.o.screenshot << "'\n";
            return 1;
        }
    }
    // Autoplay: 0 once its route's ending has started, 1 when it gave up or the time ran out.
    int exitCode = engine.exitCode();
    if (auto* bot = engine.GetSystem<autoplay::AutoplayBot>()) exitCode = bot->FinishRun();
    s.probes->EmitRunStats();
    engine::Prefs::Flush();
    engine::Trace::Close();
    return exitCode;
}

#if defined(__EMSCRIPTEN__)

// The page's frame callback. Window runs step once per animation frame; headless runs step as
// many fixed frames as fit in a slice of wall time, so a bot run takes seconds.
void WebFrame(void* arg) {
    auto* s = static_cast<Session*>(arg);
    static std::optional<int> exitCode;
    if (exitCode) {
        // The stores reach IndexedDB before the page is told the run is over.
        if (engine::Browser::persistPending()) return;
        emscripten_cancel_main_loop();
        const int code = *exitCode;
        delete s;
        emscripten_force_exit(code);
        return;
    }
    bool more = true;
    if (s->o.headless) {
        const auto sliceEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(40);
        engine::Engine& engine = *s->engine;
        const uint64_t startFrame = engine::Time::frameCount();
        while (std::chrono::steady_clock::now() < sliceEnd) {
            if (engine.quitRequested() || (s->o.frames && engine::Time::frameCount() - startFrame + s->frames >= s->o.frames) ||
                (s->o.simSeconds > 0 && engine::Time::time() >= s->o.simSeconds - 1e-9)) {
                more = false;
                break;
            }
            engine.Step(s->o.dt);
        }
        s->frames += engine::Time::frameCount() - startFrame;
        if (!s->readyNotified) {
            s->readyNotified = true;
            engine::Browser::NotifyReady();
        }
    } else {
        more = WindowFrame(*s);
    }
    if (!more) exitCode = Finish(*s);
}

#endif

int Run(Session* s) {
    if (auto early = Start(*s)) {
        delete s;
        return *early;
    }
#if defined(__EMSCRIPTEN__)
    // Headless runs go as fast as the page lets them; window runs follow the display.
    emscripten_set_main_loop_arg(&WebFrame, s, 0, false);
    if (s->o.headless) emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    emscripten_exit_with_live_runtime();
    return 0;
#else
    std::unique_ptr<Session> owned(s);
    if (s->o.headless) s->engine->RunHeadless(s->o.frames, s->o.simSeconds);
    else
        while (WindowFrame(*s)) {
        }
    return Finish(*s);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::cerr << "captive: " << parsed.error << "\n(see captive --help)\n";
        return 2;
    }
    if (parsed.options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    auto* session = new Session;
    session->o = *parsed.options;
    return Run(session);
}
