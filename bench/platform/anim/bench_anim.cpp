// bench_anim.cpp -- the animation and audio phases of a frame with 50 animated characters:
// state machines on walk / run clips with transform tracks and footstep events that play
// one-shots on the null mixer. The budget for both phases together is 5 us a frame.
#include <benchmark/benchmark.h>

#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

// Fixed step handed to both systems, so the simulated time per iteration does not depend on how
// fast the machine runs.
constexpr float kDt = 1.0f / 60;

// Receives the walk clip's footstep events like the game's footstep components do.
class Footsteps final : public Component {
    ENGINE_COMPONENT(Footsteps)
public:
    AudioSource* source = nullptr;
    AudioClipPtr step;
    // Matches the function name that WalkClip puts in its events; any other message returns false
    // and plays nothing. Both source and step must be set before the first event arrives, because
    // source is dereferenced unchecked.
    bool ReceiveMessage(std::string_view method, const MessageArg&) override {
        if (method != "footSteps") return false;
        source->PlayOneShot(step);
        return true;
    }
};

// Builds a looping clip whose keys and events scale with length. Five keys sit at quarter points:
// a length of 1 gives 0, 0.25, 0.5, 0.75 and 1. Odd keys are raised and even ones are not, so
// first and last match and the loop closes without a jump.
AnimationClip WalkClip(const char* name, float length) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = true;
    AnimationTrack bob;
    bob.path = "Body";
    bob.smooth = true;
    for (int i = 0; i <= 4; ++i) {
        TrackKey k;
        k.time = length * static_cast<float>(i) / 4;
        k.value = {0, (i % 2) ? 0.05f : 0.0f, 0};
        bob.keys.push_back(k);
    }
    // The copy keeps the path, smoothing and key times; only the property and the values are
    // replaced.
    AnimationTrack sway = bob;
    sway.property = TrackProperty::EulerAngles;
    for (size_t i = 0; i < sway.keys.size(); ++i) sway.keys[i].value = {0, 0, (i % 2) ? 3.0f : -3.0f};
    c.tracks = {bob, sway};
    ClipEvent left, right;
    // The two steps fall on the raised keys: at 0.15 and 0.45 for the 0.6 run clip.
    left.time = length * 0.25f;
    left.function = right.function = "footSteps";
    left.arg = "0";
    right.time = length * 0.75f;
    right.arg = "1";
    c.events = {left, right};
    return c;
}

struct World {
    // Declared before the two systems because their initialisers call AddSystem on it, and members
    // are initialised in declaration order.
    Engine engine{EngineConfig{.headless = true}};
    AnimationSystem* anim = engine.AddSystem(std::make_unique<AnimationSystem>());
    AudioSystem* audio = engine.AddSystem(std::make_unique<AudioSystem>(false));
    std::vector<Animator*> animators;

    explicit World(int count) {
        Log::SetLevel(LogLevel::Error);
        engine.scenes().NewScene("bench");
        auto ctrl = std::make_shared<AnimatorController>();
        AnimatorParameter v;
        v.name = "velocity";
        ctrl->parameters = {v};
        AnimatorState walk, run;
        walk.name = "Walk";
        walk.clip = "walk";
        run.name = "Run";
        run.clip = "run";
        ctrl->states = {walk, run};
        AnimatorTransition up, down;
        up.from = "Walk";
        up.to = down.from = "Run";
        down.to = "Walk";
        // Velocity 3 leads to Run and 1 back to Walk. Exactly 2 meets neither condition, so the
        // current state holds.
        up.conditions = {{"velocity", ConditionMode::Greater, 2}};
        down.conditions = {{"velocity", ConditionMode::Less, 2}};
        ctrl->transitions = {up, down};
        // Called once the states and transitions are filled in; all the animators then share this
        // one controller.
        ctrl->Prepare();
        auto step = AudioSynth::MakeClip("step", AudioSynth::Noise(0.15f));
        auto hum = AudioSynth::MakeClip("hum", AudioSynth::Tone(110, 1.0f));
        for (int i = 0; i < count; ++i) {
            GameObject* go = CreateGameObject("Guard " + std::to_string(i));
            CreateGameObject("Body", &go->transform());
            auto* src = go->AddComponent<AudioSource>();
            src->playOnAwake = false;
            src->clip = hum;
            src->loop = true;
            src->Play();
            auto* feet = go->AddComponent<Footsteps>();
            feet->source = src;
            feet->step = step;
            auto* a = go->AddComponent<Animator>();
            // Clip names must match those the states refer to. Each walk is 0.01 longer than the
            // one before, 1.00 up to 1.49 for 50 guards, which spreads the footsteps over
            // different frames.
            a->clips = {WalkClip("walk", 1.0f + 0.01f * static_cast<float>(i)), WalkClip("run", 0.6f)};
            a->SetController(ctrl);
            a->SetFloat("velocity", (i % 3 == 0) ? 3.0f : 1.0f);
            animators.push_back(a);
        }
        Frame();  // builds every state machine
        // Drops what setup recorded, so measuring starts from an empty list.
        audio->ClearRecord();
    }
    // Animation goes first, so one-shots started by its footstep events are already there for the
    // audio step of the same frame.
    void Frame() {
        anim->OnAnimation(kDt);
        audio->OnAudio(kDt);
    }
};

void BM_AnimationAndNullMixer(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    // Drives the gait changes: frame 120 sets every seventh guard to 3, frame 240 sets them to 1,
    // and so on. With 50 guards that is eight, of which 0, 21 and 42 are already at 3 the first
    // time.
    int frame = 0;
    for (auto _ : state) {
        // Every couple of seconds some guards change gait, so transitions happen too.
        if (++frame % 120 == 0)
            for (size_t i = 0; i < w.animators.size(); i += 7)
                w.animators[i]->SetFloat("velocity", (frame / 120) % 2 ? 3.0f : 1.0f);
        w.Frame();
        // Keeps the list of played sounds from growing with the iteration count.
        if (w.audio->played().size() > 2048) w.audio->ClearRecord();
    }
    state.counters["objects"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_AnimationAndNullMixer)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// Velocities stay as World set them, so no gait changes occur here. Footstep events still call
// PlayOneShot, hence the clearing although OnAudio is not run.
void BM_AnimationOnly(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        w.anim->OnAnimation(kDt);
        if (w.audio->played().size() > 2048) w.audio->ClearRecord();
    }
}
BENCHMARK(BM_AnimationOnly)->Arg(50)->Unit(benchmark::kMicrosecond);

// One-off clips on the default-clip player (recoil, hit shake) restarted as they end.
void BM_DefaultClipPlayers(benchmark::State& state) {
    Engine engine{EngineConfig{.headless = true}};
    auto* anim = engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.scenes().NewScene("bench");
    std::vector<AnimationPlayer*> players;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = CreateGameObject("Prop");
        CreateGameObject("Body", &go->transform());
        auto* p = go->AddComponent<AnimationPlayer>();
        AnimationClip c = WalkClip("shake", 0.5f);
        // Without looping the clip comes to an end, which is what the restart check in the timed
        // loop waits for.
        c.loop = false;
        c.relative = true;
        // These props have no Footsteps component to receive the events.
        c.events.clear();
        p->clipData = {c};
        p->Play();
        players.push_back(p);
    }
    // All props start together with equal clips of 0.5, about 30 steps, so their restarts bunch
    // into the same iterations and are part of the measured time.
    for (auto _ : state) {
        anim->OnAnimation(kDt);
        for (AnimationPlayer* p : players)
            if (!p->isPlaying()) p->Play();
    }
}
BENCHMARK(BM_DefaultClipPlayers)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
