// AudioSynth.h -- building blocks for sounds made in code: tones, sweeps, noise, envelopes,
// filters and note sequences, all mono at a chosen rate, deterministic for a seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

enum class Waveform { Sine, Square, Triangle, Saw };

// One note of a melody; frequency 0 is a rest.
struct SynthNote {
    float frequency = 440;
    float seconds = 0.25f;
    float amplitude = 1;
};

class AudioSynth {
public:
    static constexpr int kRate = 22050;
    using Samples = std::vector<float>;

    static Samples Silence(float seconds, int rate = kRate);
    static Samples Tone(float frequency, float seconds, Waveform w = Waveform::Sine, float amplitude = 1,
                        int rate = kRate);
    // Frequency glides exponentially from f0 to f1 (a creak, a siren, a falling whistle).
    static Samples Sweep(float f0, float f1, float seconds, Waveform w = Waveform::Sine, float amplitude = 1,
                         int rate = kRate);
    // White noise in -amplitude..amplitude.
    static Samples Noise(float seconds, float amplitude = 1, uint32_t seed = 1, int rate = kRate);
    // Each note with a short attack and release so notes do not click.
    static Samples Notes(const std::vector<SynthNote>& notes, Waveform w = Waveform::Sine, float attack = 0.01f,
                         float release = 0.05f, int rate = kRate);
    static float MidiToFrequency(int midiNote);

    // Attack, decay to the sustain level, hold, and release over the buffer's last `release` seconds.
    static void Envelope(Samples& s, float attack, float decay, float sustain, float release, int rate = kRate);
    // Exponential decay to 1/e every `tau` seconds (plucks, knocks, footsteps).
    static void Decay(Samples& s, float tau, int rate = kRate);
    static void LowPass(Samples& s, float cutoffHz, int rate = kRate);
    static void HighPass(Samples& s, float cutoffHz, int rate = kRate);
    static void Gain(Samples& s, float gain);
    // Scales so the loudest sample reaches `peak` (silence stays silent).
    static void Normalize(Samples& s, float peak = 0.9f);
    // `b` scaled by gainB added onto `a` starting at sample `offset`; the result is as long as needed.
    static Samples Mix(const Samples& a, const Samples& b, float gainB = 1, size_t offset = 0);
    static Samples Concat(const Samples& a, const Samples& b);

    // The clip keeps the samples as 16-bit PCM (clamped to -1..1).
    static AudioClipPtr MakeClip(std::string name, Samples mono, int rate = kRate);
};

}  // namespace engine
