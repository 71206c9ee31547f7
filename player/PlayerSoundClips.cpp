// PlayerSoundClips.cpp -- short synthesised sounds: filtered noise bursts shaped per floor material.
#include "player/PlayerSoundClips.h"

#include <string>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSynth.h"

namespace captive {

namespace {

using engine::AudioSynth;

struct Material {
    const char* prefix;
    float cutoff;  // brighter for tiles, dull for dirt
    float tau;     // decay: wood rings a little longer
    float knock;   // a low tone under the noise, 0 for none
};

void RegisterIfAbsent(const std::string& name, AudioSynth::Samples samples) {
    if (engine::AudioClips::Has(name)) return;
    AudioSynth::Normalize(samples, 0.8f);
    engine::AudioClips::Register(AudioSynth::MakeClip(name, std::move(samples)));
}

}  // namespace

void registerPlayerSoundClips() {
    const Material materials[] = {
        {"StepTile", 6000, 0.025f, 0},
        {"StepWood", 1800, 0.05f, 140},
        {"StepDirt", 900, 0.04f, 0},
    };
    for (const Material& m : materials) {
        for (int i = 0; i < 4; ++i) {
            // A different seed and pitch per clip so consecutive steps do not sound identical.
            AudioSynth::Samples s = AudioSynth::Noise(0.18f, 1, static_cast<uint32_t>(11 + i * 7));
            AudioSynth::LowPass(s, m.cutoff * (1 + 0.08f * static_cast<float>(i)));
            if (m.knock > 0) s = AudioSynth::Mix(s, AudioSynth::Tone(m.knock + 10.0f * static_cast<float>(i), 0.12f), 0.6f);
            AudioSynth::Decay(s, m.tau);
            RegisterIfAbsent(m.prefix + std::to_string(i), std::move(s));
        }
    }
    for (int i = 0; i < 2; ++i) {
        // A breath: band-limited noise swelling in and out.
        AudioSynth::Samples s = AudioSynth::Noise(0.9f, 1, static_cast<uint32_t>(101 + i));
        AudioSynth::LowPass(s, 1400 + 300.0f * static_cast<float>(i));
        AudioSynth::HighPass(s, 250);
        AudioSynth::Envelope(s, 0.3f, 0.2f, 0.6f, 0.35f);
        RegisterIfAbsent("Exausted" + std::to_string(i), std::move(s));
    }
    {
        AudioSynth::Samples s = AudioSynth::Sweep(220, 90, 0.6f, engine::Waveform::Saw, 0.5f);
        AudioSynth::LowPass(s, 1200);
        AudioSynth::Envelope(s, 0.05f, 0.2f, 0.7f, 0.2f);
        RegisterIfAbsent("FloorCreak", std::move(s));
    }
    {
        AudioSynth::Samples s = AudioSynth::Mix(AudioSynth::Noise(0.3f, 1, 7), AudioSynth::Tone(320, 0.3f), 0.5f);
        AudioSynth::LowPass(s, 3000);
        AudioSynth::Decay(s, 0.06f);
        RegisterIfAbsent("ItemFall", std::move(s));
    }
}

}  // namespace captive
