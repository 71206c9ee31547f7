// GameMusicClips.cpp -- a low drone for the night, a slow minor figure, and a driving chase line.
#include "game/GameMusicClips.h"

#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSynth.h"

namespace captive {

namespace {

using engine::AudioSynth;
using engine::SynthNote;

void RegisterIfAbsent(const std::string& name, AudioSynth::Samples samples, float peak) {
    if (engine::AudioClips::Has(name)) return;
    AudioSynth::Normalize(samples, peak);
    engine::AudioClips::Register(AudioSynth::MakeClip(name, std::move(samples)));
}

std::vector<SynthNote> Figure(const std::vector<int>& midi, float seconds, float amplitude) {
    std::vector<SynthNote> notes;
    for (int m : midi) notes.push_back({m < 0 ? 0 : AudioSynth::MidiToFrequency(m), seconds, amplitude});
    return notes;
}

}  // namespace

void registerGameMusicClips() {
    // Wind over a low fifth: filtered noise plus two quiet sines, 8 s so the loop seam is rare.
    AudioSynth::Samples wind = AudioSynth::Noise(8, 1, 77);
    AudioSynth::LowPass(wind, 300);
    AudioSynth::Samples drone = AudioSynth::Mix(AudioSynth::Tone(55, 8, engine::Waveform::Sine, 0.4f),
                                                AudioSynth::Tone(82.4f, 8, engine::Waveform::Sine, 0.25f));
    RegisterIfAbsent("AmbientNight", AudioSynth::Mix(wind, drone, 0.6f), 0.5f);

    RegisterIfAbsent("MusicCalm",
                     AudioSynth::Notes(Figure({57, -1, 60, 64, -1, 63, 60, -1}, 0.75f, 0.6f),
                                       engine::Waveform::Triangle, 0.05f, 0.3f),
                     0.5f);

    AudioSynth::Samples chase = AudioSynth::Notes(
        Figure({45, 45, 57, 45, 48, 45, 56, 45, 45, 45, 57, 45, 51, 50, 49, 48}, 0.15f, 0.8f), engine::Waveform::Saw,
        0.005f, 0.03f);
    AudioSynth::LowPass(chase, 2500);
    RegisterIfAbsent("MusicChase", std::move(chase), 0.7f);
}

}  // namespace captive
