// MechanismClips.cpp -- short tones: a click per key, a rising pair for the right code, a buzz for the wrong one.
#include "interaction/MechanismClips.h"

#include <algorithm>
#include <string>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSynth.h"

namespace captive {

namespace {

using engine::AudioSynth;

void RegisterIfAbsent(const std::string& name, AudioSynth::Samples samples) {
    if (engine::AudioClips::Has(name)) return;
    AudioSynth::Normalize(samples, 0.8f);
    engine::AudioClips::Register(AudioSynth::MakeClip(name, std::move(samples)));
}

// Linear ramps over the first and last moments: a sound that starts or stops at full level clicks.
void FadeEnds(AudioSynth::Samples& s, float seconds) {
    const size_t n = std::min(s.size() / 2, static_cast<size_t>(seconds * AudioSynth::kRate));
    for (size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s[i] *= g;
        s[s.size() - 1 - i] *= g;
    }
}

constexpr float kClickFreeEnds = 0.002f;

}  // namespace

void registerMechanismClips() {
    {
        AudioSynth::Samples s = AudioSynth::Tone(1800, 0.05f, engine::Waveform::Square, 0.5f);
        AudioSynth::Decay(s, 0.012f);
        FadeEnds(s, kClickFreeEnds);
        RegisterIfAbsent("KeypadClick", std::move(s));
    }
    {
        AudioSynth::Samples s = AudioSynth::Concat(AudioSynth::Tone(880, 0.12f), AudioSynth::Tone(1320, 0.2f));
        AudioSynth::Envelope(s, 0.01f, 0.05f, 0.8f, 0.08f);
        RegisterIfAbsent("CodeCorrect", std::move(s));
    }
    {
        AudioSynth::Samples s = AudioSynth::Tone(140, 0.45f, engine::Waveform::Saw, 0.7f);
        AudioSynth::LowPass(s, 900);
        AudioSynth::Envelope(s, 0.01f, 0.1f, 0.8f, 0.1f);
        RegisterIfAbsent("CodeWrong", std::move(s));
    }
    {
        AudioSynth::Samples s = AudioSynth::Mix(AudioSynth::Noise(0.08f, 0.6f, 29), AudioSynth::Tone(90, 0.3f), 0.8f);
        AudioSynth::Decay(s, 0.06f);
        FadeEnds(s, kClickFreeEnds);
        RegisterIfAbsent("PowerSwitch", std::move(s));
    }
}

}  // namespace captive
