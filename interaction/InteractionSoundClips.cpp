// InteractionSoundClips.cpp -- hinge creaks, latches, wood and iron knocks, water and a gunshot,
// synthesised from noise, knocks, rings and stick-slip creaks.
#include "interaction/InteractionSoundClips.h"

#include <cmath>

#include "game/SoundDesign.h"

namespace captive {

namespace {

using namespace captive::sound;

Samples Latch(uint32_t seed, float gain) {
    Samples s = Ring({{1800, 0.6f, 0.01f}, {2950, 0.4f, 0.008f}, {4300, 0.2f, 0.005f}}, 0.08f);
    Samples n = Band(0.04f, 2000, 8000, seed, 0.5f);
    AudioSynth::Decay(n, 0.005f);
    Put(s, n, 0);
    AudioSynth::Gain(s, gain);
    return s;
}

// An old wooden door: the latch, then a long hinge creak that rises as it swings.
Samples DoorOpen() {
    Samples s(At(1.5f), 0.0f);
    Put(s, Latch(701, 0.6f), 0);
    Put(s, Creak(1.2f, 700, [](float t) { return 25 + 90 * t; }, [](float t) { return std::sin(3.1416f * t / 1.2f); }, 11),
        0.12f, 0.9f);
    Put(s, Creak(0.5f, 1500, [](float t) { return 60 + 80 * t; }, [](float t) { return 0.4f * std::sin(3.1416f * t / 0.5f); }, 13),
        0.6f);
    return s;
}

// Swung shut: a short creak, the heavy wooden slam, the latch.
Samples DoorClose() {
    Samples s(At(1.0f), 0.0f);
    Put(s, Creak(0.45f, 800, [](float t) { return 70 - 60 * t; }, [](float t) { return std::sin(3.1416f * t / 0.45f) * 0.7f; }, 17), 0);
    Put(s, Knock(70, 0.5f, 0.08f, 1.0f), 0.42f);
    Samples slam = Band(0.2f, 150, 1800, 719, 0.7f);
    AudioSynth::Decay(slam, 0.03f);
    Put(s, slam, 0.42f);
    Put(s, Latch(721, 0.5f), 0.45f);
    return s;
}

// Iron bars: a squealing hinge and a ringing frame.
Samples CellDoorOpen() {
    Samples s(At(1.8f), 0.0f);
    Put(s, Ring({{410, 0.5f, 0.25f}, {1090, 0.3f, 0.15f}, {1730, 0.2f, 0.1f}}, 0.8f), 0);
    Put(s, Creak(1.3f, 1900, [](float t) { return 180 + 160 * t; }, [](float t) { return std::sin(3.1416f * t / 1.3f); }, 23),
        0.15f, 0.8f);
    return s;
}

Samples CellDoorClose() {
    Samples s(At(1.8f), 0.0f);
    Put(s, Creak(0.35f, 1800, [](float) { return 220.0f; }, [](float t) { return 0.6f * std::sin(3.1416f * t / 0.35f); }, 29), 0);
    Put(s, Ring({{180, 0.8f, 0.5f}, {463, 0.6f, 0.35f}, {797, 0.4f, 0.25f}, {1307, 0.3f, 0.15f}, {2011, 0.15f, 0.08f}}, 1.4f), 0.32f);
    Put(s, Knock(60, 0.4f, 0.06f, 0.8f), 0.32f);
    return s;
}

// Wood sliding on wood, ending in a knock against the stop.
Samples Drawer(bool open, uint32_t seed) {
    Samples s(At(0.6f), 0.0f);
    Samples slide = Band(0.38f, 300, 2600, seed, 0.6f);
    Samples rumble = Creak(0.38f, 420, [](float) { return 160.0f; }, [](float) { return 0.5f; }, seed + 1);
    slide = AudioSynth::Mix(slide, rumble);
    Shape(slide, {{0, 0}, {0.05f, 1}, {0.3f, open ? 1.0f : 0.8f}, {0.38f, 0}});
    Put(s, slide, 0);
    Put(s, Knock(open ? 180.0f : 130.0f, 0.2f, 0.03f, open ? 0.6f : 0.9f), 0.37f);
    return s;
}

// Water poured from a bucket into the deep well: a splashy pour, then the far splash below.
Samples WaterPour() {
    Samples s(At(2.6f), 0.0f);
    Samples pour = Band(1.4f, 400, 4500, 801, 0.8f);
    Samples bubbles = Crackle(1.4f, 120, 803, 2500);
    pour = AudioSynth::Mix(pour, bubbles, 0.7f);
    Shape(pour, {{0, 0}, {0.15f, 1}, {1.1f, 0.8f}, {1.4f, 0}});
    Put(s, pour, 0);
    Samples far = Band(0.9f, 150, 1200, 805, 0.5f);
    Shape(far, {{0, 0}, {0.05f, 1}, {0.9f, 0}});
    Put(s, far, 1.5f);
    // The well's echo: the splash again, quieter and duller.
    Samples echo = far;
    AudioSynth::LowPass(echo, 600);
    Put(s, echo, 1.72f, 0.4f);
    return s;
}

// A running tap: a steady filtered hiss with bubbling, joined seamlessly end to start.
Samples WaterTap() {
    const float len = 2.2f;
    Samples s = Band(len, 600, 5000, 811, 0.6f);
    Samples bubbles = Crackle(len, 180, 813, 3000);
    s = AudioSynth::Mix(s, bubbles, 0.6f);
    return LoopCrossfade(s, 0.2f);
}

// A pistol shot in a walled yard: the crack, the low punch, and the walls throwing it back.
Samples GunShot() {
    Samples s(At(1.6f), 0.0f);
    Samples crack = AudioSynth::Noise(0.3f, 1, 901);
    AudioSynth::Decay(crack, 0.025f);
    Put(s, crack, 0);
    Put(s, Knock(55, 0.4f, 0.07f, 0.55f), 0);
    Samples tail = Band(1.4f, 200, 2500, 903, 0.35f);
    Shape(tail, {{0, 0}, {0.02f, 1}, {1.4f, 0}});
    AudioSynth::Decay(tail, 0.35f);
    Put(s, tail, 0.03f);
    Samples echo = crack;
    AudioSynth::LowPass(echo, 1500);
    Put(s, echo, 0.22f, 0.25f);
    Put(s, echo, 0.41f, 0.12f);
    return s;
}

Samples GunReload() {
    Samples s(At(0.45f), 0.0f);
    Put(s, Ring({{2400, 0.5f, 0.01f}, {3600, 0.3f, 0.008f}}, 0.05f), 0);
    Put(s, Knock(300, 0.1f, 0.01f, 0.4f), 0.01f);
    Put(s, Ring({{1700, 0.7f, 0.015f}, {2900, 0.4f, 0.01f}}, 0.06f), 0.25f);
    Put(s, Knock(220, 0.12f, 0.015f, 0.6f), 0.25f);
    return s;
}

// A board torn off its nails: strain, the crack, splinters, a nail pinging away.
Samples PlankBreak() {
    Samples s(At(1.0f), 0.0f);
    Put(s, Creak(0.3f, 600, [](float t) { return 60 + 300 * t; }, [](float t) { return t / 0.3f; }, 31), 0);
    Samples crack = Band(0.25f, 300, 6000, 907, 1.0f);
    AudioSynth::Decay(crack, 0.03f);
    Put(s, crack, 0.3f);
    Put(s, Knock(95, 0.35f, 0.05f, 0.8f), 0.3f);
    Samples splinters = Crackle(0.4f, 150, 909, 5000);
    Shape(splinters, {{0, 1}, {0.4f, 0}});
    Put(s, splinters, 0.33f, 0.6f);
    Put(s, Ring({{3100, 0.3f, 0.05f}, {4700, 0.15f, 0.03f}}, 0.2f), 0.45f);
    return s;
}

// A screw dropping on concrete: three bright bounces.
Samples ScrewDrop() {
    Samples s(At(0.6f), 0.0f);
    const float times[] = {0, 0.2f, 0.33f, 0.41f};
    for (int k = 0; k < 4; ++k) {
        Samples tink = Ring({{3800, 0.6f, 0.03f}, {5600, 0.3f, 0.02f}, {2300, 0.2f, 0.02f}}, 0.12f);
        AudioSynth::Gain(tink, 1.0f - 0.22f * static_cast<float>(k));
        Put(s, tink, times[k]);
    }
    return s;
}

// The main gate: a heavy chain rattle, a long iron groan and the gate hitting its stop.
Samples GateOpen() {
    Samples s(At(3.0f), 0.0f);
    Samples chain = Crackle(0.5f, 80, 911, 7000);
    AudioSynth::HighPass(chain, 2000);
    Put(s, chain, 0);
    Put(s, Creak(2.0f, 350, [](float t) { return 18 + 25 * t; }, [](float t) { return std::sin(3.1416f * t / 2.0f); }, 37), 0.4f);
    Put(s, Ring({{120, 0.8f, 0.6f}, {287, 0.5f, 0.4f}, {533, 0.3f, 0.25f}}, 1.0f), 2.3f);
    return s;
}

}  // namespace

void registerInteractionSoundClips() {
    Register("DoorOpen", [&] { return DoorOpen(); }, 0.8f);
    Register("DoorClose", [&] { return DoorClose(); }, 0.85f);
    Register("CellDoorOpen", [&] { return CellDoorOpen(); }, 0.8f);
    Register("CellDoorClose", [&] { return CellDoorClose(); }, 0.85f);
    Register("DrawerOpen", [&] { return Drawer(true, 741); }, 0.75f);
    Register("DrawerClose", [&] { return Drawer(false, 751); }, 0.8f);
    Register("WaterPour", [&] { return WaterPour(); }, 0.75f);
    Register("WaterTap", [&] { return WaterTap(); }, 0.5f, true);
    Register("GunShot", [&] { return GunShot(); }, 0.95f);
    Register("GunReload", [&] { return GunReload(); }, 0.7f);
    Register("PlankBreak", [&] { return PlankBreak(); }, 0.85f);
    Register("ScrewDrop", [&] { return ScrewDrop(); }, 0.7f);
    Register("GateOpen", [&] { return GateOpen(); }, 0.85f);
}

}  // namespace captive
