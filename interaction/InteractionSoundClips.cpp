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

// ---- the locks: each kind opens with its own sound ----

// A small metal click: a latch, a ratchet tooth, a detent.
Samples Tick(float freq, float gain, uint32_t seed) {
    Samples s = Ring({{freq, 0.6f, 0.006f}, {freq * 1.73f, 0.35f, 0.004f}}, 0.04f);
    Samples n = Band(0.02f, 1500, 9000, seed, 0.4f);
    AudioSynth::Decay(n, 0.003f);
    Put(s, n, 0);
    AudioSynth::Gain(s, gain);
    return s;
}

// Metal dragged on metal or stone: a band of noise with a grinding stick-slip under it.
Samples Scrape(float seconds, float lo, float hi, float grit, uint32_t seed, float rise = 0) {
    Samples s = Band(seconds, lo, hi, seed, 0.5f);
    Samples g = Creak(seconds, grit, [=](float t) { return 90 + rise * t; }, [](float) { return 0.6f; }, seed + 1);
    s = AudioSynth::Mix(s, g, 0.8f);
    Shape(s, {{0, 0}, {0.04f, 1}, {seconds - 0.06f, 0.9f}, {seconds, 0}});
    return s;
}

// The padlock: the key scrapes in, turns over two wards, and the shackle springs open.
Samples PadlockOpen() {
    Samples s(At(1.0f), 0.0f);
    Put(s, Scrape(0.18f, 2500, 8000, 3200, 1201), 0, 0.5f);
    Put(s, Tick(2600, 0.7f, 1203), 0.26f);
    Put(s, Tick(2300, 0.8f, 1205), 0.36f);
    // The shackle: a bright spring ring and the clack of the body.
    Put(s, Ring({{1450, 0.7f, 0.12f}, {3320, 0.4f, 0.06f}, {5100, 0.2f, 0.03f}}, 0.5f), 0.48f);
    Put(s, Knock(420, 0.15f, 0.02f, 0.7f), 0.48f);
    return s;
}

// The gate's iron bolt drawn back: a dry grinding slide that ends in a clunk against its keeper.
Samples BoltSlide() {
    Samples s(At(0.9f), 0.0f);
    Put(s, Tick(1800, 0.5f, 1211), 0);
    Put(s, Scrape(0.42f, 700, 5000, 900, 1213, 60), 0.04f, 0.8f);
    Put(s, Knock(160, 0.3f, 0.05f, 0.9f), 0.46f);
    Put(s, Ring({{640, 0.5f, 0.15f}, {1710, 0.3f, 0.08f}, {2890, 0.15f, 0.04f}}, 0.4f), 0.46f);
    return s;
}

// The handle pushed into its mount: a metal-on-metal slide, two detents and the seat home.
Samples HandleFit() {
    Samples s(At(0.9f), 0.0f);
    Put(s, Scrape(0.22f, 1200, 6000, 1600, 1221), 0, 0.6f);
    Put(s, Tick(2100, 0.7f, 1223), 0.24f);
    Put(s, Tick(1900, 0.8f, 1225), 0.34f);
    Put(s, Knock(210, 0.3f, 0.04f, 1.0f), 0.42f);
    Put(s, Ring({{880, 0.4f, 0.12f}, {2210, 0.25f, 0.06f}}, 0.35f), 0.42f);
    return s;
}

// The guide laid on its bracket: a light plate rattling, sliding along its rail, clicking in.
Samples GuideFit() {
    Samples s(At(1.0f), 0.0f);
    Put(s, Ring({{1320, 0.5f, 0.05f}, {2760, 0.3f, 0.03f}}, 0.12f), 0);
    Put(s, Ring({{1290, 0.4f, 0.05f}, {2710, 0.25f, 0.03f}}, 0.12f), 0.07f);
    Put(s, Scrape(0.35f, 1800, 7000, 2400, 1231, 120), 0.12f, 0.55f);
    Put(s, Tick(3000, 1.0f, 1233), 0.5f);
    Put(s, Knock(300, 0.15f, 0.025f, 0.5f), 0.5f);
    return s;
}

// The grave stone levered up: the bar's bite on stone, the strain, and the slab grinding aside
// until it drops onto the earth.
Samples StonePry() {
    Samples s(At(2.2f), 0.0f);
    Put(s, Ring({{1900, 0.6f, 0.03f}, {4200, 0.3f, 0.015f}}, 0.1f), 0);
    Put(s, Creak(0.5f, 900, [](float t) { return 40 + 120 * t; }, [](float t) { return 0.3f + t; }, 1241), 0.08f, 0.7f);
    Samples grind = Band(1.0f, 90, 1400, 1243, 0.9f);
    Samples grit = Crackle(1.0f, 260, 1245, 3500);
    grind = AudioSynth::Mix(grind, grit, 0.8f);
    Shape(grind, {{0, 0}, {0.1f, 1}, {0.8f, 0.8f}, {1.0f, 0}});
    Put(s, grind, 0.55f);
    Put(s, Knock(55, 0.5f, 0.09f, 1.0f), 1.6f);
    Samples dust = Crackle(0.35f, 120, 1247, 2500);
    Shape(dust, {{0, 1}, {0.35f, 0}});
    Put(s, dust, 1.62f, 0.6f);
    return s;
}

// Three spadefuls: the blade's bite into packed earth, the lift, and the soil thrown aside.
Samples Digging() {
    Samples s(At(2.4f), 0.0f);
    for (int k = 0; k < 3; ++k) {
        const float t = 0.75f * static_cast<float>(k);
        const uint32_t seed = 1251 + 10 * static_cast<uint32_t>(k);
        Put(s, Ring({{760 + 40.0f * k, 0.5f, 0.02f}, {1930, 0.3f, 0.012f}}, 0.08f), t, 0.7f);
        Samples bite = Band(0.18f, 150, 2500, seed, 0.9f);
        Samples crunch = Crackle(0.18f, 500, seed + 1, 4000);
        bite = AudioSynth::Mix(bite, crunch, 0.8f);
        Shape(bite, {{0, 1}, {0.18f, 0}});
        Put(s, bite, t + 0.01f);
        Put(s, Knock(75, 0.2f, 0.04f, 0.7f), t + 0.02f);
        Samples thrown = Crackle(0.3f, 200, seed + 3, 3000);
        Shape(thrown, {{0, 0}, {0.05f, 1}, {0.3f, 0}});
        Put(s, thrown, t + 0.42f, 0.7f);
    }
    return s;
}

// A screw backed out: four squeaky turns of the driver, then the screw drops and bounces.
Samples ScrewOut() {
    Samples s(At(1.5f), 0.0f);
    for (int k = 0; k < 4; ++k) {
        const float t = 0.16f * static_cast<float>(k);
        Put(s, Creak(0.1f, 2600 + 150.0f * k, [](float) { return 260.0f; }, [](float u) { return std::sin(3.1416f * u / 0.1f); },
                     1271 + static_cast<uint32_t>(k)),
            t, 0.6f);
        Put(s, Tick(3400, 0.35f, 1281 + static_cast<uint32_t>(k)), t + 0.1f);
    }
    const float times[] = {0.8f, 1.0f, 1.12f, 1.2f};
    for (int k = 0; k < 4; ++k) {
        Samples tink = Ring({{3800, 0.6f, 0.03f}, {5600, 0.3f, 0.02f}, {2300, 0.2f, 0.02f}}, 0.12f);
        AudioSynth::Gain(tink, 0.9f - 0.2f * static_cast<float>(k));
        Put(s, tink, times[k]);
    }
    return s;
}

// The welded bar cut: the torch pops alight, roars and spits sparks, and the cut bar clangs down.
Samples WeldCut() {
    Samples s(At(3.0f), 0.0f);
    Samples pop = Band(0.12f, 100, 3000, 1291, 1.0f);
    AudioSynth::Decay(pop, 0.02f);
    Put(s, pop, 0);
    Samples roar = Band(2.0f, 400, 6000, 1293, 0.5f);
    Samples rumble = Band(2.0f, 60, 400, 1295, 0.5f);
    roar = AudioSynth::Mix(roar, rumble);
    Samples sparks = Crackle(2.0f, 220, 1297, 8000);
    AudioSynth::HighPass(sparks, 1500);
    roar = AudioSynth::Mix(roar, sparks, 0.9f);
    Shape(roar, {{0, 0}, {0.08f, 1}, {1.8f, 0.9f}, {2.0f, 0}});
    Put(s, roar, 0.05f);
    Put(s, Ring({{310, 0.8f, 0.3f}, {790, 0.5f, 0.2f}, {1410, 0.3f, 0.1f}, {2330, 0.15f, 0.05f}}, 0.9f), 2.1f);
    Put(s, Knock(90, 0.3f, 0.05f, 0.8f), 2.1f);
    return s;
}

// The bookcase unlocked and swung out: the key's click, then a heavy wooden groan and scrape
// across the floorboards, and the thump at its stop.
Samples BookcaseSlide() {
    Samples s(At(2.2f), 0.0f);
    Put(s, Tick(2200, 0.6f, 1301), 0);
    Put(s, Tick(1900, 0.7f, 1303), 0.1f);
    Put(s, Creak(1.4f, 380, [](float t) { return 20 + 40 * t; }, [](float t) { return std::sin(3.1416f * t / 1.4f); }, 1305), 0.25f, 0.9f);
    Samples scrape = Band(1.2f, 120, 1500, 1307, 0.6f);
    Shape(scrape, {{0, 0}, {0.2f, 1}, {1.0f, 0.7f}, {1.2f, 0}});
    Put(s, scrape, 0.35f);
    Put(s, Knock(80, 0.4f, 0.07f, 0.9f), 1.65f);
    Samples rattle = Crackle(0.3f, 60, 1309, 3000);
    Shape(rattle, {{0, 1}, {0.3f, 0}});
    Put(s, rattle, 1.66f, 0.5f);
    return s;
}

// The helicopter's cabin door: the key turns, the latch lets go and the light metal door swings
// on dry hinges.
Samples HeliDoorOpen() {
    Samples s(At(1.4f), 0.0f);
    Put(s, Scrape(0.12f, 2500, 8000, 3000, 1311), 0, 0.4f);
    Put(s, Tick(2500, 0.7f, 1313), 0.16f);
    Put(s, Latch(1315, 0.8f), 0.3f);
    Put(s, Creak(0.7f, 2300, [](float t) { return 70 + 120 * t; }, [](float t) { return 0.6f * std::sin(3.1416f * t / 0.7f); }, 1317),
        0.38f, 0.6f);
    Put(s, Ring({{520, 0.3f, 0.2f}, {1340, 0.2f, 0.1f}}, 0.5f), 0.32f);
    return s;
}

// Pulled shut: a thin metal slam that rings in the cabin and the latch catching.
Samples HeliDoorClose() {
    Samples s(At(1.0f), 0.0f);
    Put(s, Knock(120, 0.3f, 0.04f, 0.8f), 0.05f);
    Put(s, Ring({{470, 0.6f, 0.25f}, {1190, 0.4f, 0.14f}, {2230, 0.2f, 0.07f}}, 0.8f), 0.05f);
    Put(s, Latch(1321, 0.7f), 0.08f);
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
    Register("PadlockOpen", [&] { return PadlockOpen(); }, 0.75f);
    Register("BoltSlide", [&] { return BoltSlide(); }, 0.8f);
    Register("HandleFit", [&] { return HandleFit(); }, 0.75f);
    Register("GuideFit", [&] { return GuideFit(); }, 0.7f);
    Register("StonePry", [&] { return StonePry(); }, 0.85f);
    Register("Digging", [&] { return Digging(); }, 0.8f);
    Register("ScrewOut", [&] { return ScrewOut(); }, 0.7f);
    Register("WeldCut", [&] { return WeldCut(); }, 0.8f);
    Register("BookcaseSlide", [&] { return BookcaseSlide(); }, 0.8f);
    Register("HeliDoorOpen", [&] { return HeliDoorOpen(); }, 0.75f);
    Register("HeliDoorClose", [&] { return HeliDoorClose(); }, 0.8f);
}

}  // namespace captive
