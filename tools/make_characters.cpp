// make_characters.cpp -- writes the characters and props as templates (data/prefabs/*.json) and
// the clips that move their parts (data/anim/clips/*.json). Everything is built from primitives,
// so the game ships no model files. Usage: make_characters DATA_DIR
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/ArtJson.h"
#include "tools/HeldPose.h"

using namespace art;
namespace fs = std::filesystem;

namespace {

constexpr float kPi = 3.14159265f;

// ---- palette: dusk-grim, low saturation, readable silhouettes --------------------------------
const Rgb kTrousers{0.14f, 0.13f, 0.12f};
const Rgb kDirtySkin{0.36f, 0.29f, 0.25f};
const Rgb kStick{0.34f, 0.22f, 0.12f};
const Rgb kIron{0.32f, 0.32f, 0.33f};
const Rgb kChitin{0.24f, 0.10f, 0.06f};
const Rgb kChitinLight{0.42f, 0.2f, 0.09f};
const Rgb kSleeve{0.11f, 0.11f, 0.13f};
const Rgb kWood{0.40f, 0.29f, 0.18f};
const Rgb kDarkWood{0.24f, 0.16f, 0.10f};
const Rgb kConcrete{0.45f, 0.45f, 0.44f};
const Rgb kRust{0.38f, 0.20f, 0.10f};

// The rotation comes last because most joints rest unturned. The parts are the pivot's own
// components; meshes that need an offset go into child objects, so turning the joint swings them
// round it.
json Limb(const std::string& name, V3 joint, json parts, json children = json::array(), V3 rot = {}) {
    return Obj(name, joint, rot, std::move(parts), std::move(children));
}

// ---- the guard --------------------------------------------------------------------------------
// Joints are empty pivots (what the clips turn); each carries its own renderers, so a ragdoll can
// give every pivot a body. The root stands at the feet; "Head" holds the eye point "Eyes".
// What a player should remember from one glimpse: a pale bald head with a rag tied across one eye
// and a glint in the other, a bared row of teeth, a butcher's leather apron over a grimy shirt with
// the sleeves rolled up, tall rubber boots, and a nailed club dark with blood at its end.
const Rgb kPale{0.66f, 0.55f, 0.46f};
const Rgb kStubble{0.44f, 0.38f, 0.33f};
const Rgb kShirt{0.33f, 0.34f, 0.28f};
const Rgb kLeather{0.30f, 0.18f, 0.11f};
const Rgb kRubber{0.06f, 0.06f, 0.055f};
const Rgb kRag{0.56f, 0.5f, 0.38f};
const Rgb kGore{0.36f, 0.012f, 0.02f};       // wet
const Rgb kGoreDry{0.2f, 0.03f, 0.02f};      // old, soaked in
const Rgb kGoreSheen{0.04f, 0.001f, 0.003f};  // keeps the wet blood red where the light is low

// Blood is never a patch: a splash of overlapping drops of two ages, and runs that hang from it.
// Each drop is a draw of its own while he is in view, so a splash keeps to three.
// `at` is the splash's centre on a surface facing +Z (the surface's own frame), `s` its size.
void Splash(json& kids, const std::string& name, V3 at, float s, int runs, float runLen, float seed) {
    const float ox[5] = {0, 0.42f, -0.38f, 0.15f, -0.2f}, oy[5] = {0, 0.22f, -0.12f, -0.35f, 0.4f};
    const float sz[5] = {1.0f, 0.55f, 0.45f, 0.35f, 0.25f};
    for (int i = 0; i < 3; ++i) {
        const float a = seed * 37 + static_cast<float>(i) * 71;
        json drop = Mesh("sphere", {s * sz[i] * (1.2f - 0.3f * static_cast<float>(i % 2)), s * sz[i] * 0.8f, 0.008f}, i < 2 ? kGore : kGoreDry);
        if (i < 2) drop = Glow(drop, kGoreSheen);
        kids.push_back(Obj(name + " Drop" + std::to_string(i), {at.x + ox[i] * s, at.y + oy[i] * s, at.z}, {0, 0, std::fmod(a, 180.0f)},
                           json::array({NoShadow(drop)})));
    }
    for (int r = 0; r < runs; ++r) {
        const float x = at.x + (static_cast<float>(r) - 0.5f * static_cast<float>(runs - 1)) * s * 0.35f;
        const float len = runLen * (1.0f - 0.3f * static_cast<float>(r % 2));
        kids.push_back(Obj(name + " Run" + std::to_string(r), {x, at.y - len * 0.5f, at.z}, {},
                           json::array({NoShadow(Glow(Mesh("capsule", {0.014f, len, 0.008f}, kGore), kGoreSheen))})));
    }
}

json Guard() {
    // The club: held at its taped end, thickening to a head wrapped in wire and driven with nails.
    json clubParts = json::array({Obj("Grip", {0, 0.07f, 0}, {}, json::array({Mesh("cylinder", {0.06f, 0.2f, 0.06f}, kRubber)})),
                                  Obj("Shaft", {0, 0.36f, 0}, {}, json::array({Mesh("cylinder", {0.065f, 0.5f, 0.065f}, kStick, "planks")})),
                                  Obj("Head", {0, 0.72f, 0}, {}, json::array({Mesh("cylinder", {0.1f, 0.32f, 0.1f}, kStick, "planks")})),
                                  Obj("Gore", {0, 0.78f, 0}, {}, json::array({NoShadow(Glow(Mesh("cylinder", {0.106f, 0.22f, 0.106f}, kGore), kGoreSheen))})),
                                  Obj("GoreDry", {0, 0.63f, 0}, {}, json::array({NoShadow(Mesh("cylinder", {0.104f, 0.1f, 0.104f}, kGoreDry))}))});
    for (int i = 0; i < 2; ++i)
        clubParts.push_back(Obj("Wire" + std::to_string(i), {0, 0.6f + 0.09f * static_cast<float>(i), 0}, {0, 0, static_cast<float>(i) * 6 - 6},
                                json::array({NoShadow(Mesh("cylinder", {0.12f, 0.014f, 0.12f}, kIron, "metal"))})));
    for (int i = 0; i < 4; ++i) {
        const float a = static_cast<float>(i) * 1.571f + 0.3f, y = 0.66f + 0.05f * static_cast<float>(i % 3);
        const V3 root{0.04f * std::cos(a), y, 0.04f * std::sin(a)}, tip{0.12f * std::cos(a), y + 0.02f, 0.12f * std::sin(a)};
        clubParts.push_back(Segment("Nail" + std::to_string(i), root, tip, 0.012f, {0.45f, 0.44f, 0.42f}, "metal", false));
    }
    json stick = Obj("Stick", {0, -0.05f, 0.02f}, {62, 0, 0}, json::array(), clubParts);
    auto arm = [&](const std::string& side, float x, bool withStick) {
        json handKids = withStick ? json::array({stick}) : json::array();
        // Split knuckles on the club hand.
        if (withStick)
            handKids.push_back(Obj("Knuckles", {0, -0.02f, 0.05f}, {}, json::array({NoShadow(Glow(Mesh("sphere", {0.09f, 0.05f, 0.03f}, kGore), kGoreSheen))})));
        json hand = Obj("Hand" + side, {0, -0.29f, 0}, {},
                        json::array({Mesh("sphere", {0.11f, 0.13f, 0.1f}, kPale)}), handKids);
        // Sleeves rolled past the elbow: bare, dirty forearms.
        json fore = Limb("ForeArm" + side, {0, -0.31f, 0}, json::array(),
                         json::array({Obj("Sleeve" + side, {0, -0.14f, 0}, {},
                                          json::array({Mesh("capsule", {0.1f, 0.3f, 0.1f}, kStubble)})),
                                      Obj("Cuff" + side, {0, -0.02f, 0}, {}, json::array({Mesh("cylinder", {0.14f, 0.07f, 0.14f}, kShirt, "concrete")})),
                                      hand}));
        if (withStick)  // blood up the club arm
            fore["children"].push_back(Obj("Smear", {0, -0.2f, 0.048f}, {0, 0, 8},
                                           json::array({NoShadow(Glow(Mesh("capsule", {0.045f, 0.16f, 0.012f}, kGore), kGoreSheen))})));
        return Limb("Arm" + side, {x, 0.5f, 0}, json::array(),
                    json::array({Obj("Shoulder" + side, {0, 0, 0}, {},
                                     json::array({Mesh("sphere", {0.2f, 0.17f, 0.22f}, kShirt, "concrete")})),
                                 Obj("UpperArm" + side, {0, -0.15f, 0}, {},
                                     json::array({Mesh("capsule", {0.145f, 0.36f, 0.145f}, kShirt, "concrete")})),
                                 fore}),
                    {0, 0, x < 0 ? -4.0f : 4.0f});
    };
    auto leg = [&](const std::string& side, float x) {
        json shin = Limb("Shin" + side, {0, -0.45f, 0}, json::array(),
                         json::array({Obj("Calf" + side, {0, -0.2f, 0}, {},
                                          json::array({Mesh("capsule", {0.15f, 0.48f, 0.15f}, kRubber)})),
                                      Obj("BootTop" + side, {0, -0.02f, 0}, {},
                                          json::array({Mesh("cylinder", {0.17f, 0.06f, 0.17f}, kRubber)})),
                                      Obj("Boot" + side, {0, -0.42f, 0.05f}, {},
                                          json::array({Mesh("box", {0.14f, 0.11f, 0.3f}, kRubber)}))}));
        // The apron is split up the middle, each half riding on a thigh, so the stride never cuts it.
        json thigh = Obj("Thigh" + side, {0, -0.22f, 0}, {}, json::array({Mesh("capsule", {0.18f, 0.52f, 0.18f}, kTrousers)}));
        json flap = Obj("ApronFlap" + side, {x * 0.25f, -0.24f, 0.1f}, {},
                        json::array({Mesh("box", {0.2f, 0.5f, 0.02f}, kLeather, "concrete")}));
        json flapKids = json::array();
        Splash(flapKids, "Blood", {x < 0 ? 0.03f : -0.04f, x < 0 ? 0.05f : -0.08f, 0.012f}, 0.09f, 1, 0.14f, x < 0 ? 1 : 2);
        flap["children"] = flapKids;
        return Limb("Leg" + side, {x, -0.04f, 0}, json::array(), json::array({thigh, flap, shin}));
    };
    // The face, on the head pivot. The head is big and pale, the one light shape on a dark body.
    json face = json::array({
        Obj("Neck", {0, 0.02f, 0}, {}, json::array({Mesh("cylinder", {0.15f, 0.12f, 0.15f}, kStubble)})),
        Obj("Skull", {0, 0.18f, -0.005f}, {}, json::array({Mesh("sphere", {0.26f, 0.3f, 0.28f}, kPale)})),
        Obj("Jaw", {0, 0.08f, 0.035f}, {}, json::array({Mesh("sphere", {0.22f, 0.13f, 0.2f}, kStubble)})),
        Obj("Brow", {0, 0.215f, 0.1f}, {-12, 0, 0}, json::array({Mesh("box", {0.22f, 0.045f, 0.07f}, kPale)})),
        Obj("EarL", {-0.13f, 0.17f, 0}, {}, json::array({Mesh("sphere", {0.03f, 0.065f, 0.05f}, kPale)})),
        Obj("EarR", {0.13f, 0.17f, 0}, {}, json::array({Mesh("sphere", {0.03f, 0.065f, 0.05f}, kPale)})),
        Obj("Nose", {0, 0.155f, 0.135f}, {14, 0, 0}, json::array({Mesh("box", {0.04f, 0.065f, 0.045f}, kPale)})),
        // The right eye: a deep socket and a wet glint that catches any light.
        Obj("SocketR", {0.05f, 0.188f, 0.113f}, {}, json::array({NoShadow(Mesh("sphere", {0.065f, 0.045f, 0.035f}, {0.05f, 0.03f, 0.03f}))})),
        Obj("EyeR", {0.05f, 0.188f, 0.128f}, {}, json::array({NoShadow(Glow(Mesh("sphere", {0.024f, 0.024f, 0.012f}, {0.75f, 0.7f, 0.55f}), {0.3f, 0.26f, 0.15f}))})),
        // The left is under a rag tied round the head, soaked through where the eye was.
        Obj("Rag", {0, 0.205f, 0}, {0, 0, 20}, json::array({Mesh("cylinder", {0.285f, 0.06f, 0.3f}, kRag, "concrete")})),
        Obj("RagKnot", {0.09f, 0.25f, -0.12f}, {0, 0, 30}, json::array({Mesh("sphere", {0.06f, 0.05f, 0.05f}, kRag, "concrete")})),
        Obj("RagTail", {0.1f, 0.19f, -0.15f}, {20, 0, 15}, json::array({Mesh("box", {0.04f, 0.12f, 0.01f}, kRag, "concrete")})),
        Obj("RagBlood", {-0.05f, 0.19f, 0.143f}, {0, 0, 25}, json::array({NoShadow(Glow(Mesh("sphere", {0.06f, 0.045f, 0.012f}, kGore), kGoreSheen))})),
        Obj("RagRun", {-0.055f, 0.145f, 0.138f}, {}, json::array({NoShadow(Glow(Mesh("capsule", {0.012f, 0.07f, 0.008f}, kGore), kGoreSheen))})),
        // A grimace: dark lips round a row of bad teeth, blood at the corner of the mouth.
        Obj("Mouth", {0, 0.092f, 0.128f}, {}, json::array({NoShadow(Mesh("box", {0.1f, 0.03f, 0.02f}, {0.1f, 0.03f, 0.03f}))})),
        Obj("Teeth", {0, 0.095f, 0.136f}, {}, json::array({NoShadow(Mesh("box", {0.085f, 0.016f, 0.008f}, {0.62f, 0.56f, 0.38f}))})),
        Obj("MouthRun", {0.045f, 0.065f, 0.128f}, {}, json::array({NoShadow(Glow(Mesh("capsule", {0.012f, 0.05f, 0.008f}, kGore), kGoreSheen))})),
        // A stitched scar over the crown.
        Obj("Scar", {0.04f, 0.305f, 0.02f}, {0, 25, 0}, json::array({NoShadow(Mesh("box", {0.012f, 0.008f, 0.2f}, {0.35f, 0.12f, 0.1f}))})),
        // The eye point at head height, looking where he faces.
        Obj("Eyes", {0, 0.19f, 0.14f})});
    json head = Obj("Head", {0, 0.6f, 0.02f}, {}, json::array(), face);
    json spineKids = json::array({Obj("Torso", {0, 0.28f, 0}, {}, json::array({Mesh("box", {0.48f, 0.56f, 0.28f}, kShirt, "concrete")})),
                                  Obj("Chest", {0, 0.42f, 0.01f}, {}, json::array({Mesh("box", {0.54f, 0.24f, 0.3f}, kShirt, "concrete")})),
                                  // A slight hunch: the upper back rounded over the shoulders.
                                  Obj("Hunch", {0, 0.5f, -0.08f}, {}, json::array({Mesh("sphere", {0.46f, 0.22f, 0.22f}, kShirt, "concrete")})),
                                  Obj("Bib", {0, 0.3f, 0.148f}, {}, json::array({Mesh("box", {0.34f, 0.5f, 0.02f}, kLeather, "concrete")})),
                                  Obj("StrapL", {-0.12f, 0.58f, 0.1f}, {-30, 0, -18}, json::array({Mesh("box", {0.03f, 0.2f, 0.01f}, kLeather)})),
                                  Obj("StrapR", {0.12f, 0.58f, 0.1f}, {-30, 0, 18}, json::array({Mesh("box", {0.03f, 0.2f, 0.01f}, kLeather)}))});
    // The apron's front: a big splash on the chest, a wipe where he cleans his hands.
    Splash(spineKids, "Blood", {0.05f, 0.36f, 0.16f}, 0.13f, 2, 0.2f, 3);
    Splash(spineKids, "Wipe", {-0.1f, 0.1f, 0.16f}, 0.08f, 1, 0.12f, 4);
    spineKids.push_back(head);
    spineKids.push_back(arm("L", -0.3f, false));
    spineKids.push_back(arm("R", 0.3f, true));
    json spine = Obj("Spine", {0, 0.1f, 0}, {}, json::array(), spineKids);
    // The belt with a ring of keys and a cleaver: things that hang and swing.
    json hips = Obj("Hips", {0, 1.0f, 0}, {},
                    json::array(),
                    json::array({Obj("Pelvis", {0, 0.02f, 0}, {}, json::array({Mesh("box", {0.42f, 0.22f, 0.26f}, kTrousers)})),
                                 Obj("Belt", {0, 0.1f, 0}, {}, json::array({Mesh("box", {0.44f, 0.06f, 0.28f}, kLeather)})),
                                 Obj("Buckle", {0, 0.1f, 0.145f}, {}, json::array({NoShadow(Mesh("box", {0.07f, 0.05f, 0.01f}, {0.5f, 0.45f, 0.3f}, "metal"))})),
                                 Obj("Keys", {-0.2f, 0.02f, 0.08f}, {0, 0, 10}, json::array({Mesh("cylinder", {0.08f, 0.01f, 0.08f}, kIron, "metal")}),
                                     json::array({Obj("Key0", {0, -0.05f, 0.02f}, {0, 0, 15}, json::array({NoShadow(Mesh("box", {0.015f, 0.08f, 0.005f}, {0.5f, 0.45f, 0.3f}, "metal"))})),
                                                  Obj("Key1", {0.02f, -0.05f, 0}, {0, 0, -20}, json::array({NoShadow(Mesh("box", {0.015f, 0.07f, 0.005f}, kIron, "metal"))}))})),
                                 Obj("Cleaver", {0.23f, -0.02f, 0.02f}, {0, 90, 0}, json::array({Mesh("box", {0.16f, 0.13f, 0.012f}, {0.4f, 0.4f, 0.4f}, "metal")}),
                                     json::array({Obj("Handle", {0, 0.1f, 0}, {}, json::array({Mesh("cylinder", {0.03f, 0.1f, 0.03f}, kDarkWood)})),
                                                  Obj("Edge", {0, -0.055f, 0.007f}, {}, json::array({NoShadow(Glow(Mesh("box", {0.14f, 0.03f, 0.002f}, kGore), kGoreSheen))}))})),
                                 spine, leg("L", -0.11f), leg("R", 0.11f)}));
    return hips;
}

// The guard as a whole: his capsule (what the shot hits) and the rig as its own template, so a
// scene whose guard brings his own components can take the rig alone. The body is kinematic while
// his agent walks him; the shot lets it go, and with no joints in the physics he falls as one piece.
json GuardRoot() {
    const json body = {{"type", "Rigidbody"}, {"isKinematic", true}, {"mass", 70}};
    // The capsule is 1.85 high round a centre at 0.92, so it reaches from the feet to 1.845. The
    // rig comes in by template under the name "Hips", which is the first part of every guard clip
    // path.
    json root = Obj("enemy", {}, {}, json::array({CapsuleCol(0.35f, 1.85f, {0, 0.92f, 0}), body}),
                    json::array({json{{"template", "guardRig"}, {"name", "Hips"}}}));
    root["tag"] = "Enemy";
    return root;
}

// ---- the scorpion ------------------------------------------------------------------------------
// Modelled about 0.8 m from claws to tail and scaled to 1.3 m: big enough to be a hazard at a
// glance. The tail is a chain of five pivots arched over the back; "Sting" at its tip.
json Scorpion() {
    json legs = json::array();
    // One pass per side; `sx` mirrors positions and angles, so the left side is the right one with
    // the sign of x, yaw and roll turned.
    for (int side = 0; side < 2; ++side) {
        const float sx = side == 0 ? -1.0f : 1.0f;
        const std::string s = side == 0 ? "L" : "R";
        for (int i = 0; i < 4; ++i) {
            // The four legs sit at z 0.16, 0.05, -0.06 and -0.17 and fan out: on the right the
            // yaws are -30, -8, 14 and 36 degrees, the first leg reaching forward and the last one
            // back. ScorpionLegs and the death clip repeat the yaw formula and must change with
            // it.
            const float z = 0.16f - 0.11f * static_cast<float>(i);
            const float yaw = sx * (-30.0f + 22.0f * static_cast<float>(i));
            // Each segment's box is centred half its length out from its joint.
            json tip = Obj("Tip", {sx * 0.19f, 0, 0}, {0, 0, sx * -65},
                      json::array(), json::array({Obj("Seg", {sx * 0.1f, 0, 0}, {},
                                                      json::array({Mesh("box", {0.2f, 0.024f, 0.024f}, kChitin)}))}));
            // The upper segment climbs at 25 degrees; the tip, jointed at its far end 0.19 out,
            // turns back by 65 and so points 40 degrees down, which makes the knee.
            legs.push_back(Obj("Leg" + s + std::to_string(i + 1), {sx * 0.1f, 0, z}, {0, yaw, sx * 25},
                               json::array(),
                               json::array({Obj("Seg", {sx * 0.095f, 0, 0}, {},
                                                json::array({Mesh("box", {0.19f, 0.03f, 0.03f}, kChitin)})),
                                            tip})));
        }
    }
    // Claw, hand and pincer are nested pivots, reached by the clips as "Body/ClawL/HandL/PincerL".
    // Only the upper finger hangs on the pincer; "Fixed" belongs to the hand, so turning the
    // pincer opens and shuts the claw. The capsules stand along Y and are pitched by 90 degrees to
    // lie along Z.
    auto claw = [&](const std::string& s, float sx) {
        json pincer = Obj("Pincer" + s, {0, 0.0f, 0.12f}, {0, sx * 12, 0},
                          json::array(),
                          json::array({Obj("Upper", {0, 0.015f, 0.1f}, {90, 0, 0},
                                           json::array({Mesh("capsule", {0.055f, 0.22f, 0.045f}, kChitin)}))}));
        json hand = Obj("Hand" + s, {0, 0, 0.2f}, {0, sx * -35, 0},
                        json::array({Mesh("sphere", {0.15f, 0.085f, 0.2f}, kChitinLight, "metal")}),
                        json::array({pincer,
                                     Obj("Fixed", {sx * 0.035f, -0.01f, 0.14f}, {90, 0, 0},
                                         json::array({Mesh("capsule", {0.055f, 0.2f, 0.045f}, kChitin)}))}));
        return Obj("Claw" + s, {sx * 0.1f, 0, 0.2f}, {0, sx * 35, 0},
                   json::array(),
                   json::array({Obj("Forearm", {0, 0, 0.1f}, {90, 0, 0},
                                    json::array({Mesh("capsule", {0.05f, 0.22f, 0.05f}, kChitinLight)})),
                                hand}));
    };
    json sting = Obj("Sting", {0, 0.1f, 0}, {},
                     json::array({Mesh("sphere", {0.09f, 0.1f, 0.09f}, {0.45f, 0.2f, 0.08f})}),
                     json::array({Obj("Barb", {0, 0.04f, 0.06f}, {70, 0, 0},
                                      json::array({Mesh("capsule", {0.025f, 0.12f, 0.025f}, {0.08f, 0.05f, 0.03f})}))}));
    // Tail segments run along their local +Y, each turned forward from the one before.
    json tail = sting;
    // Each angle is added to those before it: the segments stand at -60, -32, -2, 32 and 70
    // degrees from upright. So the tail leaves the body backwards, is nearly vertical in the third
    // segment and ends leaning forward over the back. kTailRest holds the same numbers for the
    // clips.
    const float bend[5] = {-60, 28, 30, 34, 38};
    // Runs from the tip to the root: each turn wraps what is built so far, starting with the
    // sting, as the child of the next segment. The last turn makes "Tail1", which holds the whole
    // chain.
    for (int i = 4; i >= 0; --i) {
        // The segments thin out towards the sting, from 0.1 at the root to 0.052 at the fifth.
        const float w = 0.1f - 0.012f * static_cast<float>(i);
        // Only the first segment is placed on the body, 0.3 behind its centre. The others start
        // 0.13 up their parent, less than the shell's length of 0.16, so the shells overlap and no
        // gap opens when the tail bends.
        json seg = Obj("Tail" + std::to_string(i + 1), {0, i == 0 ? 0.0f : 0.13f, i == 0 ? -0.3f : 0.0f},
                       {bend[i], 0, 0}, json::array(),
                       json::array({Obj("Shell", {0, 0.065f, 0}, {},
                                        json::array({Mesh("sphere", {w, 0.16f, w * 0.9f}, i % 2 ? kChitinLight : kChitin, "metal")})),
                                    tail}));
        tail = seg;
    }
    json body = Obj("Body", {0, 0.16f, 0}, {},
                    json::array(),
                    json::array({Obj("Carapace", {0, 0.02f, 0.08f}, {},
                                     json::array({Mesh("sphere", {0.26f, 0.12f, 0.3f}, kChitin, "metal")})),
                                 Obj("Abdomen", {0, 0.02f, -0.16f}, {},
                                     json::array({Mesh("sphere", {0.24f, 0.11f, 0.32f}, kChitinLight, "metal")})),
                                 // Overlapping plates down the back: the segmented body that says scorpion.
                                 Obj("Plate1", {0, 0.065f, -0.06f}, {-6, 0, 0}, json::array({Mesh("box", {0.2f, 0.025f, 0.08f}, kChitin, "metal")})),
                                 Obj("Plate2", {0, 0.068f, -0.15f}, {-4, 0, 0}, json::array({Mesh("box", {0.21f, 0.025f, 0.08f}, kChitin, "metal")})),
                                 Obj("Plate3", {0, 0.062f, -0.24f}, {4, 0, 0}, json::array({Mesh("box", {0.18f, 0.025f, 0.08f}, kChitin, "metal")})),
                                 Obj("EyeL", {-0.03f, 0.075f, 0.2f}, {},
                                     json::array({Glow(Mesh("sphere", {0.025f, 0.025f, 0.025f}, {0.5f, 0.1f, 0.05f}),
                                                       {0.35f, 0.04f, 0.0f})})),
                                 Obj("EyeR", {0.03f, 0.075f, 0.2f}, {},
                                     json::array({Glow(Mesh("sphere", {0.025f, 0.025f, 0.025f}, {0.5f, 0.1f, 0.05f}),
                                                       {0.35f, 0.04f, 0.0f})})),
                                 tail, claw("L", -1), claw("R", 1)}));
    // The legs become direct children of the body, as the clip paths "Body/LegL1" to "Body/LegR4"
    // expect.
    for (auto& l : legs) body["children"].push_back(l);
    return body;
}

json ScorpionRoot() {
    // The rig is taken in under the name "Body", the start of every scorpion clip path. The scale
    // is set on this root and not on the rig, so the clips go on working in the size it was
    // modelled in.
    json root = Obj("scorpion", {}, {}, json::array({BoxCol({0.5f, 0.35f, 0.9f}, {0, 0.2f, 0})}),
                    json::array({json{{"template", "scorpionRig"}, {"name", "Body"}}}));
    // Modelled at 0.8 m; shown bigger so it reads across the yard.
    root["scale"] = json::array({1.6, 1.6, 1.6});
    root["tag"] = "Scorpion";
    return root;
}

// ---- the player's body --------------------------------------------------------------------------
// "Head" is the camera; the clips (wake-up, blows) turn it. "_Head" marks the shot's origin and
// direction. Items hang from "pickUpPoint", the right fist; the hands are built small and close to
// the eye, as held items are (tools/HeldPose.h).

// A loosely closed fist round its local Y axis: the back of the hand on the outside, four fingers
// wrapped round the front and the thumb over them, the forearm in its sleeve running back and down
// out of view. Empty, it reads as a hand at rest; a handle through it reads as gripped.
json Fist(const std::string& name, const Grip& g, float s) {
    // `turn` carries the fist's axes into the head's; its conjugate is the inverse and brings a
    // direction given in the head's axes into the fist's. The forearm needs this to leave the view
    // the same way however the grip is turned. `s` is 1 for the right hand and -1 for the left,
    // and mirrors x.
    const Q toHead = Euler(g.turn), toHand = Conj(toHead);
    auto local = [&](V3 headDir) { return Rot(toHand, headDir); };
    json kids = json::array();
    kids.push_back(Obj("Back", {s * 0.028f, -0.004f, -0.03f}, {0, s * -12, 0},
                       json::array({NoShadow(Mesh("sphere", {0.034f, 0.095f, 0.095f}, kDirtySkin))})));
    // Four fingers from top to bottom, the lowest thinner and with its reach cut to 0.85, so its
    // middle joint comes forward 0.0255 where the others come 0.03.
    const float rows[4] = {0.029f, 0.009f, -0.011f, -0.029f}, thick[4] = {0.021f, 0.021f, 0.02f, 0.017f};
    for (int f = 0; f < 4; ++f) {
        const float y = rows[f], d = thick[f], reach = f == 3 ? 0.85f : 1.0f;
        // Both segments of a finger share `mid`, so the bent finger has no gap at the joint. The
        // tip's x has the opposite sign to the knuckle's: the finger wraps round the local Y axis,
        // where a handle runs.
        const V3 knuckle{s * 0.03f, y, 0.012f}, mid{s * -0.004f, y, 0.03f * reach}, tip{s * -0.024f * reach, y - 0.003f, 0.002f};
        const std::string n = "Finger" + std::to_string(f);
        kids.push_back(Segment(n + "a", knuckle, mid, d, kDirtySkin, nullptr, false));
        kids.push_back(Segment(n + "b", mid, tip, d * 0.92f, kDirtySkin, nullptr, false));
    }
    kids.push_back(Segment("Thumb", {s * 0.012f, 0.034f, -0.05f}, {s * -0.012f, 0.044f, -0.012f}, 0.024f, kDirtySkin, nullptr, false));
    kids.push_back(Segment("ThumbTip", {s * -0.012f, 0.044f, -0.012f}, {s * -0.026f, 0.036f, 0.012f}, 0.02f, kDirtySkin, nullptr, false));
    // The forearm leaves the wrist towards an elbow low, outside and behind the view.
    const V3 wrist{s * 0.026f, -0.006f, -0.075f};
    // In the head's axes this points outward, down and mostly back. It is about 1.19 long, so it
    // is scaled to length 1 below; only then are the 0.05, 0.06 and 0.4 along it true lengths.
    const V3 back = local({s * 0.35f, -0.55f, -1.0f});
    const float bl = std::sqrt(back.x * back.x + back.y * back.y + back.z * back.z);
    const V3 dir = Scale(back, 1.0f / bl);
    kids.push_back(Segment("Wrist", wrist, Add(wrist, Scale(dir, 0.05f)), 0.05f, kDirtySkin, nullptr, false));
    // The sleeve starts 0.01 beyond the end of the wrist and is much thicker, 0.085 against 0.05,
    // so the wrist seems to come out of a cuff.
    kids.push_back(Segment("Sleeve", Add(wrist, Scale(dir, 0.06f)), Add(wrist, Scale(dir, 0.4f)), 0.085f, kSleeve, nullptr, false));
    json h = Obj(name, g.at, g.turn, json::array(), kids);
    // The scale shrinks or grows the fist about its own origin, the grip point, so the hand stays
    // where the grip puts it. All the lengths above are before this scale.
    h["scale"] = json::array({kHeldScale, kHeldScale, kHeldScale});
    return h;
}

json PlayerBody() {
    // The hands and the hold points are children of the camera object, so they stay fixed in the
    // view and follow the clips that turn the head. "pickUpPoint" and "HandR" share the right
    // grip's position, as "leftHandPoint" and "HandL" share the left one's; only the left point
    // also takes the grip's turn.
    json head = Obj("Head", {0, 0.7f, 0}, {},
                    json::array({json{{"type", "Camera"}, {"fieldOfView", 65}, {"nearClip", 0.02}, {"farClip", 150},
                                      {"postProcessing", true}},
                                 json{{"type", "AudioListener"}}}),
                    json::array({Obj("_Head"), Obj("pickUpPoint", kRightGrip.at), Obj("leftHandPoint", kLeftGrip.at, kLeftGrip.turn),
                                 Obj("dropPoint", {0, -0.2f, 0.8f}), Fist("HandR", kRightGrip, 1), Fist("HandL", kLeftGrip, -1)}));
    head["tag"] = "MainCamera";
    json body = Obj("Player", {}, {},
                    json::array({json{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}, {"stepOffset", 0.35}}}),
                    json::array({head}));
    body["tag"] = "Player";
    return body;
}

// ---- props ---------------------------------------------------------------------------------------
json Static(json m) {
    m["static"] = true;
    return m;
}

// A wardrobe to hide in: the box is open at the back of the doors; "HideTrigger" (tag "Hide")
// sits in front of it; "hidePos", "unhidePos" and "standPos" are the three points.
json Wardrobe() {
    // Back, sides and top each pair a mesh with a box collider of the same size. The base and the
    // two ajar doors have no collider, so the way in from the front is not blocked.
    json parts = json::array();
    parts.push_back(Obj("Back", {0, 1.05f, -0.33f}, {}, json::array({Static(Mesh("box", {1.2f, 2.1f, 0.05f}, kDarkWood, "planks")), BoxCol({1.2f, 2.1f, 0.05f})})));
    parts.push_back(Obj("SideL", {-0.58f, 1.05f, 0}, {}, json::array({Static(Mesh("box", {0.05f, 2.1f, 0.7f}, kDarkWood, "planks")), BoxCol({0.05f, 2.1f, 0.7f})})));
    parts.push_back(Obj("SideR", {0.58f, 1.05f, 0}, {}, json::array({Static(Mesh("box", {0.05f, 2.1f, 0.7f}, kDarkWood, "planks")), BoxCol({0.05f, 2.1f, 0.7f})})));
    parts.push_back(Obj("Top", {0, 2.12f, 0}, {}, json::array({Static(Mesh("box", {1.26f, 0.06f, 0.76f}, kDarkWood, "planks")), BoxCol({1.26f, 0.06f, 0.76f})})));
    parts.push_back(Obj("Base", {0, 0.05f, 0}, {}, json::array({Static(Mesh("box", {1.2f, 0.1f, 0.7f}, kDarkWood, "planks"))})));
    // Doors ajar: the player sees there is room inside.
    parts.push_back(Obj("DoorL", {-0.56f, 1.07f, 0.35f}, {0, -28, 0},
                        json::array(), json::array({Obj("Leaf", {0.29f, 0, 0}, {}, json::array({Mesh("box", {0.58f, 2.0f, 0.04f}, kWood, "planks")}))})));
    parts.push_back(Obj("DoorR", {0.56f, 1.07f, 0.35f}, {0, 12, 0},
                        json::array(), json::array({Obj("Leaf", {-0.29f, 0, 0}, {}, json::array({Mesh("box", {0.58f, 2.0f, 0.04f}, kWood, "planks")}))})));
    // The trigger box reaches from z 0.25 to 1.25. "unhidePos" at 1.1 lies inside it, so a player
    // who has just come out is still in reach of the wardrobe; "standPos" at 1.7 lies outside and
    // is turned by 180 degrees to face it.
    parts.push_back(Tagged(Obj("HideTrigger", {0, 1.0f, 0.75f}, {}, json::array({BoxCol({1.4f, 2.0f, 1.0f}, {}, true)})), "Hide"));
    parts.back()["layer"] = 2;
    parts.push_back(Obj("hidePos", {0, 1.0f, -0.02f}));
    parts.push_back(Obj("unhidePos", {0, 1.0f, 1.1f}));
    parts.push_back(Obj("standPos", {0, 0, 1.7f}, {0, 180, 0}));
    return Obj("wardrobe", {}, {}, json::array(), parts);
}

// A hinged door: "Hinge" turns about the left edge; the leaf carries the collider the ray hits.
// A hinged door: "Hinge" turns about the left edge; the leaf carries the collider the ray hits.
// A cell door is a grille (frame, bars, a kick plate) the prisoner sees the corridor through.
json Door(const char* name, float width, float height, Rgb color, const char* texture, bool bars) {
    // One box covers the whole leaf in both kinds of door, so the gaps between the bars can be
    // seen through but do not let a body or a ray pass.
    json leafParts = json::array({BoxCol({width, height, 0.06f})});
    json children = json::array();
    if (bars) {
        const float t = 0.07f;
        children.push_back(Obj("Top", {0, height * 0.5f - t * 0.5f, 0}, {}, json::array({Mesh("box", {width, t, 0.06f}, color, texture)})));
        // For a height of 2.1 this kick plate covers -1.05 to -0.55 from the leaf's middle. The
        // bars are 1.6 long round a centre at 0.25, so they start where the plate ends and run to
        // the top edge.
        children.push_back(Obj("Bottom", {0, -height * 0.5f + 0.25f, 0}, {}, json::array({Mesh("box", {width, 0.5f, 0.05f}, color, texture)})));
        children.push_back(Obj("Middle", {0, 0.1f, 0}, {}, json::array({Mesh("box", {width, t, 0.06f}, color, texture)})));
        children.push_back(Obj("Stile L", {-width * 0.5f + t * 0.5f, 0, 0}, {}, json::array({Mesh("box", {t, height, 0.06f}, color, texture)})));
        children.push_back(Obj("Stile R", {width * 0.5f - t * 0.5f, 0, 0}, {}, json::array({Mesh("box", {t, height, 0.06f}, color, texture)})));
        // The half step centres each bar in its sixth of the width: at 0.95 wide the first stands
        // at -0.396 and the next ones follow 0.158 apart, which leaves half a gap at each stile.
        for (int i = 0; i < 6; ++i)
            children.push_back(Obj("Bar" + std::to_string(i), {-width * 0.5f + width * (static_cast<float>(i) + 0.5f) / 6.0f, 0.25f, 0}, {},
                                   json::array({Mesh("cylinder", {0.03f, height - 0.5f, 0.03f}, kIron, "metal")})));
    } else {
        leafParts.insert(leafParts.begin(), Mesh("box", {width, height, 0.06f}, color, texture));
    }
    // The hinge is at the leaf's negative x edge, so a positive x puts the handle near the free
    // edge, 88 percent of the width away from the hinge.
    children.push_back(Obj("Handle", {width * 0.38f, 0, 0.06f}, {0, 0, 90},
                           json::array({Mesh("cylinder", {0.03f, 0.12f, 0.03f}, kIron, "metal")})));
    // The leaf is moved by half its width and height, which puts the hinge at its lower left
    // corner. Turning "Hinge" then swings the leaf round its edge and not round its middle.
    json leaf = Obj("Leaf", {width * 0.5f, height * 0.5f, 0}, {}, leafParts, children);
    // The frame stands beside the hinge and not under it, so the lintel stays in place when the
    // door turns and may be static.
    json frame = Obj("Frame", {}, {},
                     json::array(),
                     json::array({Obj("Lintel", {width * 0.5f, height + 0.05f, 0}, {}, json::array({Static(Mesh("box", {width + 0.2f, 0.1f, 0.14f}, kDarkWood, "planks"))}))}));
    return Obj(name, {}, {}, json::array(), json::array({Obj("Hinge", {}, {}, json::array(), json::array({leaf})), frame}));
}

// A chest of drawers: two drawers that slide out along +Z ("Drawer1", "Drawer2"), each with an
// item spot inside.
json Drawers() {
    json kids = json::array();
    kids.push_back(Obj("Carcass", {0, 0.5f, 0}, {}, json::array({Static(Mesh("box", {0.9f, 1.0f, 0.5f}, kDarkWood, "planks")), BoxCol({0.9f, 1.0f, 0.5f})})));
    for (int i = 0; i < 2; ++i) {
        // The fronts are centred at 0.72 and 0.36 and are 0.28 high, so they cover 0.58 to 0.86
        // and 0.22 to 0.50 with a strip of carcass between them.
        const float y = 0.72f - 0.36f * static_cast<float>(i);
        // The front sits at the carcass's face, z 0.25. Knob, tray and "Inside" are its children,
        // so an item placed in the drawer travels with it when it slides. Closed, the tray ends at
        // about z -0.18, short of the carcass's back at -0.25.
        kids.push_back(Obj("Drawer" + std::to_string(i + 1), {0, y, 0.26f}, {},
                           json::array({Mesh("box", {0.8f, 0.28f, 0.03f}, kWood, "planks"), BoxCol({0.8f, 0.28f, 0.05f})}),
                           json::array({Obj("Knob", {0, 0, 0.03f}, {}, json::array({Mesh("sphere", {0.05f, 0.05f, 0.04f}, kIron, "metal")})),
                                        // The tray behind the front, its floor level with the foot of an item
                                        // at "Inside"; no colliders, so the ray reaches what lies in it.
                                        Obj("Tray", {0, -0.11f, -0.225f}, {}, json::array({Mesh("box", {0.74f, 0.02f, 0.42f}, kDarkWood, "planks")})),
                                        Obj("TrayBack", {0, -0.03f, -0.43f}, {}, json::array({Mesh("box", {0.74f, 0.18f, 0.02f}, kDarkWood, "planks")})),
                                        Obj("TrayL", {-0.36f, -0.03f, -0.225f}, {}, json::array({Mesh("box", {0.02f, 0.18f, 0.42f}, kDarkWood, "planks")})),
                                        Obj("TrayR", {0.36f, -0.03f, -0.225f}, {}, json::array({Mesh("box", {0.02f, 0.18f, 0.42f}, kDarkWood, "planks")})),
                                        Obj("Inside", {0, -0.05f, -0.2f})})));
    }
    return Obj("drawers", {}, {}, json::array(), kids);
}

json Well() {
    json kids = json::array();
    // The well's collider goes on the object that carries its tag (the scene's instance).
    kids.push_back(Obj("Ring", {0, 0.45f, 0}, {}, json::array({Static(Mesh("cylinder", {1.6f, 0.9f, 1.6f}, kConcrete, "brick"))})));
    kids.push_back(Obj("Water", {0, 0.35f, 0}, {}, json::array({Glow(Mesh("cylinder", {1.3f, 0.02f, 1.3f}, {0.02f, 0.05f, 0.06f}), {0.0f, 0.01f, 0.015f})})));
    kids.push_back(Obj("PostL", {-0.75f, 1.2f, 0}, {}, json::array({Static(Mesh("box", {0.12f, 1.6f, 0.12f}, kDarkWood, "planks"))})));
    kids.push_back(Obj("PostR", {0.75f, 1.2f, 0}, {}, json::array({Static(Mesh("box", {0.12f, 1.6f, 0.12f}, kDarkWood, "planks"))})));
    kids.push_back(Obj("Beam", {0, 1.95f, 0}, {0, 0, 90}, json::array({Static(Mesh("cylinder", {0.12f, 1.6f, 0.12f}, kWood, "planks"))})));
    kids.push_back(Obj("Roof", {0, 2.2f, 0}, {}, json::array({Static(Mesh("wedge", {1.9f, 0.35f, 1.2f}, {0.22f, 0.12f, 0.1f}, "tiles"))})));
    // The rope's length of 1.1 round 1.4 takes it from the beam at 1.95 down to 0.85.
    // "bucketPoint" has the same x and lies just above its lower end, so a bucket set there seems
    // to hang on it.
    kids.push_back(Obj("Rope", {0.1f, 1.4f, 0}, {}, json::array({Mesh("cylinder", {0.025f, 1.1f, 0.025f}, {0.35f, 0.3f, 0.2f})})));
    kids.push_back(Obj("bucketPoint", {0.1f, 0.95f, 0}));
    return Obj("well", {}, {}, json::array(), kids);
}

// The electric box on a wall: "lid" with four screws at its corners.
json ElectricBox() {
    json screws = json::array();
    for (int i = 0; i < 4; ++i) {
        // The two low bits of `i` choose the corner: Screw1 is at low x and low y, Screw2 at high
        // x, Screw3 at high y and Screw4 at both.
        const float x = (i & 1) ? 0.2f : -0.2f, y = (i & 2) ? 0.27f : -0.27f;
        screws.push_back(Obj("Screw" + std::to_string(i + 1), {x, y, 0.03f}, {90, 0, 0},
                             json::array({Mesh("cylinder", {0.035f, 0.03f, 0.035f}, {0.55f, 0.55f, 0.5f}, "metal"),
                                          BoxCol({0.07f, 0.04f, 0.07f})})));
    }
    json kids = json::array();
    kids.push_back(Obj("Cabinet", {0, 0, -0.08f}, {}, json::array({Static(Mesh("box", {0.55f, 0.7f, 0.16f}, {0.3f, 0.33f, 0.3f}, "metal"))})));
    // The fuses and the switch stand up to 0.015 out of the cabinet's face at z 0, and the closed
    // lid reaches to 0.025, so they stay covered until it comes off.
    kids.push_back(Obj("Inside", {0, 0, -0.01f}, {},
                       json::array(),
                       json::array({Obj("Fuse0", {-0.1f, 0.1f, 0}, {}, json::array({Glow(Mesh("box", {0.06f, 0.14f, 0.04f}, {0.5f, 0.1f, 0.05f}), {0.25f, 0.03f, 0})})),
                                    Obj("Fuse1", {0.1f, 0.1f, 0}, {}, json::array({Mesh("box", {0.06f, 0.14f, 0.04f}, {0.15f, 0.15f, 0.15f})})),
                                    Obj("Switch", {0, -0.15f, 0}, {}, json::array({Mesh("box", {0.25f, 0.12f, 0.05f}, {0.1f, 0.1f, 0.1f})}))})));
    kids.push_back(Obj("lid", {0, 0, 0.01f}, {}, json::array({Mesh("box", {0.56f, 0.71f, 0.03f}, {0.36f, 0.38f, 0.34f}, "metal"), BoxCol({0.56f, 0.71f, 0.03f})}),
                       json::array({Obj("Warning", {0, 0.12f, 0.02f}, {0, 0, 45}, json::array({Mesh("box", {0.12f, 0.12f, 0.005f}, {0.7f, 0.55f, 0.05f})}))})));
    // The screws are hung on the lid, and so move with it. This relies on the lid being the last
    // object pushed; anything added after it would receive the screws instead.
    for (auto& s : screws) kids.back()["children"].push_back(s);
    return Obj("electricBox", {}, {}, json::array(), kids);
}

json Grave() {
    json kids = json::array();
    // Most of the flattened sphere lies in view: it is 0.32 high round 0.08, so it rises to 0.24
    // and the rest is sunk in the ground. Only the cross post below has a collider, so the mound
    // does not block the way.
    kids.push_back(Obj("Mound", {0, 0.08f, 0}, {}, json::array({Mesh("sphere", {0.9f, 0.32f, 1.9f}, {0.22f, 0.17f, 0.11f}, "dirt")})));
    kids.push_back(Obj("CrossPost", {0, 0.6f, -1.0f}, {0, 0, 4}, json::array({Mesh("box", {0.08f, 1.2f, 0.06f}, kDarkWood, "planks"), BoxCol({0.1f, 1.2f, 0.1f})})));
    kids.push_back(Obj("CrossBar", {0, 0.92f, -1.0f}, {0, 0, 4}, json::array({Mesh("box", {0.55f, 0.08f, 0.06f}, kDarkWood, "planks")})));
    kids.push_back(Obj("Flowers", {0.2f, 0.2f, -0.7f}, {}, json::array({Mesh("sphere", {0.15f, 0.06f, 0.12f}, {0.3f, 0.1f, 0.12f})})));
    return Obj("grave", {}, {}, json::array(), kids);
}

json PowerButton() {
    json kids = json::array();
    kids.push_back(Obj("Post", {0, 0.6f, 0}, {}, json::array({Static(Mesh("box", {0.2f, 1.2f, 0.2f}, {0.25f, 0.26f, 0.25f}, "metal")), BoxCol({0.2f, 1.2f, 0.2f})})));
    kids.push_back(Obj("Panel", {0, 1.3f, 0}, {}, json::array({Mesh("box", {0.34f, 0.26f, 0.18f}, {0.3f, 0.3f, 0.28f}, "metal")})));
    // Pitched by 90 degrees, so the cylinder's short axis points out of the panel. The collider
    // uses the same turned axes: its 0.06 is the depth and 0.14 the face, a little larger than the
    // button. The panel has no collider of its own.
    kids.push_back(Obj("Button", {0, 1.3f, 0.1f}, {90, 0, 0}, json::array({Glow(Mesh("cylinder", {0.12f, 0.05f, 0.12f}, {0.6f, 0.05f, 0.04f}), {0.4f, 0.02f, 0.01f}), BoxCol({0.14f, 0.06f, 0.14f})})));
    return Obj("powerButton", {}, {}, json::array(), kids);
}

// The keypad by the gate: nine keys "Key1".."Key9" in a 3x3 grid and "KeyOK" under them (tagged
// "KeypadBtn"), the "KeypadLock" cover in front, and a small display.
json Keypad() {
    json keys = json::array();
    for (int k = 1; k <= 9; ++k) {
        const int i = k - 1;
        keys.push_back(Tagged(Obj("Key" + std::to_string(k), {-0.07f + 0.07f * static_cast<float>(i % 3), 0.075f - 0.06f * static_cast<float>(i / 3), 0.025f}, {},
                           json::array({Mesh("box", {0.05f, 0.045f, 0.02f}, {0.55f, 0.55f, 0.5f}, "metal"), BoxCol({0.055f, 0.05f, 0.03f})})),
                              "KeypadBtn"));
    }
    // The confirm key (value 10) under the digits.
    keys.push_back(Tagged(Obj("KeyOK", {0, -0.125f, 0.025f}, {},
                              json::array({Glow(Mesh("box", {0.19f, 0.04f, 0.02f}, {0.1f, 0.35f, 0.12f}, "metal"), {0.01f, 0.06f, 0.02f}),
                                           BoxCol({0.19f, 0.045f, 0.03f})})),
                       "KeypadBtn"));
    json kids = json::array();
    kids.push_back(Obj("Housing", {0, 0, 0}, {}, json::array({Mesh("box", {0.26f, 0.4f, 0.04f}, {0.12f, 0.12f, 0.13f}, "metal")}), keys));
    kids.push_back(Obj("Display", {0, 0.15f, 0.025f}, {}, json::array({Glow(Mesh("box", {0.2f, 0.05f, 0.01f}, {0.05f, 0.15f, 0.05f}), {0.02f, 0.12f, 0.03f})})));
    // The cover is a smoked, barred glass lid with a hasp and a red lamp: the keys show dimly
    // through it, the ray stops at it, and it reads as locked, not as a keypad that is broken.
    json coverParts = json::array({
        Obj("Bar", {0, 0.06f, 0.015f}, {}, json::array({Mesh("box", {0.3f, 0.03f, 0.012f}, {0.3f, 0.3f, 0.32f}, "metal")})),
        Obj("Bar2", {0, -0.08f, 0.015f}, {}, json::array({Mesh("box", {0.3f, 0.03f, 0.012f}, {0.3f, 0.3f, 0.32f}, "metal")})),
        Obj("Hasp", {0.12f, -0.01f, 0.02f}, {}, json::array({Mesh("box", {0.04f, 0.07f, 0.02f}, {0.5f, 0.45f, 0.3f}, "metal")})),
        Obj("LockLamp", {-0.1f, 0.19f, 0.015f}, {}, json::array({Glow(Mesh("sphere", {0.025f, 0.025f, 0.012f}, {0.3f, 0.02f, 0.02f}), {0.6f, 0.03f, 0.02f})}))});
    kids.push_back(Obj("KeypadLock", {0, 0, 0.07f}, {}, json::array({Mesh("box", {0.3f, 0.44f, 0.02f}, {0.3f, 0.34f, 0.36f}), BoxCol({0.3f, 0.44f, 0.04f})}),
                       coverParts));
    kids.back()["components"][0]["color"] = json::array({0.3, 0.34, 0.36, 0.7});
    return Obj("keypad", {}, {}, json::array(), kids);
}

// A helicopter from primitives, nose along +Z: cabin, tail boom, rotors, skids, the fuel tank,
// a door ("HeliDoor") and the handle mount and guide spot inside.
json Helicopter() {
    const Rgb paint{0.25f, 0.29f, 0.22f}, glass{0.10f, 0.14f, 0.16f};
    json kids = json::array();
    kids.push_back(Obj("Cabin", {0, 1.35f, 0.3f}, {}, json::array({Mesh("sphere", {2.0f, 1.9f, 3.6f}, paint, "metal"), BoxCol({1.9f, 1.7f, 3.4f})})));
    kids.push_back(Obj("Windshield", {0, 1.6f, 1.55f}, {20, 0, 0}, json::array({Glow(Mesh("sphere", {1.6f, 1.1f, 1.0f}, glass), {0.01f, 0.015f, 0.02f})})));
    kids.push_back(Obj("Boom", {0, 1.6f, -2.9f}, {90, 0, 0}, json::array({Mesh("cylinder", {0.45f, 3.6f, 0.45f}, paint, "metal"), CapsuleCol(0.25f, 3.6f)})));
    kids.back()["components"][1]["direction"] = 2;
    kids.push_back(Obj("Fin", {0, 2.2f, -4.6f}, {-15, 0, 0}, json::array({Mesh("box", {0.08f, 1.1f, 0.6f}, paint, "metal")})));
    // An empty pivot with two crossed blades, one upright and one turned by 90 degrees about X.
    // Both lie in the plane across X, so turning the pivot about X spins them like one rotor.
    kids.push_back(Obj("TailRotor", {0.3f, 2.2f, -4.6f}, {0, 0, 0}, json::array(),
                       json::array({Obj("Blade0", {}, {}, json::array({Mesh("box", {0.04f, 1.0f, 0.1f}, {0.1f, 0.1f, 0.1f})})),
                                    Obj("Blade1", {}, {90, 0, 0}, json::array({Mesh("box", {0.04f, 1.0f, 0.1f}, {0.1f, 0.1f, 0.1f})}))})));
    kids.push_back(Obj("Mast", {0, 2.45f, 0.1f}, {}, json::array({Mesh("cylinder", {0.18f, 0.4f, 0.18f}, kIron, "metal")})));
    // One main rotor: four blades at right angles off a hub, each drooping a little at rest.
    json rotor = Obj("Rotor", {0, 2.68f, 0.1f}, {0, 20, 0},
                     json::array({Mesh("cylinder", {0.34f, 0.12f, 0.34f}, kIron, "metal")}), json::array());
    // Each blade gets an empty pivot at the hub, turned by 0, 90, 180 or 270 degrees, with its
    // parts lying along the pivot's Z. The span of 4.1 round 2.35 runs from 0.3 to 4.4, so it
    // starts inside the grip; its pitch of 2 degrees lowers the outer end.
    for (int b = 0; b < 4; ++b)
        rotor["children"].push_back(Obj("Blade" + std::to_string(b), {}, {0, 90.0f * static_cast<float>(b), 0}, json::array(),
                                        json::array({Obj("Grip", {0, 0, 0.3f}, {}, json::array({Mesh("box", {0.14f, 0.07f, 0.3f}, kIron, "metal")})),
                                                     Obj("Span", {0, -0.03f, 2.35f}, {2, 0, 0},
                                                         json::array({Mesh("box", {0.26f, 0.035f, 4.1f}, {0.12f, 0.12f, 0.12f})}))})));
    kids.push_back(rotor);
    for (int s = 0; s < 2; ++s) {
        const float x = s ? 0.95f : -0.95f;
        kids.push_back(Obj(s ? "SkidR" : "SkidL", {x, 0.12f, 0.2f}, {90, 0, 0}, json::array({Mesh("cylinder", {0.1f, 3.6f, 0.1f}, kIron, "metal")})));
        // The 20 degree roll leans the struts' tops inward. Their lower ends come out at about x
        // 0.93 and height 0.12, which is where the skid lies; other angles or lengths would leave
        // them hanging beside it.
        kids.push_back(Obj(s ? "StrutR0" : "StrutL0", {x * 0.85f, 0.45f, 1.0f}, {0, 0, s ? 20.0f : -20.0f}, json::array({Mesh("cylinder", {0.07f, 0.7f, 0.07f}, kIron, "metal")})));
        kids.push_back(Obj(s ? "StrutR1" : "StrutL1", {x * 0.85f, 0.45f, -0.6f}, {0, 0, s ? 20.0f : -20.0f}, json::array({Mesh("cylinder", {0.07f, 0.7f, 0.07f}, kIron, "metal")})));
    }
    // The left side door on a hinge at its front edge, and what sits behind it.
    kids.push_back(Obj("HeliDoor", {-1.0f, 1.25f, 0.9f}, {}, json::array(),
                       json::array({Obj("Leaf", {0, 0, -0.6f}, {}, json::array({Mesh("box", {0.06f, 1.2f, 1.2f}, {0.28f, 0.32f, 0.24f}, "metal"), BoxCol({0.1f, 1.2f, 1.2f})}),
                                        json::array({Obj("Window", {-0.04f, 0.25f, 0}, {}, json::array({Mesh("box", {0.02f, 0.5f, 0.8f}, glass)}))}))})));
    kids.push_back(Obj("FuelTank", {1.05f, 0.85f, -0.5f}, {90, 0, 0}, json::array({Mesh("cylinder", {0.5f, 1.2f, 0.5f}, kRust, "metal"), CapsuleCol(0.25f, 1.2f)})));
    kids.back()["components"][1]["direction"] = 2;
    kids.push_back(Obj("FuelCap", {1.32f, 1.0f, -0.5f}, {0, 0, 90}, json::array({Mesh("cylinder", {0.14f, 0.06f, 0.14f}, {0.1f, 0.1f, 0.1f}, "metal")})));
    // This mount and the spot after it are bare points without meshes; they only give a place
    // inside the cabin to put something.
    kids.push_back(Obj("HandleMount", {-0.35f, 1.0f, 1.1f}));
    kids.push_back(Obj("GuideSpot", {0.35f, 1.25f, 1.3f}));
    kids.push_back(Obj("Seat", {-0.4f, 0.85f, 0.6f}, {}, json::array({Mesh("box", {0.6f, 0.15f, 0.6f}, {0.12f, 0.1f, 0.09f})})));
    return Obj("helicopter", {}, {}, json::array(), kids);
}

json Lamp() {
    // The pole stands at the origin and the arm carries shade and bulb 0.58 forward. The shade's
    // underside is at 2.99 and the light sits on the bulb at 2.95, so it shines from just below
    // the shade. Only the pole has a collider.
    return Obj("lamp", {}, {},
               json::array(),
               json::array({Obj("Pole", {0, 1.6f, 0}, {}, json::array({Static(Mesh("cylinder", {0.1f, 3.2f, 0.1f}, {0.15f, 0.15f, 0.15f}, "metal")), CapsuleCol(0.08f, 3.2f)})),
                            Obj("Arm", {0, 3.15f, 0.3f}, {90, 0, 0}, json::array({Static(Mesh("cylinder", {0.06f, 0.6f, 0.06f}, {0.15f, 0.15f, 0.15f}, "metal"))})),
                            Obj("Shade", {0, 3.05f, 0.58f}, {}, json::array({Static(Mesh("cylinder", {0.34f, 0.12f, 0.34f}, {0.1f, 0.1f, 0.1f}, "metal"))})),
                            Obj("Bulb", {0, 2.95f, 0.58f}, {}, json::array({Glow(Mesh("sphere", {0.14f, 0.14f, 0.14f}, {1.0f, 0.85f, 0.6f}), {1.0f, 0.75f, 0.45f}),
                                                                          PointLight({1.0f, 0.72f, 0.45f}, 1.5f, 13)}))}));
}

json Crate() {
    // The origin is on the ground under the middle. The band is 0.02 wider than the box and so
    // stands 0.01 out on each side; at equal size the two faces would flicker.
    return Obj("crate", {}, {},
               json::array(),
               json::array({Obj("Box", {0, 0.4f, 0}, {}, json::array({Static(Mesh("box", {0.8f, 0.8f, 0.8f}, {0.45f, 0.34f, 0.22f}, "planks")), BoxCol({0.8f, 0.8f, 0.8f})})),
                            Obj("Band", {0, 0.4f, 0}, {}, json::array({Static(Mesh("box", {0.82f, 0.08f, 0.82f}, {0.2f, 0.14f, 0.09f}, "planks"))}))}));
}

json Barrel() {
    // The capsule has the drum's radius and height. The rim is slightly wider and ends at 0.90,
    // level with the drum's top.
    return Obj("barrel", {}, {},
               json::array(),
               json::array({Obj("Drum", {0, 0.45f, 0}, {}, json::array({Static(Mesh("cylinder", {0.6f, 0.9f, 0.6f}, kRust, "metal")), CapsuleCol(0.3f, 0.9f)})),
                            Obj("Rim", {0, 0.88f, 0}, {}, json::array({Static(Mesh("cylinder", {0.62f, 0.04f, 0.62f}, {0.2f, 0.12f, 0.08f}, "metal"))}))}));
}

json Bed() {
    // The frame's collider is higher than its mesh: 0.5 round 0.25 reaches from the floor to the
    // top of the pillow, so it stands in for legs and mattress and nothing can get under the bed.
    // The stain starts just below the mattress's top at 0.43 and shows above it by a few
    // thousandths.
    return Obj("bed", {}, {},
               json::array(),
               json::array({Obj("Frame", {0, 0.25f, 0}, {}, json::array({Static(Mesh("box", {0.9f, 0.1f, 1.95f}, kIron, "metal")), BoxCol({0.9f, 0.5f, 1.95f}, {0, 0, 0})})),
                            Obj("Mattress", {0, 0.36f, 0}, {}, json::array({Static(Mesh("box", {0.85f, 0.14f, 1.85f}, {0.38f, 0.35f, 0.28f}, "concrete"))})),
                            Obj("Stain", {0.1f, 0.432f, 0.2f}, {}, json::array({Static(Mesh("box", {0.35f, 0.005f, 0.45f}, {0.2f, 0.05f, 0.03f}))})),
                            Obj("Pillow", {0, 0.46f, -0.75f}, {}, json::array({Static(Mesh("box", {0.6f, 0.08f, 0.3f}, {0.45f, 0.43f, 0.38f}, "concrete"))})),
                            Obj("Leg0", {-0.42f, 0.1f, -0.92f}, {}, json::array({Static(Mesh("box", {0.05f, 0.2f, 0.05f}, kIron, "metal"))})),
                            Obj("Leg1", {0.42f, 0.1f, -0.92f}, {}, json::array({Static(Mesh("box", {0.05f, 0.2f, 0.05f}, kIron, "metal"))})),
                            Obj("Leg2", {-0.42f, 0.1f, 0.92f}, {}, json::array({Static(Mesh("box", {0.05f, 0.2f, 0.05f}, kIron, "metal"))})),
                            Obj("Leg3", {0.42f, 0.1f, 0.92f}, {}, json::array({Static(Mesh("box", {0.05f, 0.2f, 0.05f}, kIron, "metal"))}))}));
}

// ---- clips -------------------------------------------------------------------------------------
struct Clip {
    json j;
    explicit Clip(const std::string& name, float length, bool loop) {
        j = {{"name", name}, {"length", R(length)}};
        // Written only for looping clips; the others have no such entry. The tracks array is
        // always made, so a clip without tracks still has an empty list.
        if (loop) j["loop"] = true;
        j["tracks"] = json::array();
    }
    // Keys sampled from f at n even steps over [t0, t1] (n + 1 keys).
    Clip& Track(const std::string& path, const char* property, const std::function<V3(float)>& f, int n, float t0, float t1,
                bool smooth = true) {
        json keys = json::array();
        for (int i = 0; i <= n; ++i) {
            // Both ends get a key, so n must be at least 1. In a looping clip f has to give the
            // same value at t0 and t1, or the pose jumps where the clip starts again. Between keys
            // f is not seen, so n must be high enough for its fastest swing.
            const float t = t0 + (t1 - t0) * static_cast<float>(i) / static_cast<float>(n);
            keys.push_back({{"time", R(t)}, {"value", A(f(t))}});
        }
        j["tracks"].push_back({{"path", path}, {"property", property}, {"smooth", smooth}, {"keys", keys}});
        return *this;
    }
    // Keys at the given times and values.
    Clip& Keys(const std::string& path, const char* property, const std::vector<std::pair<float, V3>>& kv,
               bool smooth = true) {
        json keys = json::array();
        for (auto& [t, v] : kv) keys.push_back({{"time", R(t)}, {"value", A(v)}});
        j["tracks"].push_back({{"path", path}, {"property", property}, {"smooth", smooth}, {"keys", keys}});
        return *this;
    }
    Clip& Event(float t, const char* fn, const char* arg = nullptr) {
        // Names the function to call and when; the argument is left out of the JSON when none is
        // given. The events array first appears with the first event, so many clips have none.
        json e = {{"time", R(t)}, {"function", fn}};
        if (arg) e["arg"] = arg;
        j["events"].push_back(e);
        return *this;
    }
};

// Guard bone paths.
const std::string kHips = "Hips", kSpine = "Hips/Spine", kHead = "Hips/Spine/Head";
// These paths repeat the nesting built in Guard(). A joint renamed or moved there must be changed
// here too, or its tracks find nothing to turn.
const std::string kArmL = "Hips/Spine/ArmL", kArmR = "Hips/Spine/ArmR";
const std::string kForeL = kArmL + "/ForeArmL", kForeR = kArmR + "/ForeArmR";
const std::string kLegL = "Hips/LegL", kLegR = "Hips/LegR", kShinL = kLegL + "/ShinL", kShinR = kLegR + "/ShinR";

// Keeps the positive half of a wave and flattens the rest to 0, for motion that happens in one
// half of a cycle and rests in the other, such as a knee folding or a foot lifting.
float Pos(float v) { return v > 0 ? v : 0; }

// A two-beat gait: the left heel strikes at `strikeL`, the right half a cycle later.
Clip Gait(const std::string& name, float T, float strikeL, float swing, float knee, float lean, float bob,
          float armSwing, float elbow, float stickRaise) {
    Clip c(name, T, true);
    const int n = 12;
    // The phase is 0 when the left heel strikes and pi, half a turn, when the right one does. All
    // tracks are written in it, so shifting strikeL moves the whole body together.
    auto ph = [=](float t) { return 2 * kPi * (t - strikeL) / T; };
    // With the doubled phase the hips sink at each strike and rise between them. They stay at or
    // below 1.0: the walk's bob of 0.025 moves them between 0.95 and 1.0.
    c.Track(kHips, "position", [=](float t) { return V3{0, 1.0f - bob * std::cos(2 * ph(t)) - bob, 0}; }, n, 0, T);
    c.Track(kHips, "euler", [=](float t) { return V3{0, 5 * std::sin(ph(t)), 2 * std::cos(ph(t))}; }, n, 0, T);
    // The chest twists against the hips, -7 against their 5 degrees, as the arms balance the legs.
    // It also nods twice a cycle round the given lean.
    c.Track(kSpine, "euler", [=](float t) { return V3{lean + 2 * std::cos(2 * ph(t)), -7 * std::sin(ph(t)), 0}; }, n, 0, T);
    // Takes back 0.6 of the spine's lean so that he looks ahead: in the run, 18 degrees of lean
    // leave 7.2 at the head.
    c.Track(kHead, "euler", [=](float t) { return V3{-lean * 0.6f + 2 * std::cos(2 * ph(t)), 3 * std::sin(ph(t)), 0}; }, n, 0, T);
    // Left leg forward (negative X) at its strike; the knee folds in the swing half.
    c.Track(kLegL, "euler", [=](float t) { return V3{-swing * std::cos(ph(t)), 0, 0}; }, n, 0, T);
    // The same swing with the sign turned, which is the left leg's half a cycle later.
    c.Track(kLegR, "euler", [=](float t) { return V3{swing * std::cos(ph(t)), 0, 0}; }, n, 0, T);
    // This knee folds only in the half cycle before its own heel strikes again, while the leg
    // comes forward. The walk reaches 6 + 38 = 44 degrees; the 6 keep the standing leg from being
    // quite straight. The right knee takes the other half.
    c.Track(kShinL, "euler", [=](float t) { return V3{6 + knee * Pos(-std::sin(ph(t))), 0, 0}; }, n, 0, T);
    c.Track(kShinR, "euler", [=](float t) { return V3{6 + knee * Pos(std::sin(ph(t))), 0, 0}; }, n, 0, T);
    // Positive where the left leg is negative, so the arm goes back as the leg on its side goes
    // forward.
    c.Track(kArmL, "euler", [=](float t) { return V3{armSwing * std::cos(ph(t)), 0, -6}; }, n, 0, T);
    // The stick arm swings less and is carried forward.
    c.Track(kArmR, "euler", [=](float t) { return V3{-stickRaise - 0.5f * armSwing * std::cos(ph(t)), 0, 6}; }, n, 0, T);
    // The elbow bends further while the arm is behind him: from 12 to 17.4 degrees in the walk,
    // from 70 to 81.4 in the run.
    c.Track(kForeL, "euler", [=](float t) { return V3{-elbow - 0.3f * armSwing * Pos(std::cos(ph(t))), 0, 0}; }, n, 0, T);
    // A constant angle, so few keys are enough. The stick arm stays 10 degrees more bent than the
    // other.
    c.Track(kForeR, "euler", [=](float) { return V3{-elbow - 10, 0, 0}; }, 2, 0, T);
    return c;
}

std::vector<Clip> GuardClips() {
    std::vector<Clip> out;
    // A heavy, deliberate walk.
    out.push_back(Gait("enemyWalk", 1.1f, 0.25f, 24, 38, 7, 0.025f, 18, 12, 12));
    // The steps must fall on the heel strikes given to Gait: the left at 0.25, the right half of
    // 1.1 s later at 0.8. Changing the length or strikeL means moving both.
    out.back().Event(0.25f, "footSteps", "0").Event(0.8f, "footSteps", "1");
    // The run leans into the chase, stick raised.
    out.push_back(Gait("enemyRun", 0.7f, 0.15f, 42, 80, 18, 0.05f, 38, 70, 45));
    // The same rule with the run's numbers: 0.15, and 0.15 + 0.35 = 0.5. The arguments differ from
    // the walk's, so the receiver can tell the four steps apart.
    out.back().Event(0.15f, "footSteps", "2").Event(0.5f, "footSteps", "3");
    {
        // Idle: breathing, and a slow look around.
        Clip c("enemyIdle", 2.5f, true);
        const float T = 2.5f;
        // One full turn over the clip. The doubled angle gives two breaths of 1.25 s each in the
        // time the head takes to look to one side and then the other, 28 degrees each way.
        auto w = [=](float t) { return 2 * kPi * t / T; };
        c.Track(kHips, "position", [=](float t) { return V3{0, 0.99f + 0.006f * std::cos(2 * w(t)), 0}; }, 10, 0, T);
        c.Track(kSpine, "euler", [=](float t) { return V3{4 + 2 * std::sin(2 * w(t)), 0, 0}; }, 10, 0, T);
        c.Track(kHead, "euler", [=](float t) { return V3{6, 28 * std::sin(w(t)), 3 * std::sin(w(t))}; }, 10, 0, T);
        c.Track(kArmL, "euler", [=](float t) { return V3{-3 + 2 * std::sin(2 * w(t)), 0, -7}; }, 4, 0, T);
        c.Track(kArmR, "euler", [=](float t) { return V3{-18 + 2 * std::sin(2 * w(t)), 0, 8}; }, 4, 0, T);
        // From here on the limbs hold still; two equal keys, at the start and the end, fix the
        // angle for the whole loop.
        c.Track(kForeL, "euler", [](float) { return V3{-10, 0, 0}; }, 1, 0, T);
        c.Track(kForeR, "euler", [](float) { return V3{-25, 0, 0}; }, 1, 0, T);
        c.Track(kLegL, "euler", [](float) { return V3{-3, 0, -3}; }, 1, 0, T);
        c.Track(kLegR, "euler", [](float) { return V3{3, 0, 3}; }, 1, 0, T);
        c.Track(kShinL, "euler", [](float) { return V3{4, 0, 0}; }, 1, 0, T);
        c.Track(kShinR, "euler", [](float) { return V3{4, 0, 0}; }, 1, 0, T);
        out.push_back(c);
    }
    {
        // The catch: lunge and grab with the left hand, stick up over the head, the blow at 0.55,
        // then he stands over the player, stick ready.
        Clip c("enemyCatch", 1.6f, false);
        // The hips move forward by up to 0.2 within the figure while its root stays where it is.
        // They never come back to the standing pose: the last keys are the pose in which he stands
        // over the player.
        c.Keys(kHips, "position", {{0, {0, 1.0f, 0}}, {0.2f, {0, 0.9f, 0.12f}}, {0.55f, {0, 0.86f, 0.2f}}, {0.9f, {0, 0.9f, 0.15f}}, {1.6f, {0, 0.95f, 0.1f}}});
        c.Keys(kSpine, "euler", {{0, {5, 0, 0}}, {0.2f, {18, -15, 0}}, {0.42f, {-8, -25, 0}}, {0.55f, {32, 10, 0}}, {0.9f, {24, 5, 0}}, {1.6f, {14, 0, 0}}});
        c.Keys(kHead, "euler", {{0, {0, 0, 0}}, {0.3f, {-5, 10, 0}}, {0.55f, {10, 0, 0}}, {1.6f, {20, 0, 0}}});
        c.Keys(kArmL, "euler", {{0, {-5, 0, -6}}, {0.2f, {-80, 10, 0}}, {0.55f, {-70, 15, 0}}, {1.6f, {-60, 10, 0}}});
        c.Keys(kForeL, "euler", {{0, {-10, 0, 0}}, {0.2f, {-10, 0, 0}}, {0.55f, {-35, 0, 0}}, {1.6f, {-30, 0, 0}}});
        // The stick goes up to -175 degrees by 0.42 and comes down 130 degrees in the next 0.13 s.
        // The spine's swing from -8 to 32 runs between the same two times; keep them together, or
        // the blow loses its weight.
        c.Keys(kArmR, "euler", {{0, {-15, 0, 8}}, {0.25f, {-150, 0, 20}}, {0.42f, {-175, 0, 15}}, {0.55f, {-45, 0, 5}}, {0.75f, {-35, 0, 5}}, {1.6f, {-110, 0, 15}}});
        c.Keys(kForeR, "euler", {{0, {-25, 0, 0}}, {0.42f, {-60, 0, 0}}, {0.55f, {-5, 0, 0}}, {1.6f, {-50, 0, 0}}});
        c.Keys(kLegL, "euler", {{0, {0, 0, 0}}, {0.2f, {-35, 0, 0}}, {1.6f, {-30, 0, 0}}});
        c.Keys(kShinL, "euler", {{0, {5, 0, 0}}, {0.2f, {30, 0, 0}}, {1.6f, {30, 0, 0}}});
        c.Keys(kLegR, "euler", {{0, {0, 0, 0}}, {0.2f, {20, 0, 0}}, {1.6f, {18, 0, 0}}});
        c.Keys(kShinR, "euler", {{0, {5, 0, 0}}, {0.2f, {15, 0, 0}}, {1.6f, {12, 0, 0}}});
        // At the moment the stick arm and the spine reach the end of the blow. If those keys move,
        // this time must move with them.
        c.Event(0.55f, "dandaHit");
        out.push_back(c);
    }
    {
        // Death: the knees go, he folds forward and drops face down, the stick arm flung out.
        Clip c("enemyDeath", 2.0f, false);
        // As the hips sink from 1.0 to 0.17 they also go 0.85 forward, so the body ends up lying
        // ahead of the root, which does not move.
        c.Keys(kHips, "position", {{0, {0, 1.0f, 0}}, {0.45f, {0, 0.62f, 0.05f}}, {1.1f, {0, 0.35f, 0.45f}}, {1.5f, {0, 0.2f, 0.8f}}, {2.0f, {0, 0.17f, 0.85f}}});
        // The pitch ends at 90 degrees, which lays him face down; the small roll keeps the pose
        // from being symmetrical.
        c.Keys(kHips, "euler", {{0, {0, 0, 0}}, {0.45f, {10, 0, 0}}, {1.1f, {55, 0, 8}}, {1.5f, {88, 0, 10}}, {2.0f, {90, 0, 10}}});
        c.Keys(kSpine, "euler", {{0, {0, 0, 0}}, {0.45f, {30, 0, 0}}, {1.5f, {8, 0, 0}}, {2.0f, {2, 0, 0}}});
        // The head first drops with the spine and then turns 70 degrees, so the hood lies on its
        // side and not on the face.
        c.Keys(kHead, "euler", {{0, {0, 0, 0}}, {0.45f, {35, 0, 0}}, {1.5f, {-10, 50, 0}}, {2.0f, {-15, 70, 0}}});
        c.Keys(kArmL, "euler", {{0, {0, 0, -6}}, {0.45f, {-20, 0, -10}}, {1.5f, {-150, 0, -30}}, {2.0f, {-160, 0, -35}}});
        c.Keys(kArmR, "euler", {{0, {-15, 0, 8}}, {0.45f, {-40, 0, 20}}, {1.5f, {-100, 0, 70}}, {2.0f, {-95, 0, 80}}});
        c.Keys(kForeL, "euler", {{0, {-10, 0, 0}}, {1.5f, {-20, 0, 0}}, {2.0f, {-15, 0, 0}}});
        c.Keys(kForeR, "euler", {{0, {-25, 0, 0}}, {1.5f, {-5, 0, 0}}, {2.0f, {0, 0, 0}}});
        c.Keys(kLegL, "euler", {{0, {0, 0, 0}}, {0.45f, {-70, 0, 0}}, {1.1f, {-40, 0, -5}}, {1.5f, {-5, 0, -8}}, {2.0f, {0, 0, -8}}});
        // The knees fold most at 0.45, 110 and 100 degrees, when the hips reach 0.62: he kneels
        // first and only then falls forward, the legs stretching out behind him.
        c.Keys(kShinL, "euler", {{0, {5, 0, 0}}, {0.45f, {110, 0, 0}}, {1.1f, {70, 0, 0}}, {1.5f, {20, 0, 0}}, {2.0f, {15, 0, 0}}});
        c.Keys(kLegR, "euler", {{0, {0, 0, 0}}, {0.45f, {-30, 0, 0}}, {1.1f, {-20, 0, 6}}, {1.5f, {0, 0, 10}}, {2.0f, {2, 0, 12}}});
        c.Keys(kShinR, "euler", {{0, {5, 0, 0}}, {0.45f, {100, 0, 0}}, {1.1f, {50, 0, 0}}, {1.5f, {35, 0, 0}}, {2.0f, {40, 0, 0}}});
        out.push_back(c);
    }
    return out;
}

// Scorpion bone paths.
const std::string kBody = "Body";
// Builds the path of the i-th tail segment, counted from 1, by naming all those before it, as they
// are nested: 3 gives "Body/Tail1/Tail2/Tail3". With 0 it is the body itself.
std::string STail(int i) {
    std::string p = "Body";
    for (int k = 1; k <= i; ++k) p += "/Tail" + std::to_string(k);
    return p;
}
std::string SLeg(char side, int i) { return std::string("Body/Leg") + side + std::to_string(i); }

// The resting pitch of each segment, the same five numbers as `bend` in Scorpion(). The clips
// write whole angles and not offsets, so a value that differs would make the tail jump when a clip
// starts.
const float kTailRest[5] = {-60, 28, 30, 34, 38};

void ScorpionLegs(Clip& c, float T, float yawAmp, float lift, int cycles = 1) {
    // Alternating tetrapod gait: legs L1, R2, L3, R4 move together, the others half a cycle later.
    for (int s = 0; s < 2; ++s) {
        const char side = s == 0 ? 'L' : 'R';
        const float sx = s == 0 ? -1.0f : 1.0f;
        for (int i = 1; i <= 4; ++i) {
            // The leg's yaw from Scorpion(), whose loop counts from 0 where this one counts from
            // 1. The swing is added to it, so the legs stay fanned out while they move.
            const float restYaw = sx * (-30.0f + 22.0f * static_cast<float>(i - 1));
            // For the left side odd legs get pi, for the right side even ones. Neighbouring legs,
            // and the two legs of a pair, are therefore in opposite halves of the cycle and four
            // feet stay down.
            const float phase = ((i + s) % 2) * kPi;
            c.Track(SLeg(side, i), "euler",
                    [=](float t) {
                        const float a = 2 * kPi * cycles * t / T + phase;
                        // The lift is added to the resting 25 degrees in one half of the cycle and
                        // is 0 in the other: the walk raises a leg to 45 degrees, the run to 55.
                        // The yaw swings to both sides of its rest.
                        return V3{0, restYaw + sx * yawAmp * std::sin(a), sx * (25 + lift * Pos(std::cos(a)))};
                    },
                    8 * cycles, 0, T);
        }
    }
}

std::vector<Clip> ScorpionClips() {
    std::vector<Clip> out;
    // Each segment runs half a radian behind the one before it, so the sway travels as a wave from
    // the root to the sting. Only the first segment also turns sideways; the others are carried
    // along, and the whole tail swings as one.
    auto tailSway = [](Clip& c, float T, float amp, float yaw) {
        for (int i = 1; i <= 5; ++i) {
            const float rest = kTailRest[i - 1];
            c.Track(STail(i), "euler",
                    [=](float t) {
                        const float a = 2 * kPi * t / T - 0.5f * static_cast<float>(i);
                        return V3{rest + amp * std::sin(a), i == 1 ? yaw * std::sin(2 * kPi * t / T) : 0, 0};
                    },
                    8, 0, T);
        }
    };
    {
        Clip c("scorpionIdle", 2.0f, true);
        tailSway(c, 2.0f, 4, 8);
        // The pincers open from 12 to 26 degrees once a second, twice in the clip, and rest shut
        // in between. The sign turned for the left side makes both open outward.
        for (const char* s : {"L", "R"})
            c.Track(std::string("Body/Claw") + s + "/Hand" + s + "/Pincer" + s, "euler",
                    [s](float t) { return V3{0, (s[0] == 'L' ? -1.0f : 1.0f) * (12 + 14 * Pos(std::sin(2 * kPi * t / 2.0f * 2))), 0}; },
                    8, 0, 2.0f);
        c.Track(kBody, "position", [](float t) { return V3{0, 0.16f + 0.005f * std::sin(2 * kPi * t / 2.0f), 0}; }, 4, 0, 2.0f);
        out.push_back(c);
    }
    {
        Clip c("scorpionWalk", 0.8f, true);
        ScorpionLegs(c, 0.8f, 14, 20);
        tailSway(c, 0.8f, 3, 6);
        // The body rolls twice in a cycle, once for each group of four legs.
        c.Track(kBody, "euler", [](float t) { return V3{0, 0, 2 * std::sin(4 * kPi * t / 0.8f)}; }, 8, 0, 0.8f);
        out.push_back(c);
    }
    {
        Clip c("scorpionRun", 0.5f, true);
        ScorpionLegs(c, 0.5f, 20, 30);
        tailSway(c, 0.5f, 6, 4);
        // The body runs 0.02 higher than its resting 0.16 and bobs twice a cycle by 0.015 round
        // that height.
        c.Track(kBody, "position", [](float t) { return V3{0, 0.18f + 0.015f * std::cos(4 * kPi * t / 0.5f), 0}; }, 8, 0, 0.5f);
        // Claws forward, ready to seize.
        c.Keys("Body/ClawL", "euler", {{0, {0, -15, 0}}, {0.5f, {0, -15, 0}}});
        c.Keys("Body/ClawR", "euler", {{0, {0, 15, 0}}, {0.5f, {0, 15, 0}}});
        out.push_back(c);
    }
    {
        // The bite: the tail cocks back, then the sting stabs forward over the head at 0.35; the
        // claws snap shut.
        Clip c("scorpionBite", 1.0f, false);
        // Added up along the tail, the resting angles come to 70 degrees, the cocked ones to 23
        // and the stab to 125. So the tip first draws back and then passes the horizontal,
        // pointing forward and down over the head.
        const float cock[5] = {-75, 20, 22, 26, 30}, stab[5] = {-15, 40, 38, 34, 28};
        for (int i = 1; i <= 5; ++i) {
            const float r = kTailRest[i - 1];
            // After the stab each segment goes 5 degrees further back, 25 at the tip, by 0.55 and
            // then returns to rest at 1.0, so the clip ends in the pose it started from.
            c.Keys(STail(i), "euler", {{0, {r, 0, 0}}, {0.2f, {cock[i - 1], 0, 0}}, {0.35f, {stab[i - 1], 0, 0}}, {0.55f, {stab[i - 1] - 5, 0, 0}}, {1.0f, {r, 0, 0}}});
        }
        c.Keys(kBody, "euler", {{0, {0, 0, 0}}, {0.2f, {-8, 0, 0}}, {0.35f, {10, 0, 0}}, {1.0f, {0, 0, 0}}});
        // The pincers open wide while the tail cocks and close to 0 at 0.35, together with the
        // sting.
        c.Keys("Body/ClawL/HandL/PincerL", "euler", {{0, {0, -12, 0}}, {0.2f, {0, -40, 0}}, {0.35f, {0, 0, 0}}, {1.0f, {0, -12, 0}}});
        c.Keys("Body/ClawR/HandR/PincerR", "euler", {{0, {0, 12, 0}}, {0.2f, {0, 40, 0}}, {0.35f, {0, 0, 0}}, {1.0f, {0, 12, 0}}});
        c.Keys("Body/ClawL", "euler", {{0, {0, -35, 0}}, {0.3f, {0, -5, 0}}, {1.0f, {0, -35, 0}}});
        c.Keys("Body/ClawR", "euler", {{0, {0, 35, 0}}, {0.3f, {0, 5, 0}}, {1.0f, {0, 35, 0}}});
        // Shares the time 0.35 with the stab keys of the tail, the body and the pincers; move them
        // together.
        c.Event(0.35f, "bitten");
        out.push_back(c);
    }
    {
        // Death: it rears, rolls over and its legs curl; the tail goes limp.
        Clip c("scorpionDeath", 1.2f, false);
        // The body rises to 0.3 while it starts to roll, which gives the legs room to pass
        // underneath, and then settles on its back a little lower than it stood.
        c.Keys(kBody, "position", {{0, {0, 0.16f, 0}}, {0.3f, {0, 0.3f, 0}}, {0.8f, {0, 0.14f, 0}}, {1.2f, {0, 0.12f, 0}}});
        c.Keys(kBody, "euler", {{0, {0, 0, 0}}, {0.3f, {-20, 0, 30}}, {0.8f, {-5, 0, 175}}, {1.2f, {0, 0, 180}}});
        // The first segment drops to -85 degrees and the others nearly straighten at 6 each, so
        // the tail lies stretched out behind the body and the arch is gone.
        for (int i = 1; i <= 5; ++i)
            c.Keys(STail(i), "euler", {{0, {kTailRest[i - 1], 0, 0}}, {0.5f, {kTailRest[i - 1] * 0.5f, 0, 0}}, {1.2f, {i == 1 ? -85.0f : 6.0f, 0, 0}}});
        for (int s = 0; s < 2; ++s)
            for (int i = 1; i <= 4; ++i) {
                const float sx = s == 0 ? -1.0f : 1.0f;
                const float restYaw = sx * (-30.0f + 22.0f * static_cast<float>(i - 1));
                // The roll changes from 25 to -45 degrees, which folds the legs in towards the
                // belly, and the yaw shrinks to 0.4 of its rest, which draws the fan together.
                c.Keys(SLeg(s == 0 ? 'L' : 'R', i), "euler", {{0, {0, restYaw, sx * 25}}, {0.3f, {0, restYaw + sx * 10, sx * 5}}, {1.2f, {0, restYaw * 0.4f, sx * -45}}});
            }
        out.push_back(c);
    }
    return out;
}

std::vector<Clip> PlayerClips() {
    std::vector<Clip> out;
    {
        // Waking up on the floor: the view lifts off the ground, rolls level and looks around
        // (the hands ride with the head).
        Clip c("wakeUp", 3.0f, false);
        // The keys are offsets from the pose in the scene, and the last ones are 0, so the view
        // ends exactly where PlayerBody puts the head. Taken as full values they would leave it at
        // the body's origin.
        c.j["relative"] = true;
        c.Keys("Head", "euler", {{0, {-65, 0, 25}}, {1.2f, {-35, 12, 10}}, {2.2f, {-8, -4, 2}}, {3.0f, {0, 0, 0}}});
        // The eye starts 0.9 below its usual place, close to the floor. It rises more slowly than
        // it levels out at first, being not quite half way up at 1.4 s.
        c.Keys("Head", "position", {{0, {0, -0.9f, 0}}, {1.4f, {0, -0.4f, 0}}, {3.0f, {0, 0, 0}}});
        out.push_back(c);
    }
    {
        // A boarded plank torn off: it shudders under the tool, gives at 0.35 (the break sound),
        // swings down and away and drops.
        Clip c("plankBreak", 1.2f, false);
        // Offsets again, so that one clip fits a plank at any place and angle.
        c.j["relative"] = true;
        // The empty path stands for the object that plays the clip. Up to 0.3 the angles change
        // sign, which is the shudder; from 0.35 on they only grow.
        c.Keys("", "euler", {{0, {0, 0, 0}}, {0.1f, {0, 0, 3}}, {0.2f, {0, 0, -2}}, {0.3f, {0, 0, 4}}, {0.35f, {0, 0, 8}}, {0.6f, {25, 20, 55}}, {0.9f, {60, 35, 85}}, {1.2f, {80, 40, 90}}});
        c.Keys("", "position", {{0, {0, 0, 0}}, {0.3f, {0, 0, 0.01f}}, {0.35f, {0, 0, 0.06f}}, {0.6f, {0.1f, -0.3f, 0.35f}}, {0.9f, {0.2f, -0.9f, 0.55f}}, {1.2f, {0.25f, -1.6f, 0.6f}}});
        // At 0.35 the plank also comes 0.06 off the wall, the first clear movement away from it,
        // so the sound falls on the moment it gives.
        c.Event(0.35f, "BreakSound");
        out.push_back(c);
    }
    return out;
}

bool Write(const fs::path& p, const json& j) {
    // An existing file is emptied and written anew. The stream stays failed after a failed open,
    // so the one test below covers opening and writing alike.
    std::ofstream out(p);
    out << j.dump(1) << "\n";
    if (!out) std::fprintf(stderr, "make_characters: could not write %s\n", p.string().c_str());
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_characters DATA_DIR\n");
        return 2;
    }
    const fs::path data(argv[1]);
    // Makes missing parent folders too and is content with ones that already exist; when a folder
    // cannot be made it throws, and nothing is written.
    fs::create_directories(data / "prefabs");
    fs::create_directories(data / "anim" / "clips");
    bool ok = true;
    // The key becomes the file name and with it the template's name. "guardRig" and "scorpionRig"
    // are referred to by GuardRoot and ScorpionRoot, so they must be spelt the same there.
    const std::pair<const char*, json> prefabs[] = {
        {"guardRig", Guard()},      {"enemy", GuardRoot()},     {"scorpionRig", Scorpion()},
        {"scorpion", ScorpionRoot()}, {"playerBody", PlayerBody()},
        {"wardrobe", Wardrobe()},   {"houseDoor", Door("houseDoor", 0.95f, 2.1f, kWood, "planks", false)},
        {"cellDoor", Door("cellDoor", 0.95f, 2.1f, kRust, "metal", true)},
        {"drawers", Drawers()},     {"well", Well()},           {"electricBox", ElectricBox()},
        {"grave", Grave()},         {"powerButton", PowerButton()}, {"keypad", Keypad()},
        {"helicopter", Helicopter()}, {"lamp", Lamp()},         {"crate", Crate()},
        {"barrel", Barrel()},       {"bed", Bed()},
    };
    // Write stands before `ok` so that it runs for every file: the other way round, the first
    // failure would skip all the files after it.
    for (const auto& [name, j] : prefabs) ok = Write(data / "prefabs" / (std::string(name) + ".json"), j) && ok;
    std::vector<Clip> clips = GuardClips();
    for (auto& c : ScorpionClips()) clips.push_back(c);
    for (auto& c : PlayerClips()) clips.push_back(c);
    // The file is named after the clip, so two clips with the same name would leave only the later
    // one.
    for (const Clip& c : clips)
        ok = Write(data / "anim" / "clips" / (c.j["name"].get<std::string>() + ".json"), c.j) && ok;
    return ok ? 0 : 1;
}
