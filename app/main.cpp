// main.cpp -- the `captive` program: command line, wiring, and the frame loop's owner.
#include <chrono>
#include <cstdio>
#include <iostream>

#include "app/CommandLine.h"
#include "app/DevTools.h"
#include "app/Wiring.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Trace.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "tools/autoplay/AutoplayBot.h"

namespace {

// Carries a run from parsed options to the exit code. main deals with parse errors and --help; Run
// sets up log, paths, settings and preferences, then builds the engine, adds the systems, loads a
// scene and steps frames until a limit or a quit request. The order matters: the systems read
// settings while they are added, so settings must be complete by then. Setup failures return 2 for
// the log or trace file, 3 for the systems and 1 for the scene.
int Run(const app::Options& o) {
    using namespace engine;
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
    // Comes after the folders are set and before the overrides, which go on top of what it reads,
    // in command-line order.
    Settings::Reload();
    for (auto& [k, v] : o.settings) Settings::Override(k, v);
    // Returns before preferences are written or an engine exists, so a report needs no window and
    // changes no preference.
    if (o.analyticsReport) {
        std::string folder = Analytics::outputFolder();
        std::cout << "Analytics events in " << folder << "\n" << FormatAnalyticsReport(ReadAnalyticsCounts(folder));
        return 0;
    }
    // Testing the optional and not the number keeps --seed 0 a real seed. Without the flag the
    // clock's tick count is used.
    Random::Seed(o.seed ? *o.seed : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));

    // Preferences are written before the first scene starts, as if the menu had written them.
    for (const auto& p : o.prefs) {
        // The last branch assumes a string; a fourth type in the variant would make std::get throw
        // there.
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
    Engine engine(cfg);
    // The ad worker's handlers post to the engine's job queue, so the SDKs stop (and the
    // analytics buffer is written) on every way out while the engine still exists.
    struct SdkShutdown {
        // Locals are destroyed in reverse order, so this object must stay declared after engine to
        // run before the engine's destructor, on the early returns below as well.
        ~SdkShutdown() {
            AdNetwork::Shutdown();
            Analytics::Shutdown();
        }
    } sdkShutdown;
    app::RegisterAllComponents(ComponentRegistry::Get());
    std::string error;
    if (!app::AddSystems(engine, o, error)) {
        std::cerr << "captive: " << error << "\n";
        return 3;
    }

    SceneManager& scenes = engine.scenes();
    std::string buildFile = App::dataPath() + "/scenes/build.json";
    if (!scenes.LoadBuildList(buildFile, &error)) {
        std::cerr << "captive: " << error << "\n";
        return 1;
    }
    // Set before the first load, so that the starting scene can be traced too.
    scenes.onSceneLoaded = [](Scene& s) { Trace::Emit("scene_loaded", {{"index", s.buildIndex()}, {"name", s.name()}}); };

    std::vector<SceneError> errors;
    // A scene file wins over an index, and the unset index -1 becomes 0, the first entry of the
    // build list.
    bool loaded = o.sceneFile.empty() ? scenes.LoadSceneNow(o.sceneIndex < 0 ? 0 : o.sceneIndex, &errors)
                                      : scenes.LoadSceneFile(o.sceneFile, -1, &errors);
    if (!loaded) {
        std::cerr << "captive: the scene could not be loaded:\n";
        for (auto& e : errors) std::cerr << "  " << e.ToString() << "\n";
        return 1;
    }

    if (o.headless) {
        engine.RunHeadless(o.frames, o.simSeconds);
    } else {
        using Clock = std::chrono::steady_clock;
        auto* devtools = engine.GetSystem<app::DevTools>();
        auto last = Clock::now();
        uint64_t frames = 0;
        while (!engine.quitRequested()) {
            auto now = Clock::now();
            float dt = std::chrono::duration<float>(now - last).count();
            last = now;
            // The screenshot is taken inside the last frame, so it shows that frame's debug lines.
            bool lastFrame = o.frames && frames + 1 >= o.frames;
            // Must come before Step, whose UI phase picks the request up. With --frames 3
            // lastFrame is true when frames is 2, the third pass.
            if (lastFrame && !o.screenshot.empty()) devtools->RequestScreenshot(o.screenshot);
            engine.Step(std::min(dt, 0.1f));  // a long hitch must not tunnel the physics
            ++frames;
            if (lastFrame) break;
            // Tested after the step, so the frame that reaches the limit is still completed.
            if (o.simSeconds > 0 && Time::time() >= o.simSeconds) break;
        }
        if (!o.screenshot.empty()) {
            // Without --frames the loop cannot know its last frame ahead, so the picture is taken
            // here, after it.
            bool saved = o.frames ? devtools->screenshotSaved() : app::SaveScreenshot(engine, o.screenshot);
            if (!saved) {
                std::cerr << "captive: could not save the screenshot '" << o.screenshot << "'\n";
                return 1;
            }
        }
    }
    // Autoplay: 0 once its route's ending has started, 1 when it gave up or the time ran out.
    int exitCode = engine.exitCode();
    if (auto* bot = engine.GetSystem<autoplay::AutoplayBot>()) exitCode = bot->FinishRun();
    Prefs::Flush();
    Trace::Close();
    return exitCode;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = app::ParseCommandLine(args);
    if (!parsed.options) {
        std::cerr << "captive: " << parsed.error << "\n(see captive --help)\n";
        return 2;
    }
    // Reached only when the whole line parsed, so --help next to an unknown flag gives the error,
    // not the help.
    if (parsed.options->help) {
        std::cout << app::UsageText();
        return 0;
    }
    return Run(*parsed.options);
}
