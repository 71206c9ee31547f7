// bench_audio.cpp -- the audio phase: the null mixer advancing 50 sources with one-shots, and
// the device path's resampling mix for comparison.
#include <benchmark/benchmark.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

// Times two ways of advancing the same set of looping sources: OnAudio in fixed 1/60 s steps, and
// Mix into a sample buffer. Both benchmarks build a fresh Sources first, so set-up stays outside
// the timed loops, and then drive the audio system directly without stepping the engine.
constexpr float kDt = 1.0f / 60;

struct Sources {
    Engine engine{EngineConfig{.headless = true}};
    AudioSystem* audio = engine.AddSystem(std::make_unique<AudioSystem>(false));
    std::vector<AudioSource*> list;
    AudioClipPtr step = AudioSynth::MakeClip("step", AudioSynth::Noise(0.15f));
    explicit Sources(int n) {
        engine.scenes().NewScene("bench");
        auto hum = AudioSynth::MakeClip("hum", AudioSynth::Tone(110, 1.0f));
        for (int i = 0; i < n; ++i) {
            auto* s = CreateGameObject("S")->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->clip = hum;
            s->loop = true;
            s->spatialBlend = (i % 2) ? 1.0f : 0.0f;
            s->Play();
            list.push_back(s);
        }
    }
};

void BM_NullMixer(benchmark::State& state) {
    Sources w(static_cast<int>(state.range(0)));
    int frame = 0;
    for (auto _ : state) {
        // Every 20th frame one source plays a one-shot, in turn: frame 20 picks index 1, and with
        // 50 sources frame 1000 wraps to index 0.
        if (++frame % 20 == 0) w.list[static_cast<size_t>(frame / 20) % w.list.size()]->PlayOneShot(w.step);
        w.audio->OnAudio(kDt);
        // Emptying the record past 2048 entries keeps it from growing with the iteration count.
        if (w.audio->played().size() > 2048) w.audio->ClearRecord();
    }
}
BENCHMARK(BM_NullMixer)->Arg(50)->Unit(benchmark::kMicrosecond);

// What the SDL path mixes each frame at 48 kHz.
void BM_DeviceMixOneFrame(benchmark::State& state) {
    Sources w(static_cast<int>(state.range(0)));
    // 800 frames are 1/60 s at 48000 Hz, with two floats for each.
    std::vector<float> out(2 * 800);
    for (auto _ : state) {
        w.audio->Mix(out.data(), 800, 48000);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_DeviceMixOneFrame)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
