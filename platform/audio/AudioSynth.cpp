// AudioSynth.cpp -- oscillators, noise, envelopes and one-pole filters.
#include "platform/audio/AudioSynth.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace engine {

namespace {
// Builds sounds as mono float buffers and turns them into clips. Generators such as Sweep and
// Noise size a new buffer with Count; Envelope, Decay, the filters and the gain steps then rewrite
// it in place, and MakeClip converts the result to 16-bit at the end. Nothing is kept between
// calls, so the same arguments give the same samples. Buffers don't carry their rate: pass the
// same one to each step, or times, cutoffs and pitch shift.
size_t Count(float seconds, int rate) {
    if (!std::isfinite(seconds) || seconds <= 0 || rate <= 0) return 0;
    // The 600 second cap bounds the allocation. The fraction is dropped: 0.25 s at 22050 gives
    // 5512 samples.
    return static_cast<size_t>(std::min(seconds, 600.0f) * static_cast<float>(rate));
}

float Osc(Waveform w, double phase) {  // phase in cycles
    // Keeps only the fraction of the cycle, so the phase may grow without limit.
    double f = phase - std::floor(phase);
    switch (w) {
        case Waveform::Sine: return static_cast<float>(std::sin(6.283185307179586 * f));
        case Waveform::Square: return f < 0.5 ? 1.0f : -1.0f;
        case Waveform::Triangle: return static_cast<float>(f < 0.5 ? 4 * f - 1 : 3 - 4 * f);
        case Waveform::Saw: return static_cast<float>(2 * f - 1);
    }
    return 0;
}

float SafeFreq(float f) { return std::isfinite(f) && f > 0 ? f : 0.0f; }
}  // namespace

AudioSynth::Samples AudioSynth::Silence(float seconds, int rate) { return Samples(Count(seconds, rate), 0.0f); }

AudioSynth::Samples AudioSynth::Tone(float frequency, float seconds, Waveform w, float amplitude, int rate) {
    return Sweep(frequency, frequency, seconds, w, amplitude, rate);
}

AudioSynth::Samples AudioSynth::Sweep(float f0, float f1, float seconds, Waveform w, float amplitude, int rate) {
    Samples s(Count(seconds, rate));
    f0 = SafeFreq(f0);
    f1 = SafeFreq(f1);
    // A zero frequency has no ratio to glide by, so the result is silence of the requested length.
    if (f0 == 0 || f1 == 0) return Samples(s.size(), 0.0f);
    const double n = static_cast<double>(s.size());
    const double ratio = static_cast<double>(f1) / f0;
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = Osc(w, phase) * amplitude;
        // Equal times give equal frequency ratios: 200 to 800 Hz passes 400 Hz halfway. Dividing
        // by n - 1 makes the last sample use f1, and the n > 1 test avoids 0/0.
        const double f = f0 * std::pow(ratio, n > 1 ? static_cast<double>(i) / (n - 1) : 0.0);
        // Summing the phase step by step keeps the wave continuous while the frequency changes.
        phase += f / rate;
    }
    return s;
}

AudioSynth::Samples AudioSynth::Noise(float seconds, float amplitude, uint32_t seed, int rate) {
    Samples s(Count(seconds, rate));
    // Xorshift never leaves a zero state, so seed 0 is swapped for a fixed non-zero one.
    uint32_t x = seed ? seed : 0x9E3779B9u;
    for (float& v : s) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = (static_cast<float>(x) / 4294967295.0f * 2.0f - 1.0f) * amplitude;
    }
    return s;
}

AudioSynth::Samples AudioSynth::Notes(const std::vector<SynthNote>& notes, Waveform w, float attack, float release,
                                      int rate) {
    Samples out;
    for (const SynthNote& n : notes) {
        Samples s = n.frequency > 0 ? Tone(n.frequency, n.seconds, w, n.amplitude, rate) : Silence(n.seconds, rate);
        // Shaped before it is appended, so the fades belong to this note and not to the whole
        // melody.
        Envelope(s, attack, 0, 1, release, rate);
        out.insert(out.end(), s.begin(), s.end());
    }
    return out;
}

// Note 69 is 440 Hz and 12 notes double it, so 81 gives 880.
float AudioSynth::MidiToFrequency(int midiNote) { return 440.0f * std::pow(2.0f, (midiNote - 69) / 12.0f); }

void AudioSynth::Envelope(Samples& s, float attack, float decay, float sustain, float release, int rate) {
    const size_t n = s.size();
    if (n == 0 || rate <= 0) return;
    const size_t a = std::min(n, Count(attack, rate));
    const size_t d = std::min(n - a, Count(decay, rate));
    // Release is measured from the end and may overlap attack and decay; the two gains then
    // multiply.
    const size_t r = std::min(n, Count(release, rate));
    sustain = Clamp01(std::isfinite(sustain) ? sustain : 1.0f);
    for (size_t i = 0; i < n; ++i) {
        float g;
        if (i < a) g = static_cast<float>(i) / static_cast<float>(a);
        else if (i < a + d) g = 1.0f + (sustain - 1.0f) * static_cast<float>(i - a) / static_cast<float>(d);
        else g = sustain;
        // With n = 10 and r = 4 the factors for samples 6 to 9 are 1, 0.75, 0.5 and 0.25.
        if (r > 0 && i >= n - r) g *= static_cast<float>(n - i) / static_cast<float>(r);
        s[i] *= g;
    }
}

void AudioSynth::Decay(Samples& s, float tau, int rate) {
    if (!(tau > 0) || rate <= 0) return;
    // Per-sample factor: multiplied tau * rate times it comes to 1/e.
    const float k = std::exp(-1.0f / (tau * static_cast<float>(rate)));
    float g = 1;
    for (float& v : s) {
        v *= g;
        g *= k;
    }
}

void AudioSynth::LowPass(Samples& s, float cutoffHz, int rate) {
    if (!(cutoffHz > 0) || rate <= 0) return;
    const float dt = 1.0f / static_cast<float>(rate);
    const float rc = 1.0f / (2.0f * kPi * cutoffHz);
    const float alpha = dt / (rc + dt);
    float y = 0;
    for (float& v : s) {
        // Moves a fraction alpha of the way to the input, so quick changes are smoothed out.
        y += alpha * (v - y);
        v = y;
    }
}

void AudioSynth::HighPass(Samples& s, float cutoffHz, int rate) {
    if (!(cutoffHz > 0) || rate <= 0) return;
    const float dt = 1.0f / static_cast<float>(rate);
    const float rc = 1.0f / (2.0f * kPi * cutoffHz);
    const float alpha = rc / (rc + dt);
    float y = 0, prev = 0;
    for (float& v : s) {
        // Only changes in the input feed y, so a constant level fades to zero.
        y = alpha * (y + v - prev);
        prev = v;
        v = y;
    }
}

void AudioSynth::Gain(Samples& s, float gain) {
    if (!std::isfinite(gain)) return;
    for (float& v : s) v *= gain;
}

void AudioSynth::Normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    // The threshold avoids dividing by a peak of almost zero.
    if (m > 1e-9f) Gain(s, peak / m);
}

AudioSynth::Samples AudioSynth::Mix(const Samples& a, const Samples& b, float gainB, size_t offset) {
    Samples out = a;
    // Lengths 100 and 50 with offset 80 give 130 samples.
    if (out.size() < offset + b.size()) out.resize(offset + b.size(), 0.0f);
    for (size_t i = 0; i < b.size(); ++i) out[offset + i] += b[i] * gainB;
    return out;
}

AudioSynth::Samples AudioSynth::Concat(const Samples& a, const Samples& b) {
    Samples out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

AudioClipPtr AudioSynth::MakeClip(std::string name, Samples mono, int rate) {
    std::vector<int16_t> pcm(mono.size());
    for (size_t i = 0; i < mono.size(); ++i) {
        // Non-finite samples become silence, because lround has no defined result for them.
        const float v = std::isfinite(mono[i]) ? Clamp(mono[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<int16_t>(std::lround(v * 32767.0f));
    }
    return AudioClip::Pcm16(std::move(name), std::move(pcm), rate, 1);
}

}  // namespace engine
