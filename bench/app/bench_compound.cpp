// bench_compound.cpp -- the real compound (build indices 1 and 2) through the program's own wiring:
// a frame with the game running, the scene load with its navigation mesh, and the renderer from
// the player's view at the places a player looks at.
//
//   taskset -c 2-14 bench_compound --benchmark_filter='Load|GameFrame'           headless figures
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 bench_compound --benchmark_filter=View
//   SDL_VIDEODRIVER=offscreen bench_compound --shots=DIR                          each view's PNG
//
// Goals: logic + physics + navigation 0.25 ms a frame or less; load 300 ms or less; 60 fps or
// more at 1280 x 720, quality 2, on two cores. bench/app/compound_figures.sh adds the whole
// process's peak memory and real-time factor.
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "interaction/Interaction.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioClips.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderSystem.h"
#include "player/FirstPersonController.h"

namespace {

using namespace engine;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60;
const char* const kRoutes[] = {"", "gate", "heli", "sewer"};

// The program's start-up on a fresh user folder: "Normal", the scene's own mode, English, quality 2.
std::unique_ptr<Engine> StartProgram(int scene, bool headless, const std::string& route) {
    Log::SetLevel(LogLevel::Error);
    const std::string dir = (std::filesystem::temp_directory_path() / "captive_bench_compound").string();
    std::filesystem::create_directories(dir);
    App::SetPersistentDataPath(dir);
    // CAPTIVE_BENCH_DATA: another data folder (a snapshot, so two builds compare on the same scenes).
    const char* data = std::getenv("CAPTIVE_BENCH_DATA");
    App::SetDataPath(data && *data ? data : CAPTIVE_SOURCE_DATA_DIR);
    Prefs::Open(dir + "/prefs.json");
    Prefs::DeleteAll();
    Prefs::SetString("Difficulty", scene == 2 ? "Nightmare" : "Normal");
    Prefs::SetString("GameMode", scene == 2 ? "Nightmare" : "Classic");
    Prefs::SetString("Language", "EN");
    // As the menu leaves it at "Medium": the cameras' post-processing reads it at their start.
    Prefs::SetInt("Quality", 2);
    Time::SetTimeScale(1);
    app::Options o;
    o.headless = headless;
    o.autoplay = route;
    auto e = std::make_unique<Engine>(EngineConfig{.headless = headless, .headlessFrameTime = kFrame});
    app::RegisterAllComponents(ComponentRegistry::Get());
    std::string error;
    if (!app::AddSystems(*e, o, error)) {
        std::fprintf(stderr, "bench_compound: %s\n", error.c_str());
        return nullptr;
    }
    if (!e->scenes().LoadBuildList(App::dataPath() + "/scenes/build.json", &error)) {
        std::fprintf(stderr, "bench_compound: %s\n", error.c_str());
        return nullptr;
    }
    return e;
}

void Stop(std::unique_ptr<Engine>& e) {
    Input::Reset();
    e.reset();
    Time::SetTimeScale(1);
    Prefs::Save();
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
}

double Mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / static_cast<double>(v.size());
}

// The load as the menu does it: objects, Awake/OnEnable, the colliders, the navigation mesh.
void BM_SceneLoad(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    double navMs = 0;
    for (auto _ : state) {
        auto e = StartProgram(scene, true, "");
        if (!e) {
            state.SkipWithError("the program's systems did not start");
            return;
        }
        const auto t0 = Clock::now();
        const bool ok = e->scenes().LoadSceneNow(scene);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        if (!ok) {
            state.SkipWithError("the scene did not load");
            return;
        }
        if (auto* nav = NavigationSystem::Current()) navMs += nav->lastBuildMilliseconds();
        Stop(e);
    }
    state.counters["nav_ms"] = navMs / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SceneLoad)->ArgName("scene")->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

// Three simulated minutes on "Normal" from the first frame of day 1: the guard on his patrol, and
// with a route the autoplay walking it (he sees it, chases, catches; a new day starts). Route 0:
// nobody at the controls, the player lies in the cell. Time per frame is the whole headless frame
// less the bot's planning (a player's input costs nothing); the counters split it (ms, medians) into the game's own logic (FixedUpdate, Start, Update,
// sequences, LateUpdate, end of frame), physics (the fixed steps of the systems, events included),
// navigation (the crowd), and the rest (animation, the null audio, UI layout).
void BM_GameFrame(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const int route = static_cast<int>(state.range(1));
    Random::Seed(3);
    auto e = StartProgram(scene, true, kRoutes[route]);
    if (!e || !e->scenes().LoadSceneNow(scene)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    int captures = 0, days = 0, endings = 0;
    const int listener = Trace::AddListener([&](const Json& r) {
        const std::string ev = r.value("event", "");
        captures += ev == "captured";
        days += ev == "day_started";
        endings += ev == "ending";
    });
    // The bot's own planning runs in the update phase (its hook goes first): a hook added after
    // it marks where it ended, so its share comes out of the logic figure.
    Clock::time_point stepStart, botEnd;
    const int hook = e->AddPreUpdateHook([&] { botEnd = Clock::now(); });
    std::vector<double> logic, physics, nav, rest, total, bot;
    const size_t n = static_cast<size_t>(state.max_iterations);
    for (auto* v : {&logic, &physics, &nav, &rest, &total, &bot}) v->reserve(n);
    int chasing = 0;
    Ref<captive::EnemyAI> guard = FindObjectOfType<captive::EnemyAI>();
    for (auto _ : state) {
        stepStart = Clock::now();
        e->Step(kFrame);
        const FramePhaseTimes& t = e->phaseTimes();
        const double fixed = t.ms[1] - t.fixedSystemsMs;
        const double before = t.ms[0] + t.ms[1] + t.ms[2];
        const double botMs =
            route ? std::max(0.0, std::chrono::duration<double, std::milli>(botEnd - stepStart).count() - before) : 0.0;
        bot.push_back(botMs);
        logic.push_back(t.ms[0] + fixed + t.ms[2] + t.ms[3] - botMs + t.ms[4] + t.ms[6] + t.ms[11]);
        physics.push_back(t.fixedSystemsMs);
        nav.push_back(t.ms[5]);
        rest.push_back(t.ms[7] + t.ms[8] + t.ms[9] + t.ms[10]);
        total.push_back(t.ms[12] - botMs);
        state.SetIterationTime((t.ms[12] - botMs) * 1e-3);
        if (auto* g = guard.get(); g && g->isChasing) ++chasing;
    }
    Trace::RemoveListener(listener);
    e->RemovePreUpdateHook(hook);
    std::vector<double> sum(total.size());
    for (size_t i = 0; i < total.size(); ++i) sum[i] = logic[i] + physics[i] + nav[i];
    state.counters["logic_ms"] = Median(logic);
    state.counters["physics_ms"] = Median(physics);
    state.counters["nav_ms"] = Median(nav);
    state.counters["rest_ms"] = Median(rest);
    state.counters["bot_ms"] = Median(bot);  // the autoplay's planning, left out of every other figure
    // The budgeted sum, median and mean (the mean carries other programs' interruptions).
    state.counters["lpn_med_ms"] = Median(sum);
    state.counters["lpn_mean_ms"] = Mean(sum);
    state.counters["frame_med_ms"] = Median(total);
    std::vector<double> sorted = total;
    std::sort(sorted.begin(), sorted.end());
    state.counters["frame_p99_ms"] = sorted.empty() ? 0 : sorted[sorted.size() * 99 / 100];
    // Simulated seconds per wall second at the mean whole frame.
    state.counters["x_realtime"] = Mean(total) > 0 ? 1000.0 * kFrame / Mean(total) : 0;
    state.counters["chase_share"] = total.empty() ? 0 : static_cast<double>(chasing) / static_cast<double>(total.size());
    state.counters["captures"] = captures;
    state.counters["days"] = days;
    state.counters["endings"] = endings;
    Stop(e);
}
BENCHMARK(BM_GameFrame)
    ->ArgNames({"scene", "route"})
    ->Args({1, 0})
    ->Args({1, 1})
    ->Args({1, 2})
    ->Args({1, 3})
    ->Args({2, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3 * 60 * 60);

// The idle compound frame (nobody at the controls) beside the libraries' own floor for the same
// world in the same run: Detour's crowd update, timed inside those very frames, plus Bullet's bare
// step of the very world the game built, repeated as often as the game steps (0.02 s fixed steps).
// Goal: frame_us at most 2x floor_us (ratio <= 2).
void BM_LibraryFloor(benchmark::State& state) {
    Random::Seed(3);
    auto e = StartProgram(1, true, "");
    if (!e || !e->scenes().LoadSceneNow(1)) {
        state.SkipWithError("the scene did not load");
        return;
    }
    for (int i = 0; i < 600; ++i) e->Step(kFrame);  // past the wake-up: the guard on his round
    auto* nav = NavigationSystem::Current();
    auto* physics = PhysicsSystem::Current();
    if (!nav || !physics) {
        state.SkipWithError("no navigation or physics system");
        return;
    }
    const double crowd0 = nav->crowdUpdateSeconds();
    std::vector<double> frames;
    frames.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        e->Step(kFrame);
        frames.push_back(e->phaseTimes().ms[12] * 1e3);
        state.SetIterationTime(e->phaseTimes().ms[12] * 1e-3);
    }
    const double n = static_cast<double>(frames.size());
    const double crowdUs = (nav->crowdUpdateSeconds() - crowd0) * 1e6 / n;
    btDiscreteDynamicsWorld& world = physics->world().bullet();
    constexpr int kSteps = 3000;
    const auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) world.stepSimulation(0.02f, 0, 0.02f);
    const double stepUs = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / kSteps;
    const double floorUs = crowdUs + stepUs * (kFrame / 0.02);
    state.counters["frame_us"] = Mean(frames);
    state.counters["frame_med_us"] = Median(frames);
    state.counters["bullet_step_us"] = stepUs;
    state.counters["detour_us"] = crowdUs;
    state.counters["floor_us"] = floorUs;
    state.counters["ratio"] = floorUs > 0 ? Mean(frames) / floorUs : 0;
    state.counters["colliders"] = physics->colliderCount();
    Stop(e);
}
BENCHMARK(BM_LibraryFloor)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3 * 60 * 60);

// CPU seconds of every thread of the process (llvmpipe's rasteriser threads included).
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Where the player stands (the capsule's centre) and looks (yaw about Y, pitch down positive).
struct Spot {
    const char* name;
    Vec3 position;
    float yaw, pitch;
};
const Spot kSpots[] = {
    {"cell", {-17.5f, 1.0f, 8.5f}, 90, 5},      // the start: on the floor of cell 1, facing its door
    {"yard_gate", {0, 1.0f, -20}, 180, 2},      // mid-yard, the main gate ahead
    {"corridor", {-13, 1.0f, 7.5f}, 0, 3},      // the house corridor, its length ahead
    {"helicopter", {8, 1.0f, -8}, 135, 6},      // the pad, the helicopter ahead
    {"well", {10, 1.0f, 2.5f}, 0, 10},          // the well in the yard
    {"porch", {-13, 1.0f, 3.3f}, 150, 4},        // out of the front door: the yard, the gate far off
    {"grave", {-10.5f, 1.0f, 21.6f}, -35, 14},   // behind the house: the grave and the power button
    {"electric_box", {-3, 1.0f, 9.4f}, -90, 6},   // the box on the house's east wall
    // From some 25 m, the landmarks that must read as shapes through the fog.
    {"gate_25m", {0, 1.0f, -5}, 180, 0},
    {"house_25m", {-5, 1.0f, -17}, -19, 0},
    {"heli_25m", {-6, 1.0f, 0}, 125, 0},
    {"well_25m", {-10, 1.0f, -8}, 51, 0},
};

// The game in a window with the player's eyes at a spot: the guard and the scorpion stand still
// (their AI off) so the view stays put; in scene 2 the player holds the flashlight. Null, with
// *why set, when it cannot be had.
std::unique_ptr<Engine> StartAtSpot(int scene, const Spot& spot, const char** why, bool torch = true) {
    Random::Seed(3);
    auto e = StartProgram(scene, false, "");
    if (!e) {
        *why = "no GL window (set SDL_VIDEODRIVER=offscreen)";
        return nullptr;
    }
    if (!e->scenes().LoadSceneNow(scene)) {
        *why = "the scene did not load";
        return nullptr;
    }
    auto* rs = RenderSystem::Get();
    rs->SetVSync(false);
    rs->SetTargetFrameRate(-1);
    rs->SetQualityLevel(2);
    for (int i = 0; i < 30; ++i) e->Step(kFrame);  // Start, the first batches
    for (auto* ai : FindObjectsOfType<captive::EnemyAI>()) ai->SetEnabled(false);
    for (auto* ai : FindObjectsOfType<captive::scorpionAI>()) ai->SetEnabled(false);
    GameObject* player = FindObject("Player");
    auto* fpc = player ? player->GetComponent<captive::FirstPersonController>() : nullptr;
    if (!fpc) {
        *why = "no player";
        Stop(e);
        return nullptr;
    }
    if (scene == 2 && torch) {
        auto* interaction = player->GetComponentInChildren<captive::Interaction>();
        GameObject* torch = FindObject("FlashLight", true);
        if (!interaction || !torch) {
            *why = "no flashlight to hold";
            Stop(e);
            return nullptr;
        }
        interaction->PickItem(torch);
    }
    // Past the wake-up (the controller takes the look back) in long frames, then onto the spot.
    for (int i = 0; i < 80; ++i) e->Step(0.1f);
    player->transform().SetPosition(spot.position);
    fpc->mouseLook.SetCharacterTargetRot(Quat::Euler(0, spot.yaw, 0));
    fpc->mouseLook.SetCameraTargetRot(Quat::Euler(spot.pitch, 0, 0));
    for (int i = 0; i < 20; ++i) e->Step(kFrame);
    return e;
}

// The whole game frame in a window (logic, physics, navigation, UI, render, swap) from the
// player's eyes at one spot. Arg 0: scene; arg 1: index into kSpots.
void BM_View(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const Spot& spot = kSpots[state.range(1)];
    state.SetLabel(spot.name);
    const char* why = "";
    auto e = StartAtSpot(scene, spot, &why);
    if (!e) {
        state.SkipWithError(why);
        return;
    }
    auto* rs = RenderSystem::Get();
    rs->WaitForGPU();
    double submit = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        e->Step(kFrame);
        submit += rs->stats().submitMs;
    }
    rs->WaitForGPU();
    const double frames = static_cast<double>(state.iterations());
    const RenderStats& s = rs->stats();
    state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
    // All threads' CPU per frame: on two cores the frame rate cannot exceed 2000 / cpu_ms.
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000.0 / frames;
    state.counters["submit_ms"] = submit / frames;
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = s.triangles;
    // The capsule settling onto the ground; more than a few centimetres means a bad spot.
    state.counters["moved_m"] = Distance(FindObject("Player")->transform().position(), spot.position);
    Stop(e);
}
BENCHMARK(BM_View)
    ->ArgNames({"scene", "spot"})
    ->ArgsProduct({{1, 2}, benchmark::CreateDenseRange(0, static_cast<int>(std::size(kSpots)) - 1, 1)})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// Where the windowed game's memory goes (quality 2, the player in the yard, 600 frames in), in MB:
// the process's resident and peak sizes; the C heap in use (the game's objects and the software
// driver's copies both live there); what the game handed the GL (mesh buffers, textures with mips,
// render targets: the driver's share); the sound clips' samples. Goal: peak 150 MB or less.
// Arg 1 = 0: the same scene headless, so heap_mb there is the game's own share without a driver.
void BM_Memory(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const bool window = state.range(1) != 0;
    const char* why = "";
    std::unique_ptr<Engine> e;
    if (window) {
        e = StartAtSpot(scene, kSpots[1], &why);
    } else {
        Random::Seed(3);
        e = StartProgram(scene, true, "");
        if (e && !e->scenes().LoadSceneNow(scene)) e.reset();
        why = "the scene did not load";
    }
    if (!e) {
        state.SkipWithError(why);
        return;
    }
    for (auto _ : state)
        for (int i = 0; i < 600; ++i) e->Step(kFrame);
    auto mb = [](double bytes) { return bytes / (1024.0 * 1024.0); };
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    const struct mallinfo2 mi = mallinfo2();
    const RenderStats s = window ? RenderSystem::Get()->stats() : RenderStats{};
    double audio = 0;
    for (const std::string& name : AudioClips::Names())
        if (AudioClipPtr c = AudioClips::Find(name)) audio += static_cast<double>(c->sampleBytes());
    state.counters["rss_mb"] = mb(static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)));
    state.counters["peak_mb"] = static_cast<double>(u.ru_maxrss) / 1024.0;
    state.counters["heap_mb"] = mb(static_cast<double>(mi.uordblks + mi.hblkhd));
    state.counters["gl_buffers_mb"] = mb(static_cast<double>(s.bufferBytes));
    state.counters["gl_textures_mb"] = mb(static_cast<double>(s.textureBytes));
    state.counters["gl_targets_mb"] = mb(static_cast<double>(s.targetBytes));
    state.counters["audio_mb"] = mb(audio);
    Stop(e);
}
BENCHMARK(BM_Memory)->ArgNames({"scene", "window"})->ArgsProduct({{1, 2}, {0, 1}})->Iterations(1)->Unit(benchmark::kMillisecond);

// Each spot's view as a PNG, to check what the figures are of, with its mean luma (Rec. 601, 0..255)
// over the whole frame and over a disc at the centre (where the flashlight's beam falls), one line
// each: "shot <scene> <variant> <spot> <mean> <centre>". Scene 2 is shot with and without the torch.
double MeanLuma(const std::vector<uint8_t>& px, int w, int h, float disc) {
    double sum = 0;
    long n = 0;
    const float r2 = disc * disc * static_cast<float>(h) * static_cast<float>(h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = static_cast<float>(x) - static_cast<float>(w) * 0.5f, dy = static_cast<float>(y) - static_cast<float>(h) * 0.5f;
            if (disc > 0 && dx * dx + dy * dy > r2) continue;
            const uint8_t* p = &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            ++n;
        }
    return n ? sum / static_cast<double>(n) : 0;
}

int WriteShots(const std::string& dir) {
    std::filesystem::create_directories(dir);
    struct Variant {
        int scene;
        bool torch;
        const char* name;
    };
    for (const Variant& v : {Variant{1, false, "classic"}, Variant{2, false, "nightmare_dark"}, Variant{2, true, "nightmare_torch"}})
        for (const Spot& spot : kSpots) {
            const char* why = "";
            auto e = StartAtSpot(v.scene, spot, &why, v.torch);
            if (!e) {
                std::fprintf(stderr, "bench_compound: %s\n", why);
                return 1;
            }
            const std::string path = dir + "/" + v.name + "_" + spot.name + ".png";
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            const bool saved = RenderSystem::Get()->SaveScreenshot(path) && RenderSystem::Get()->ReadPixels(px, w, h);
            Stop(e);
            if (!saved) return 1;
            std::printf("shot %d %s %s %.1f %.1f\n", v.scene, v.name, spot.name, MeanLuma(px, w, h, 0), MeanLuma(px, w, h, 0.2f));
            std::fflush(stdout);
        }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--shots=", 8) == 0) return WriteShots(argv[i] + 8);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
