// PlayerSoundClips.cpp -- footsteps per floor (a heel knock, the surface's own noise, a softer toe),
// panting, a floorboard creak and an item hitting the floor, all synthesised.
#include "player/PlayerSoundClips.h"

#include <string>

#include "game/SoundDesign.h"

namespace captive {

namespace {

using namespace captive::sound;

// `i` varies seed, pitch and timing so consecutive steps never repeat exactly.
Samples TileStep(int i) {
    const float v = 1 + 0.06f * static_cast<float>(i - 1);
    // Hard floor: the click of the heel carries the sound, the body's thump stays under it.
    Samples s = Knock(95 * v, 0.2f, 0.015f, 0.28f);
    Samples heel = Band(0.08f, 1800, 8500, static_cast<uint32_t>(11 + i * 7));
    AudioSynth::Decay(heel, 0.012f);
    Put(s, heel, 0, 1.0f);
    Samples toe = Band(0.06f, 2500, 9000, static_cast<uint32_t>(31 + i * 5));
    AudioSynth::Decay(toe, 0.009f);
    Put(s, toe, 0.055f + 0.01f * static_cast<float>(i), 0.6f);
    Samples grit = Band(0.12f, 1500, 6000, static_cast<uint32_t>(51 + i), 0.12f);
    AudioSynth::Decay(grit, 0.04f);
    Put(s, grit, 0.01f);
    return s;
}

Samples WoodStep(int i) {
    const float v = 1 + 0.07f * static_cast<float>(i - 1);
    Samples s = Knock(125 * v, 0.26f, 0.035f, 0.9f);
    Put(s, Knock(265 * v, 0.2f, 0.05f, 0.22f), 0.002f);  // the hollow of the boards
    Samples scuff = Band(0.16f, 250, 1600, static_cast<uint32_t>(61 + i * 3), 0.6f);
    AudioSynth::Decay(scuff, 0.03f);
    Put(s, scuff, 0);
    Put(s, Knock(150 * v, 0.12f, 0.02f, 0.35f), 0.06f + 0.008f * static_cast<float>(i));
    if (i == 2) Put(s, Creak(0.14f, 1100, [](float) { return 70.0f; }, [](float t) { return 0.15f * (1 - t / 0.14f); }, 5), 0.08f);
    return s;
}

Samples DirtStep(int i) {
    const float v = 1 + 0.05f * static_cast<float>(i - 1);
    Samples s = Knock(70 * v, 0.24f, 0.025f, 0.6f);
    Samples crunch = Crackle(0.18f, 260, static_cast<uint32_t>(71 + i * 13), 3800);
    AudioSynth::Decay(crunch, 0.06f);
    Put(s, crunch, 0.005f, 0.8f);
    Samples soft = Band(0.2f, 150, 1100, static_cast<uint32_t>(91 + i), 0.5f);
    AudioSynth::Decay(soft, 0.045f);
    Put(s, soft, 0);
    Samples toe = Crackle(0.1f, 300, static_cast<uint32_t>(97 + i * 3), 3000);
    AudioSynth::Decay(toe, 0.03f);
    Put(s, toe, 0.07f + 0.01f * static_cast<float>(i), 0.5f);
    return s;
}

// A ragged breath: a quick bright inhale, then a heavier exhale with a little voice in it.
Samples Breath(int i) {
    const float len = 0.95f;
    Samples in = Band(0.32f, 900, 3800, static_cast<uint32_t>(101 + i), 0.55f);
    Shape(in, {{0, 0}, {0.12f, 1}, {0.26f, 0.6f}, {0.32f, 0}});
    Samples out = Band(0.5f, 280, 1900 + 250.0f * static_cast<float>(i), static_cast<uint32_t>(131 + i));
    Samples voice = AudioSynth::Sweep(135 + 10.0f * static_cast<float>(i), 110, 0.5f, engine::Waveform::Saw, 0.18f);
    AudioSynth::LowPass(voice, 700);
    AudioSynth::LowPass(voice, 700);
    out = AudioSynth::Mix(out, voice);
    Shape(out, {{0, 0}, {0.07f, 1}, {0.25f, 0.7f}, {0.5f, 0}});
    Samples s(At(len), 0.0f);
    Put(s, in, 0.02f);
    Put(s, out, 0.4f);
    return s;
}

// A floorboard giving under weight: slow ticks that speed up as it bends, then ease off.
Samples FloorCreak() {
    return AudioSynth::Mix(Creak(0.75f, 850, [](float t) { return 35 + 140 * t * (1 - t / 0.75f) * 2.5f; },
                                 [](float t) { return t < 0.3f ? t / 0.3f : 1 - (t - 0.3f) / 0.45f; }, 3),
                           Knock(90, 0.3f, 0.06f, 0.3f));
}

// An item hitting the floor: a thud with a short rattle and one bounce.
Samples ItemFall() {
    Samples s = Knock(180, 0.35f, 0.03f, 0.8f);
    Put(s, Ring({{620, 0.25f, 0.05f}, {1130, 0.15f, 0.03f}, {1710, 0.1f, 0.02f}}, 0.25f), 0);
    Samples noise = Band(0.1f, 400, 4000, 7, 0.5f);
    AudioSynth::Decay(noise, 0.02f);
    Put(s, noise, 0);
    Put(s, Knock(200, 0.2f, 0.02f, 0.35f), 0.14f);
    return s;
}

// What an item sounds like landing, by what it is made of.
// An iron tool: a hard clank that rings, and a smaller bounce.
Samples FallMetal() {
    Samples s(At(0.7f), 0.0f);
    Put(s, Knock(140, 0.3f, 0.025f, 0.8f), 0);
    Put(s, Ring({{980, 0.5f, 0.12f}, {2430, 0.35f, 0.07f}, {3870, 0.2f, 0.04f}}, 0.5f), 0);
    Samples hit = Band(0.05f, 1000, 7000, 21, 0.6f);
    AudioSynth::Decay(hit, 0.008f);
    Put(s, hit, 0);
    Put(s, Ring({{1010, 0.25f, 0.06f}, {2470, 0.15f, 0.04f}}, 0.25f), 0.17f);
    Put(s, Knock(160, 0.15f, 0.015f, 0.3f), 0.17f);
    return s;
}
// A board: a hollow wooden knock and a clatter as it settles.
Samples FallWood() {
    Samples s(At(0.6f), 0.0f);
    Put(s, Knock(110, 0.35f, 0.05f, 1.0f), 0);
    Put(s, Ring({{340, 0.3f, 0.04f}, {720, 0.2f, 0.025f}}, 0.2f), 0);
    Samples slap = Band(0.08f, 200, 2500, 23, 0.6f);
    AudioSynth::Decay(slap, 0.02f);
    Put(s, slap, 0);
    Put(s, Knock(130, 0.2f, 0.03f, 0.45f), 0.12f);
    Put(s, Knock(150, 0.15f, 0.02f, 0.25f), 0.2f);
    return s;
}
// Keys: a bright jingle of small rings.
Samples FallKeys() {
    Samples s(At(0.5f), 0.0f);
    const float at[] = {0, 0.03f, 0.07f, 0.12f, 0.2f};
    for (int k = 0; k < 5; ++k) {
        const float f = 3100 + 420.0f * static_cast<float>((k * 3) % 5);
        Samples r = Ring({{f, 0.5f, 0.04f}, {f * 1.47f, 0.3f, 0.025f}}, 0.15f);
        AudioSynth::Gain(r, 1.0f - 0.15f * static_cast<float>(k));
        Put(s, r, at[k]);
    }
    Put(s, Knock(400, 0.05f, 0.008f, 0.3f), 0);
    return s;
}
// A can or bucket: a hollow, low metal bong with a rattle.
Samples FallCan() {
    Samples s(At(0.9f), 0.0f);
    Put(s, Knock(95, 0.4f, 0.05f, 0.9f), 0);
    Put(s, Ring({{310, 0.5f, 0.22f}, {655, 0.35f, 0.15f}, {1120, 0.2f, 0.08f}}, 0.8f), 0);
    Samples rattle = Crackle(0.25f, 90, 25, 5000);
    Shape(rattle, {{0, 1}, {0.25f, 0}});
    Put(s, rattle, 0.02f, 0.5f);
    Put(s, Knock(110, 0.2f, 0.03f, 0.35f), 0.22f);
    return s;
}
// A book or a sheet: a dull flop.
Samples FallSoft() {
    Samples s(At(0.35f), 0.0f);
    Samples flop = Band(0.12f, 80, 900, 27, 1.0f);
    AudioSynth::Decay(flop, 0.03f);
    Put(s, flop, 0);
    Put(s, Knock(85, 0.2f, 0.03f, 0.6f), 0);
    return s;
}

}  // namespace

void registerPlayerSoundClips() {
    for (int i = 0; i < 4; ++i) {
        Register("StepTile" + std::to_string(i), [i] { return TileStep(i); }, 0.8f);
        Register("StepWood" + std::to_string(i), [i] { return WoodStep(i); }, 0.8f);
        Register("StepDirt" + std::to_string(i), [i] { return DirtStep(i); }, 0.75f);
    }
    for (int i = 0; i < 2; ++i) Register("Exausted" + std::to_string(i), [i] { return Breath(i); }, 0.7f);
    // A floorboard giving under weight: slow ticks that speed up as it bends, then ease off.
    Register("FloorCreak", [] { return FloorCreak(); }, 0.75f);
    Register("ItemFall", [] { return ItemFall(); }, 0.8f);
    Register("ItemFallMetal", [] { return FallMetal(); }, 0.8f);
    Register("ItemFallWood", [] { return FallWood(); }, 0.8f);
    Register("ItemFallKeys", [] { return FallKeys(); }, 0.7f);
    Register("ItemFallCan", [] { return FallCan(); }, 0.8f);
    Register("ItemFallSoft", [] { return FallSoft(); }, 0.7f);
}

}  // namespace captive
