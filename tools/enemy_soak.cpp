// enemy_soak.cpp -- the headless game on the enemy yard with a wandering player bot, for hours of game
// time: every capture must be followed by a day start, the bonus-day offer or a death scene.
//
//   enemy_soak [--scene FILE] [--sim-seconds S | --hours H] [--seed N] [--data-dir D] [--user-dir D]
//
// Same wiring as `captive --headless`; after a death scene the game starts again from the scene file, so
// the run covers many games. Exit 0 when no capture went unanswered, 1 otherwise, 2 on bad arguments.
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"

namespace {

using engine::Vec3;

// Walks the player between the yard's spots, runs now and then, crouches, hides in the wardrobe and
// comes out again. Turns the body through the mouse look's target, as a look input would.
class SoakWanderer final : public engine::Component {
    ENGINE_COMPONENT(SoakWanderer)
public:
    std::vector<Vec3> spots;
    // Compared with the current goal by equality, so it must be an exact copy of one entry of
    // `spots`, or the wanderer never tries to hide.
    Vec3 wardrobeFront{};

    void Update() override {
        auto* fpc = GetComponent<captive::FirstPersonController>();
        auto* body = GetComponent<captive::Player>();
        if (!fpc || !body || spots.empty()) return;
        const float dt = engine::Time::deltaTime();
        // While hidden he stands still and only the countdown runs. The same HidePlayer call that
        // took him in takes him out, and it is repeated each frame after the time is up until
        // isHiding drops.
        if (body->isHiding) {
            engine::Input::SimulateAxis("Vertical", 0);
            if ((hideLeft_ -= dt) <= 0) body->HidePlayer();
            return;
        }
        Vec3 pos = transform().position();
        Vec3 to = goal_ - pos;
        // The spots carry a height of their own; only the distance on the ground decides whether
        // he has arrived.
        to.y = 0;
        // The clock runs from the choice of the goal, not from the last movement: after 8 s any
        // goal is given up, even one he is still walking towards. This is what frees him from a
        // corner, since he steers in a straight line.
        if (to.Length() < 0.8f || (stuckFor_ += dt) > 8) {
            // Also reached through the 8 s timeout, so nearObject decides whether there is
            // something to hide in. Seven times in ten he then goes in, for 1 to 12 s.
            if (goal_ == wardrobeFront && body->nearObject && engine::Random::Value() < 0.7f) {
                hideLeft_ = engine::Random::Range(1.0f, 12.0f);
                body->HidePlayer();
            }
            goal_ = spots[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(spots.size())))];
            run_ = engine::Random::Value() < 0.4f ? 1.0f : 0.6f;
            stuckFor_ = 0;
            if (engine::Random::Value() < 0.1f)
                if (auto* gm = engine::FindObject("GameManager")) gm->SendMessage("Crouch");
            return;
        }
        // The arguments are x then z, so yaw 0 looks along +Z and a goal straight along +X gives
        // 90 degrees.
        const float yaw = std::atan2(to.x, to.z) * 57.29578f;
        fpc->mouseLook.SetCharacterTargetRot(engine::Quat::Euler({0, yaw, 0}));
        engine::Input::SimulateAxis("Vertical", run_);
        engine::Input::SimulateAxis("Horizontal", 0);
    }

private:
    Vec3 goal_{};
    float run_ = 0.6f;
    float stuckFor_ = 0;
    float hideLeft_ = 0;
};

struct Args {
    std::string scene;
    double simSeconds = 600;
    uint64_t seed = 1;
    std::string dataDir, userDir;
};

// An option whose value is missing fails its own test, matches none of the later ones and ends in
// the final else, like an unknown option. Of --sim-seconds and --hours the later one wins; --hours
// 2 gives 7200 s.
bool Parse(int argc, char** argv, Args& a) {
    for (int i = 1; i < argc; ++i) {
        std::string k = argv[i];
        // Takes the argument after the option and moves `i` onto it, so the loop does not read the
        // value as an option.
        auto next = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (k == "--scene" && next(v)) a.scene = v;
        else if (k == "--sim-seconds" && next(v)) a.simSeconds = std::atof(v.c_str());
        else if (k == "--hours" && next(v)) a.simSeconds = std::atof(v.c_str()) * 3600;
        else if (k == "--seed" && next(v)) a.seed = std::strtoull(v.c_str(), nullptr, 10);
        else if (k == "--data-dir" && next(v)) a.dataDir = v;
        else if (k == "--user-dir" && next(v)) a.userDir = v;
        else return false;
    }
    // atof turns text that is no number into 0, so `--sim-seconds abc` is refused here.
    return a.simSeconds > 0;
}

// What the run saw: captures and what answered them, and the longest wait for an answer.
struct Watch {
    std::map<std::string, int> counts;
    double pendingSince = -1;  // game time of an unanswered capture
    double longestWait = 0;
    int unanswered = 0;
    bool offer = false, over = false;
    double overAt = 0, offerAt = 0;
    static constexpr double kAnswerLimit = 30;  // seconds from a capture to the next day, the offer or the end

    // Fed with every trace record. A capture opens a wait, and the next day start, offer or game
    // over closes it; the other events are only counted. The offer and over flags tell the main
    // loop when to act.
    void On(const engine::Json& r) {
        std::string e = r.value("event", "");
        if (e.empty()) return;
        ++counts[e];
        double t = engine::Time::time();
        if (e == "captured") {
            if (pendingSince >= 0) ++unanswered;  // a second capture before the first was answered
            pendingSince = t;
        } else if (e == "day_started" || e == "bonus_offered" || e == "game_over") {
            // Only answered captures reach this maximum. One that Check has timed out has already
            // cleared pendingSince, so its late answer is not measured.
            if (pendingSince >= 0) longestWait = std::max(longestWait, t - pendingSince);
            pendingSince = -1;
            if (e == "bonus_offered") offer = true, offerAt = t;
            if (e == "game_over") over = true, overAt = t;
            if (e == "day_started") offer = false;
        }
    }
    void Check() {
        if (pendingSince >= 0 && engine::Time::time() - pendingSince > kAnswerLimit) {
            ++unanswered;
            std::cerr << "enemy_soak: a capture at t=" << pendingSince << " s had no answer within " << kAnswerLimit
                      << " s\n";
            // Cleared so that one capture is counted once and not again on each later frame.
            pendingSince = -1;
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    using namespace engine;
    Args a;
    // Set before Parse so that --scene can replace it.
    a.scene = std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/enemy_yard.json";
    if (!Parse(argc, argv, a)) {
        std::cerr << "usage: enemy_soak [--scene FILE] [--sim-seconds S | --hours H] [--seed N] [--data-dir D] "
                     "[--user-dir D]\n";
        return 2;
    }
    App::SetDataPath(a.dataDir.empty() ? CAPTIVE_SOURCE_DATA_DIR : a.dataDir);
    std::string tmpUser;
    if (a.userDir.empty()) {
        // mkdtemp writes the unique name over the X's in place, which is why it gets the string's
        // own buffer. tmpUser remembers the folder for removal at the end; a folder given with
        // --user-dir is kept.
        std::string tmpl = (std::filesystem::temp_directory_path() / "enemy-soak-XXXXXX").string();
        tmpUser = a.userDir = mkdtemp(tmpl.data());
    }
    App::SetPersistentDataPath(a.userDir);
    Settings::Reload();
    // The local ad network counts real seconds; the run goes a thousand times faster than that.
    Settings::Override("ads.loadSeconds", "0.005");
    Settings::Override("ads.countdownSeconds", "0.005");
    Random::Seed(a.seed);
    Prefs::SetString("GameMode", "Classic");
    Prefs::SetString("Difficulty", "Hard");
    Prefs::SetString("Language", "EN");

    int status = 0;
    {
        EngineConfig cfg;
        cfg.headless = true;
        Engine engine(cfg);
        // Declared after the engine and so destroyed before it: the SDKs shut down while the
        // engine still exists. Both are gone before the preferences are flushed and the folder is
        // removed below.
        struct SdkShutdown {
            ~SdkShutdown() {
                AdNetwork::Shutdown();
                Analytics::Shutdown();
            }
        } sdkShutdown;
        app::Options o;
        o.headless = true;
        app::RegisterAllComponents(ComponentRegistry::Get());
        ComponentRegistry::Get().Add<SoakWanderer>();
        std::string error;
        if (!app::AddSystems(engine, o, error)) {
            std::cerr << "enemy_soak: " << error << "\n";
            return 3;
        }
        // Warnings are counted, not printed: a long run would drown the summary.
        int warnings = 0;
        std::map<std::string, int> warningLines;
        // Each distinct message is printed the first time it comes, while `warnings` counts every
        // repeat. Both listeners hold references to locals of this block.
        int logId = Log::AddListener([&](LogLevel l, const std::string& m) {
            if (l != LogLevel::Info && warningLines[m]++ == 0) std::cerr << "enemy_soak: first " << m << "\n";
            warnings += l != LogLevel::Info;
        });
        Watch watch;
        int traceId = Trace::AddListener([&](const Json& r) { watch.On(r); });

        int games = 0, hides = 0, pullOuts = 0;
        bool pulledThisGame = false;
        captive::EnemyAI* enemy = nullptr;
        captive::Player* body = nullptr;
        std::map<std::string, double> stateSeconds;  // game time in each state while he may act
        std::string lastState;
        double stateSince = 0, longestState = 0;
        std::string longestStateName;
        // Loads the scene afresh and looks everything up again, because the pointers to the last
        // game's enemy and player end with its scene. False when the scene does not load or lacks
        // the player, the enemy or their components. Clearing `over` matters: left set, it would
        // make the main loop start another game on the next frame.
        auto startGame = [&]() -> bool {
            std::vector<SceneError> errors;
            if (!engine.scenes().LoadSceneFile(a.scene, 1, &errors)) {
                for (auto& e : errors) std::cerr << "  " << e.ToString() << "\n";
                return false;
            }
            ++games;
            watch.offer = watch.over = false;
            GameObject* player = FindObject("Player");
            if (!player) return false;
            auto* w = player->AddComponent<SoakWanderer>();
            w->spots = {{-10, 1, -12}, {0, 1, 0},   {10, 1, -10}, {-10, 1, 4},  {3, 1, 10},
                        {10, 1, 10},   {-4, 1, -6}, {0, 1, -13.5}, {-12.9, 1, 0}, {12, 1, 0}};
            // The same point as the ninth spot; SoakWanderer compares the two exactly.
            w->wardrobeFront = {-12.9, 1, 0};
            GameObject* e = FindObject("Enemy");
            enemy = e ? e->GetComponent<captive::EnemyAI>() : nullptr;
            body = player->GetComponent<captive::Player>();
            lastState.clear();
            pulledThisGame = false;
            return enemy && body;
        };
        if (!startGame()) {
            std::cerr << "enemy_soak: the scene could not be loaded\n";
            return 1;
        }

        const auto wall0 = std::chrono::steady_clock::now();
        // A fixed step, whatever the machine's speed: 600 s of game time take about 36000 frames.
        const float dt = 1.0f / 60;
        uint64_t frames = 0;
        double nextOfferTry = 0;
        while (Time::time() < a.simSeconds) {
            engine.Step(dt);
            ++frames;
            watch.Check();
            const double t = Time::time();
            // Time by state is kept only while he may act. The else branch forgets the last state,
            // so a pause ends the current stretch and the time he stood still does not count
            // towards the longest one.
            if (enemy && enemy->canMove && enemy->playerAlive) {
                stateSeconds[enemy->state] += dt;
                if (enemy->state != lastState) {
                    lastState = enemy->state;
                    stateSince = t;
                } else if (t - stateSince > longestState) {
                    longestState = t - stateSince;
                    longestStateName = lastState;
                }
            } else {
                lastState.clear();
            }
            if (body) {
                // Counts the change from visible to hidden, not the frames spent hidden.
                static bool wasHiding = false;
                if (body->isHiding && !wasHiding) ++hides;
                wasHiding = body->isHiding;
            }
            // Set once a game, at the pull-out's start.
            if (enemy && enemy->caughtPlayerHidng && !pulledThisGame) {
                ++pullOuts;
                pulledThisGame = true;
            }
            // The offer flag stays up until a day starts or a new game is loaded. The 2 s let the
            // offer settle, and nextOfferTry keeps the answer from being sent again on every
            // frame: the next one goes out 60 s later at the earliest.
            if (watch.offer && t - watch.offerAt > 2 && t >= nextOfferTry) {
                // Accept the bonus day on every other game, else refuse it.
                if (GameObject* gm = FindObject("GameManager"))
                    gm->SendMessage(games % 2 ? "GiveExtraDay" : "Death");
                nextOfferTry = t + 60;
            }
            // The death scene gets 5 s before the next game is loaded; a load that fails ends the
            // run.
            if (watch.over && t - watch.overAt > 5 && !startGame()) {
                status = 1;
                break;
            }
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        if (watch.unanswered) status = 1;
        std::cout << "enemy_soak: " << Time::time() << " s of game time in " << frames << " frames, " << wall
                  << " s wall (" << (wall > 0 ? Time::time() / wall : 0) << "x real time, "
                  << (frames ? wall * 1e6 / frames : 0) << " us a frame)\n";
        std::cout << "  games " << games << ", captures " << watch.counts["captured"] << ", days started "
                  << watch.counts["day_started"] << ", offers " << watch.counts["bonus_offered"] << ", game overs "
                  << watch.counts["game_over"] << "\n";
        std::cout << "  longest capture-to-answer wait " << watch.longestWait << " s, unanswered captures "
                  << watch.unanswered << ", warnings " << warnings << " (" << warningLines.size() << " distinct)\n";
        std::cout << "  player hid " << hides << " times, pulled out " << pullOuts << " times; longest in one state "
                  << longestState << " s (" << longestStateName << "); time by state:";
        // With no time recorded the divisor becomes 1. The percentages are cut to whole numbers,
        // so they can add up to less than 100.
        double total = 0;
        for (auto& [name, secs] : stateSeconds) total += secs;
        for (auto& [name, secs] : stateSeconds) std::cout << " " << name << " " << int(100 * secs / (total > 0 ? total : 1)) << "%";
        std::cout << "\n";
        // A run without a capture has tested nothing, so it counts as failed even with no
        // unanswered one.
        if (watch.counts["captured"] == 0) {
            std::cerr << "enemy_soak: the enemy never caught the player\n";
            status = 1;
        }
        // Removed before the counters and the watch they refer to leave scope, and before the
        // engine shuts down, which may still log or trace.
        Log::RemoveListener(logId);
        Trace::RemoveListener(traceId);
        Input::Reset();
    }
    Prefs::Flush();
    if (!tmpUser.empty()) {
        // With an error code the removal does not throw, and a folder left behind does not change
        // the exit status.
        std::error_code ec;
        std::filesystem::remove_all(tmpUser, ec);
    }
    return status;
}
