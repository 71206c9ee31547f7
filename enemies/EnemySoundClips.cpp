// EnemySoundClips.cpp -- boots, a stick on flesh, a stinger for the capture, and the scorpion's
// bite, death and skittering, synthesised.
#include "enemies/EnemySoundClips.h"

#include <string>

#include "game/SoundDesign.h"

namespace captive {

namespace {

using namespace captive::sound;

// Heavy boots: a deep heel, grit under the sole, a scrape as the weight rolls forward.
Samples Boot(int i) {
    const float v = 1 + 0.05f * static_cast<float>(i - 1);
    Samples s = Knock(58 * v, 0.3f, 0.04f, 1.0f);
    Put(s, Knock(140 * v, 0.15f, 0.015f, 0.3f), 0);
    Samples grit = Crackle(0.16f, 220, static_cast<uint32_t>(201 + i * 17), 3000);
    AudioSynth::Decay(grit, 0.05f);
    Put(s, grit, 0.004f, 0.6f);
    Samples scrape = Band(0.12f, 300, 2200, static_cast<uint32_t>(221 + i), 0.3f);
    Shape(scrape, {{0, 0}, {0.04f, 1}, {0.12f, 0}});
    Put(s, scrape, 0.07f);
    return s;
}

// The stick: a whoosh through the air, then a dull blow with a crack of wood.
Samples StickHit() {
    Samples s(At(0.7f), 0.0f);
    Samples whoosh = Band(0.22f, 400, 2500, 301, 0.35f);
    Shape(whoosh, {{0, 0}, {0.15f, 1}, {0.22f, 0.3f}});
    Put(s, whoosh, 0);
    Put(s, Knock(75, 0.45f, 0.07f, 1.0f), 0.2f);
    Samples crack = Band(0.08f, 900, 6000, 303, 0.8f);
    AudioSynth::Decay(crack, 0.012f);
    Put(s, crack, 0.2f);
    Samples body = Band(0.3f, 100, 700, 305, 0.6f);
    AudioSynth::Decay(body, 0.06f);
    Put(s, body, 0.2f);
    return s;
}

// The capture: a low boom under a dissonant cluster that swells and a thin screech above it.
Samples CaptureSting() {
    const float len = 2.6f;
    Samples s(At(len), 0.0f);
    Samples boom = Knock(42, 2.2f, 0.7f, 1.0f);
    Put(s, boom, 0);
    const int cluster[] = {50, 51, 56, 62, 63};
    for (int k = 0; k < 5; ++k) {
        Samples t = Osc(AudioSynth::MidiToFrequency(cluster[k]) * (1 + 0.003f * static_cast<float>(k)), len, true, 0.22f);
        AudioSynth::LowPass(t, 1400);
        AudioSynth::LowPass(t, 1400);
        Shape(t, {{0, 0}, {0.06f, 1}, {0.6f, 0.7f}, {len, 0}});
        Put(s, t, 0);
    }
    Samples screech = AudioSynth::Sweep(1900, 2700, len, engine::Waveform::Triangle, 0.12f);
    Shape(screech, {{0, 0}, {0.1f, 1}, {1.2f, 0.5f}, {len, 0}});
    Put(s, screech, 0);
    Samples air = Band(len, 1500, 6000, 311, 0.15f);
    Shape(air, {{0, 0}, {0.05f, 1}, {len, 0}});
    Put(s, air, 0);
    return s;
}

Samples Bite() {
    Samples s(At(0.55f), 0.0f);
    // Pincers and mandibles: sharp snaps, then a wet squelch.
    for (int k = 0; k < 3; ++k) {
        Samples snap = Band(0.03f, 2500, 9000, static_cast<uint32_t>(401 + k), 1.0f - 0.2f * static_cast<float>(k));
        AudioSynth::Decay(snap, 0.004f);
        Put(s, snap, 0.03f * static_cast<float>(k));
    }
    Samples squelch = Band(0.3f, 200, 1500, 411, 0.8f);
    Samples wobble = AudioSynth::Sweep(320, 140, 0.3f, engine::Waveform::Sine, 1);
    for (size_t i = 0; i < squelch.size() && i < wobble.size(); ++i) squelch[i] *= 0.5f + 0.5f * wobble[i];
    Shape(squelch, {{0, 0}, {0.03f, 1}, {0.3f, 0}});
    Put(s, squelch, 0.08f);
    Put(s, Knock(110, 0.25f, 0.04f, 0.25f), 0.08f);
    return s;
}

Samples ScorpionDeath() {
    Samples s(At(1.3f), 0.0f);
    Samples hiss = Band(0.7f, 2500, 8000, 501, 0.5f);
    Shape(hiss, {{0, 0}, {0.03f, 1}, {0.7f, 0}});
    Put(s, hiss, 0);
    Samples shriek = AudioSynth::Sweep(2400, 900, 0.5f, engine::Waveform::Saw, 0.3f);
    AudioSynth::LowPass(shriek, 4000);
    Shape(shriek, {{0, 0}, {0.02f, 1}, {0.5f, 0}});
    Put(s, shriek, 0);
    Put(s, Knock(160, 0.3f, 0.03f, 0.7f), 0.55f);  // the shell hits the ground
    Samples twitch = Crackle(0.6f, 40, 503, 5000);
    Shape(twitch, {{0, 1}, {0.6f, 0}});
    Put(s, twitch, 0.65f, 0.6f);
    return s;
}

// Many small feet on hard ground, as a loop.
Samples Skitter() {
    Samples s = Crackle(1.0f, 90, 601, 6000);
    AudioSynth::HighPass(s, 1500);
    Shape(s, {{0, 0}, {0.05f, 1}, {0.95f, 1}, {1.0f, 0}});
    return s;
}

}  // namespace

void registerEnemySoundClips() {
    for (int i = 0; i < 4; ++i) Register("EnemyStep" + std::to_string(i), [i] { return Boot(i); }, 0.85f);
    Register("StickHit", [&] { return StickHit(); }, 0.9f);
    Register("CaptureSting", [&] { return CaptureSting(); }, 0.85f);
    Register("ScorpionBite", [&] { return Bite(); }, 0.85f);
    Register("ScorpionDeath", [&] { return ScorpionDeath(); }, 0.8f);
    Register("ScorpionSkitter", [&] { return Skitter(); }, 0.5f, true);
}

}  // namespace captive
