// GameMusicClips.cpp -- the night's wind and drone, a slow uneasy calm loop, and a driving chase
// loop; each loop's tails wrap round its seam so it repeats without a join.
#include "game/GameMusicClips.h"

#include <cmath>
#include <vector>

#include "game/SoundDesign.h"

namespace captive {

namespace {

using namespace captive::sound;

float Hz(int midi) { return AudioSynth::MidiToFrequency(midi); }

// A soft pad voice: two detuned saws, darkened, with a slow swell.
Samples Pad(int midi, float seconds, float amplitude) {
    Samples a = Osc(Hz(midi) * 0.997f, seconds, true, amplitude);
    Samples b = Osc(Hz(midi) * 1.003f, seconds, true, amplitude);
    Samples s = AudioSynth::Mix(a, b);
    AudioSynth::LowPass(s, 500);
    AudioSynth::LowPass(s, 500);
    Shape(s, {{0, 0}, {seconds * 0.4f, 1}, {seconds * 0.7f, 0.8f}, {seconds, 0}});
    return s;
}

// A struck, music-box-like note that rings out.
Samples Plink(int midi, float amplitude) {
    return Ring({{Hz(midi), amplitude, 0.9f}, {Hz(midi) * 2.01f, amplitude * 0.3f, 0.4f}, {Hz(midi) * 3.98f, amplitude * 0.1f, 0.15f}},
                2.5f);
}

Samples AmbientNight() {
    // Wind: noise swept slowly through a band, over a low fifth.
    const float len = 8.5f;
    Samples wind = Band(len, 80, 450, 77);
    Samples gust = Band(len, 300, 1200, 79, 0.5f);
    for (size_t i = 0; i < gust.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        gust[i] *= 0.5f + 0.5f * std::sin(kTau * t / 4.0f) * std::sin(kTau * t / 2.7f);
    }
    Samples s = AudioSynth::Mix(wind, gust);
    s = AudioSynth::Mix(s, Osc(55, len, false, 0.25f));
    s = AudioSynth::Mix(s, Osc(82.4f, len, false, 0.15f));
    return LoopCrossfade(s, 0.5f);
}

// Calm: 16 s in D minor at a crawl: pad chords i - VI - iv - V, a drone, and a few music-box notes
// that never quite settle.
Samples MusicCalm() {
    const float len = 16.0f, bar = 4.0f;
    Samples s(At(len), 0.0f);
    const std::vector<std::vector<int>> chords = {{50, 53, 57}, {46, 50, 53}, {43, 46, 50}, {45, 49, 52}};
    for (size_t c = 0; c < chords.size(); ++c)
        for (int m : chords[c]) PutWrap(s, Pad(m, bar * 1.3f, 0.16f), bar * static_cast<float>(c));
    // A whole number of cycles in the loop, so the drone joins itself at the seam.
    Samples drone = Osc(std::round(Hz(38) * len) / len, len, false, 0.3f);
    for (size_t i = 0; i < s.size(); ++i) s[i] += drone[i];
    const std::pair<float, int> notes[] = {{0.5f, 74}, {2.0f, 77}, {3.0f, 76}, {5.5f, 72}, {7.0f, 70},
                                           {9.0f, 69}, {10.5f, 74}, {12.2f, 73}, {13.0f, 76}, {14.8f, 69}};
    for (auto [t, m] : notes) PutWrap(s, Plink(m, 0.22f), t);
    return s;
}

// Chase: 140 beats a minute, two bars of eight: a kick on each beat, a pulsing low ostinato, a
// metallic hit on the off-beats and a screeching tremolo that rises across the loop.
Samples MusicChase() {
    const float beat = 60.0f / 140.0f, len = beat * 16;
    Samples s(At(len), 0.0f);
    for (int b = 0; b < 16; ++b) {
        Samples kick = Knock(50, 0.35f, 0.09f, 1.0f);
        PutWrap(s, kick, beat * static_cast<float>(b), 0.9f);
    }
    const int bass[] = {38, 38, 50, 38, 41, 38, 49, 38, 38, 38, 50, 38, 44, 43, 42, 41};
    for (int k = 0; k < 16; ++k) {
        for (int half = 0; half < 2; ++half) {
            Samples n = Osc(Hz(bass[k]), beat * 0.45f, true, 0.5f);
            AudioSynth::LowPass(n, 900);
            AudioSynth::LowPass(n, 900);
            Shape(n, {{0, 0}, {0.005f, 1}, {beat * 0.3f, 0.6f}, {beat * 0.45f, 0}});
            PutWrap(s, n, beat * (static_cast<float>(k) + 0.5f * static_cast<float>(half)));
        }
    }
    for (int b = 0; b < 16; ++b) {
        Samples hit = Ring({{820, 0.3f, 0.08f}, {1370, 0.2f, 0.05f}, {2230, 0.15f, 0.03f}}, 0.3f);
        Samples n = Band(0.1f, 3000, 9000, static_cast<uint32_t>(1201 + b), 0.25f);
        AudioSynth::Decay(n, 0.02f);
        hit = AudioSynth::Mix(hit, n);
        PutWrap(s, hit, beat * (static_cast<float>(b) + 0.5f), b % 4 == 3 ? 0.8f : 0.45f);
    }
    Samples trem = Osc(Hz(74), len, true, 0.12f, Hz(75));
    AudioSynth::LowPass(trem, 3000);
    for (size_t i = 0; i < trem.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // Sixteenth-note tremolo, fading in over the loop and back out at its end.
        trem[i] *= (0.5f + 0.5f * std::sin(kTau * t * 4 / beat)) * std::sin(3.14159f * t / len);
    }
    for (size_t i = 0; i < s.size() && i < trem.size(); ++i) s[i] += trem[i];
    return s;
}

}  // namespace

void registerGameMusicClips() {
    Register("AmbientNight", [&] { return AmbientNight(); }, 0.5f, true);
    Register("MusicCalm", [&] { return MusicCalm(); }, 0.55f, true);
    Register("MusicChase", [&] { return MusicChase(); }, 0.7f, true);
}

}  // namespace captive
