// SoundDesign.h -- shaping helpers over AudioSynth shared by the game's synthesised clip sets:
// knocks, bands of noise, stick-slip creaks, metal rings, and the fades that keep clips click-free.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSynth.h"

namespace captive::sound {

using Samples = engine::AudioSynth::Samples;
using engine::AudioSynth;
constexpr int kRate = AudioSynth::kRate;
constexpr float kTau = 6.2831853f;

inline size_t At(float seconds) { return static_cast<size_t>(std::max(0.0f, seconds) * static_cast<float>(kRate)); }

// Linear fade-in and fade-out, so a clip starts and ends at silence (no click at either end).
inline void Fade(Samples& s, float in, float out) {
    const size_t n = s.size(), a = std::min(n, At(in)), b = std::min(n, At(out));
    for (size_t i = 0; i < a; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(a);
    for (size_t i = 0; i < b; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(b);
}

// A steady tone by phase accumulation (cheap enough for long music layers). Saw or sine.
inline Samples Osc(float freq, float seconds, bool saw, float amplitude = 1, float endFreq = 0) {
    Samples s(At(seconds));
    double phase = 0;
    const double f0 = freq, f1 = endFreq > 0 ? endFreq : freq;
    const double n = static_cast<double>(std::max<size_t>(1, s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
        s[i] = amplitude * static_cast<float>(saw ? 2 * phase - 1 : std::sin(kTau * phase));
        phase += (f0 + (f1 - f0) * static_cast<double>(i) / n) / kRate;
        phase -= std::floor(phase);
    }
    return s;
}

// Band-limited noise: two passes of each one-pole filter for a steeper skirt.
inline Samples Band(float seconds, float lo, float hi, uint32_t seed, float amplitude = 1) {
    Samples s = AudioSynth::Noise(seconds, amplitude, seed);
    if (lo > 0) {
        AudioSynth::HighPass(s, lo);
        AudioSynth::HighPass(s, lo);
    }
    AudioSynth::LowPass(s, hi);
    AudioSynth::LowPass(s, hi);
    return s;
}

// A body knock: a sine whose pitch drops from 1.8x to `freq`, decaying with `tau`.
inline Samples Knock(float freq, float seconds, float tau, float amplitude = 1) {
    Samples s = AudioSynth::Sweep(freq * 1.8f, freq, std::min(seconds, 0.05f), engine::Waveform::Sine, amplitude);
    Samples rest = AudioSynth::Tone(freq, std::max(0.0f, seconds - 0.05f), engine::Waveform::Sine, amplitude);
    // Continue the phase roughly: the join sits under the decay, inaudible after the fade below.
    s = AudioSynth::Concat(s, rest);
    AudioSynth::Decay(s, tau);
    Fade(s, 0.002f, 0.01f);
    return s;
}

// Inharmonic partials with their own decays: struck metal (bars, pipes, bells).
struct Partial {
    float freq, amplitude, tau;
};
inline Samples Ring(const std::vector<Partial>& partials, float seconds) {
    Samples out(At(seconds), 0.0f);
    for (const Partial& p : partials) {
        // A decaying phasor turned once a sample: no sin or exp per sample.
        const double w = kTau * p.freq / kRate, k = std::exp(-1.0 / (p.tau * kRate));
        const double c = std::cos(w) * k, s = std::sin(w) * k;
        double re = p.amplitude, im = 0;
        for (float& o : out) {
            o += static_cast<float>(im);
            const double r = re * c - im * s;
            im = re * s + im * c;
            re = r;
        }
    }
    Fade(out, 0.001f, 0.02f);
    return out;
}

// Stick-slip friction (hinges, floorboards): a train of tiny resonant ticks whose rate follows
// `rate(t)` in ticks per second, shaped by `amp(t)`.
template <class RateFn, class AmpFn>
Samples Creak(float seconds, float resonance, RateFn rate, AmpFn amp, uint32_t seed) {
    Samples out(At(seconds), 0.0f);
    uint32_t r = seed * 2654435761u + 1;
    auto rnd = [&r] {
        r = r * 1664525u + 1013904223u;
        return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
    };
    float t = 0;
    while (t < seconds) {
        const float a = amp(t) * (0.7f + 0.6f * rnd());
        const size_t start = At(t);
        // Each tick: a decaying burst at the resonance, a little detuned per tick.
        const float f = resonance * (0.9f + 0.2f * rnd());
        for (size_t i = 0; i < At(0.012f) && start + i < out.size(); ++i) {
            const float u = static_cast<float>(i) / kRate;
            out[start + i] += a * std::exp(-u / 0.0025f) * std::sin(kTau * f * u);
        }
        t += 1.0f / std::max(5.0f, rate(t)) * (0.85f + 0.3f * rnd());
    }
    AudioSynth::HighPass(out, 120);
    Fade(out, 0.005f, 0.03f);
    return out;
}

// Sparse crackle: random clicks of random size, for dirt and gravel.
inline Samples Crackle(float seconds, float perSecond, uint32_t seed, float cutoff) {
    Samples out(At(seconds), 0.0f);
    uint32_t r = seed * 2246822519u + 7;
    auto rnd = [&r] {
        r = r * 1664525u + 1013904223u;
        return static_cast<float>(r >> 8) / static_cast<float>(1u << 24);
    };
    const size_t n = static_cast<size_t>(perSecond * seconds);
    for (size_t k = 0; k < n; ++k) {
        const size_t at = static_cast<size_t>(rnd() * static_cast<float>(out.size()));
        const float a = (rnd() - 0.5f) * 2;
        for (size_t i = 0; i < 30 && at + i < out.size(); ++i) out[at + i] += a * std::exp(-static_cast<float>(i) / 6.0f);
    }
    AudioSynth::LowPass(out, cutoff);
    return out;
}

// Adds `b` into `a` at `seconds`.
inline void Put(Samples& a, const Samples& b, float seconds, float gain = 1) { a = AudioSynth::Mix(a, b, gain, At(seconds)); }

// Adds `b` into the loop `a` at `seconds`, wrapping what runs past the end round to the start,
// so a note's tail rings on across the loop seam.
inline void PutWrap(Samples& a, const Samples& b, float seconds, float gain = 1) {
    if (a.empty()) return;
    const size_t at = At(seconds);
    for (size_t i = 0; i < b.size(); ++i) a[(at + i) % a.size()] += gain * b[i];
}

// A loop from a longer buffer: its last `seconds` blended into its start, so the seam is smooth.
inline Samples LoopCrossfade(const Samples& s, float seconds) {
    const size_t x = std::min(At(seconds), s.size() / 2), n = s.size();
    Samples out(s.begin(), s.end() - static_cast<std::ptrdiff_t>(x));
    for (size_t i = 0; i < x; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(x);
        out[i] = s[i] * u + s[n - x + i] * (1 - u);
    }
    return out;
}

// Slow amplitude shape from a list of (time, level) points, linear between them.
inline void Shape(Samples& s, const std::vector<std::pair<float, float>>& points) {
    if (points.empty()) return;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float g = points.back().second;
        for (size_t k = 1; k < points.size(); ++k)
            if (t <= points[k].first) {
                const auto& [t0, g0] = points[k - 1];
                const auto& [t1, g1] = points[k];
                const float u = t1 > t0 ? (t - t0) / (t1 - t0) : 1;
                g = g0 + (g1 - g0) * std::clamp(u, 0.0f, 1.0f);
                break;
            }
        if (t < points.front().first) g = points.front().second;
        s[i] *= g;
    }
}

// Normalises to `peak`, removes any DC left by the shaping, and registers the clip unless one of
// that name exists (a scene or a test may have registered its own). One-shots get 2 ms edge
// fades after the DC is gone; loops keep their ends, which the loop's own shape joins.
// `make` builds the samples only when the name is free and off the start-up path (the clip is
// built on the audio library's worker or at its first use), so registering costs next to nothing.
template <class Make>
void Register(const std::string& name, Make make, float peak, bool loop = false) {
    if (engine::AudioClips::Has(name)) return;
    engine::AudioClips::RegisterDeferred(name, [name, make, peak, loop]() -> engine::AudioClipPtr {
        Samples s = make();
        double mean = 0;
        for (float v : s) mean += v;
        if (!s.empty()) mean /= static_cast<double>(s.size());
        for (float& v : s) v -= static_cast<float>(mean);
        if (!loop) Fade(s, 0.002f, 0.002f);
        AudioSynth::Normalize(s, peak);
        return AudioSynth::MakeClip(name, std::move(s));
    });
}

}  // namespace captive::sound
