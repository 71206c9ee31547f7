// CompoundItems.h -- the compound's loose items: their looks, colliders, name keys and held poses.
//
// Each item is built at full size from primitives, lying (or standing) as it rests on a spot, with
// one box collider round the whole shape on its root (the interaction ray and the fall onto "Floor"
// use it). The collider's bottom sits 5 cm under the root, so an item put on a spot 5 cm above a
// floor rests on it. In the hand an item is a tenth of its size beside the small hands
// (tools/HeldPose.h); its pose puts its handle in the fist.
#pragma once

#include <string>

#include "tools/ArtJson.h"
#include "tools/HeldPose.h"

namespace compound {

using namespace art;

constexpr float kBase = -0.05f;  // the collider's bottom under an item's root

inline const Rgb kHaft{0.45f, 0.32f, 0.19f}, kSteel{0.52f, 0.53f, 0.55f}, kDarkIron{0.17f, 0.17f, 0.18f},
    kEdge{0.78f, 0.78f, 0.74f}, kBrass{0.72f, 0.56f, 0.24f}, kRubber{0.06f, 0.06f, 0.065f}, kRedPaint{0.55f, 0.09f, 0.06f},
    kZinc{0.47f, 0.48f, 0.47f}, kPaper{0.83f, 0.8f, 0.7f}, kInk{0.07f, 0.05f, 0.08f};

inline json Part(const std::string& name, const char* mesh, V3 at, V3 size, Rgb color, const char* texture = nullptr, V3 turn = {}) {
    return Obj(name, at, turn, json::array({Mesh(mesh, size, color, texture)}));
}
// A cylinder or capsule lying along X or Z (the primitives stand along Y).
inline json AlongX(const std::string& name, const char* mesh, V3 at, float d, float len, Rgb c, const char* tex = nullptr) {
    return Part(name, mesh, at, {d, len, d}, c, tex, {0, 0, 90});
}
inline json AlongZ(const std::string& name, const char* mesh, V3 at, float d, float len, Rgb c, const char* tex = nullptr) {
    return Part(name, mesh, at, {d, len, d}, c, tex, {90, 0, 0});
}

struct ItemSpec {
    std::string name;
    const char* tag = "Pickable";
    const char* key;
    json parts;
    V3 colliderSize, colliderCenter;
    HeldPose pose;
    bool leftHand = false;
    const char* fallSound = "ItemFall";
};

// Items cast no shadows: in the hand a tenth-size item beside the eye would shade itself in
// blocks of the shadow map's coarse texels, and lying about they are too small to matter.
inline void NoShadows(json& o) {
    if (o.contains("components"))
        for (json& c : o["components"])
            if (c["type"] == "MeshRenderer") c["castShadows"] = false;
    if (o.contains("children"))
        for (json& k : o["children"]) NoShadows(k);
}

inline json BuildItem(const ItemSpec& s) {
    json comps = json::array({BoxCol(s.colliderSize, s.colliderCenter), {{"type", "Rigidbody"}, {"isKinematic", true}},
                              {{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", s.fallSound}},
                              {{"type", "objectControl"}, {"languageKey", s.key}, {"fallSound", s.fallSound},
                               {"pickedPosition", A(s.pose.position)}, {"pickedRotation", A(s.pose.rotation)},
                               {"isLeftHand", s.leftHand}}});
    json o = Obj(s.name, {}, {}, comps, s.parts);
    o["tag"] = s.tag;
    o["layer"] = 8;
    NoShadows(o);
    return o;
}

// The handle held upright in the right fist: along X in the item, the +X end up.
inline HeldPose HaftUp(V3 at) { return PoseFor(kRightGrip, at, {0, 0, -90}); }

// ---- the tools --------------------------------------------------------------------------------

// An old felling axe on its side: a long ash haft and a heavy head, the bit towards +Z.
inline json Axe() {
    const float y = kBase + 0.018f;
    json p = json::array({AlongX("Haft", "cylinder", {-0.03f, y, 0}, 0.034f, 0.62f, kHaft, "planks"),
                          AlongX("Knob", "sphere", {-0.34f, y, 0}, 0.045f, 0.05f, kHaft, "planks"),
                          Part("Eye", "box", {0.25f, y, 0.005f}, {0.075f, 0.036f, 0.07f}, kDarkIron, "metal"),
                          Part("Cheek", "box", {0.25f, y, 0.075f}, {0.09f, 0.024f, 0.08f}, kDarkIron, "metal"),
                          Part("Bit", "box", {0.25f, y, 0.125f}, {0.13f, 0.012f, 0.03f}, kEdge, "metal"),
                          Part("Poll", "box", {0.25f, y, -0.045f}, {0.06f, 0.036f, 0.035f}, kDarkIron, "metal")});
    return BuildItem({"Axe", "Pickable", "AxeItem", p, {0.7f, 0.045f, 0.2f}, {-0.02f, y, 0.04f}, HaftUp({-0.22f, y, 0}), false, "ItemFallMetal"});
}

// A spade: T-grip, wooden shaft, iron socket and a pointed blade lying flat.
inline json Shovel() {
    const float y = kBase + 0.022f;
    json p = json::array({AlongX("Shaft", "cylinder", {-0.1f, y, 0}, 0.034f, 0.78f, kHaft, "planks"),
                          AlongZ("Grip", "cylinder", {-0.5f, y, 0}, 0.032f, 0.13f, kHaft, "planks"),
                          AlongX("Socket", "cylinder", {0.33f, y, 0}, 0.044f, 0.12f, kDarkIron, "metal"),
                          Part("Blade", "box", {0.52f, y - 0.01f, 0}, {0.26f, 0.008f, 0.22f}, {0.38f, 0.37f, 0.35f}, "metal"),
                          Part("Tip", "box", {0.63f, y - 0.01f, 0}, {0.155f, 0.008f, 0.155f}, {0.38f, 0.37f, 0.35f}, "metal", {0, 45, 0}),
                          Part("Step", "box", {0.395f, y, 0}, {0.025f, 0.02f, 0.22f}, kDarkIron, "metal")});
    return BuildItem({"Shovel", "Pickable", "ShovelItem", p, {1.28f, 0.05f, 0.23f}, {0.12f, kBase + 0.025f, 0}, HaftUp({-0.1f, y, 0}), false, "ItemFallMetal"});
}

// A flat-bladed screwdriver with a yellow handle.
inline json Screwdriver() {
    const float y = kBase + 0.017f;
    json p = json::array({AlongX("Handle", "capsule", {-0.06f, y, 0}, 0.032f, 0.11f, {0.78f, 0.6f, 0.08f}),
                          AlongX("Cap", "cylinder", {-0.108f, y, 0}, 0.03f, 0.014f, kRubber),
                          AlongX("Ferrule", "cylinder", {0.0f, y, 0}, 0.013f, 0.02f, kSteel, "metal"),
                          AlongX("Shaft", "cylinder", {0.07f, y, 0}, 0.007f, 0.12f, kSteel, "metal"),
                          Part("Tip", "box", {0.133f, y, 0}, {0.012f, 0.002f, 0.008f}, kEdge, "metal")});
    return BuildItem({"Screwdriver", "Pickable", "ScrewdriverItem", p, {0.26f, 0.034f, 0.04f}, {0.015f, y, 0}, HaftUp({-0.06f, y, 0}), false, "ItemFallMetal"});
}

// A wrecking bar: a rusty hex bar with a gooseneck and claw at one end, a flat chisel at the other.
inline json IronPryer() {
    const float y = kBase + 0.013f;
    const Rgb bar{0.33f, 0.15f, 0.09f};
    json p = json::array({AlongX("Bar", "cylinder", {0.02f, y, 0}, 0.024f, 0.5f, bar, "metal"),
                          Segment("Neck0", {-0.23f, y, 0}, {-0.3f, y, 0.04f}, 0.024f, bar, "metal"),
                          Segment("Neck1", {-0.3f, y, 0.04f}, {-0.3f, y, 0.1f}, 0.024f, bar, "metal"),
                          Part("Claw", "box", {-0.28f, y, 0.125f}, {0.05f, 0.01f, 0.03f}, kDarkIron, "metal", {0, -30, 0}),
                          Part("Chisel", "box", {0.29f, y, 0}, {0.05f, 0.008f, 0.03f}, kDarkIron, "metal")});
    // Held by the straight end with the gooseneck up.
    return BuildItem({"IronPryer", "Pickable", "IronPryerItem", p, {0.66f, 0.03f, 0.18f}, {-0.01f, y, 0.06f},
                      PoseFor(kRightGrip, {0.17f, y, 0}, {0, 0, 90}), false, "ItemFallMetal"});
}

// ---- keys: a bow, a shank and a bit; held by the bow, the shank out past the knuckles -------------

inline json Key(const std::string& name, const char* key, float k, Rgb metal, json extra, V3 colliderSize, float colliderX = 0) {
    const float y = kBase + 0.004f * k;
    json p = json::array({Part("Bow", "cylinder", {-0.04f * k, y, 0}, {0.032f * k, 0.006f * k, 0.032f * k}, metal, "metal"),
                          Part("Hole", "cylinder", {-0.045f * k, y, 0}, {0.013f * k, 0.0065f * k, 0.013f * k}, kInk),
                          AlongX("Shank", "cylinder", {0.01f * k, y, 0}, 0.008f * k, 0.07f * k, metal, "metal"),
                          Part("Bit", "box", {0.037f * k, y, 0.009f * k}, {0.016f * k, 0.005f * k, 0.018f * k}, metal, "metal")});
    for (auto& e : extra) p.push_back(e);
    return BuildItem({name, "Pickable", key, p, colliderSize, {colliderX, kBase + colliderSize.y * 0.5f, 0},
                      // Pinched up out of the fist, its face to the player.
                      PoseAt(kRightGrip, {-0.04f * k, y, 0}, Mul(Euler({-10, -25, 12}), Basis({0, 0, -1}, {-1, 0, 0})), {-0.01f, 0.05f, 0}), false, "ItemFallKeys"});
}

// The gate's padlock key: big, old, black iron.
inline json GateKey() { return Key("GateKey", "GateKeyItem", 1.6f, {0.25f, 0.24f, 0.22f}, json::array(), {0.16f, 0.03f, 0.07f}); }
// The helicopter's key: a modern blade in a black head with a red tag.
inline json HeliKey() {
    const float y = kBase + 0.004f;
    json tag = json::array({Part("Head", "box", {-0.04f, y + 0.001f, 0}, {0.03f, 0.009f, 0.034f}, kRubber),
                            Part("Tag", "box", {-0.075f, y, 0}, {0.04f, 0.004f, 0.022f}, {0.6f, 0.08f, 0.05f})});
    return Key("HeliKey", "HeliKeyItem", 1.0f, {0.68f, 0.68f, 0.7f}, tag, {0.14f, 0.03f, 0.06f}, -0.025f);
}
// The bookcase's key: small, brass, with a clover bow.
inline json BookshelfKey() {
    const float y = kBase + 0.0035f;
    json lobes = json::array({Part("LobeL", "cylinder", {-0.04f, y, 0.014f}, {0.016f, 0.005f, 0.016f}, kBrass, "metal"),
                              Part("LobeR", "cylinder", {-0.04f, y, -0.014f}, {0.016f, 0.005f, 0.016f}, kBrass, "metal")});
    return Key("BookshelfKey", "BookshelfKeyItem", 0.9f, kBrass, lobes, {0.12f, 0.03f, 0.06f});
}
// The locker's key: steel on a ring with a yellow numbered tag.
inline json LockerKey() {
    const float y = kBase + 0.0035f;
    json tag = json::array({Part("Ring", "cylinder", {-0.06f, y, 0}, {0.026f, 0.003f, 0.026f}, kSteel, "metal"),
                            Part("Tag", "cylinder", {-0.085f, y, 0}, {0.032f, 0.004f, 0.032f}, {0.75f, 0.62f, 0.1f}),
                            Part("Number", "box", {-0.085f, y + 0.0025f, 0}, {0.012f, 0.001f, 0.004f}, kInk)});
    return Key("LockerKey", "LockerKeyItem", 0.9f, {0.6f, 0.6f, 0.62f}, tag, {0.145f, 0.03f, 0.06f}, -0.03f);
}

// ---- containers and things carried in front ----------------------------------------------------

// A red jerrycan standing up: three-bar handle on top, the spout at the front, embossed cross.
inline json Petrol() {
    const float b = kBase;
    json p = json::array({Part("Body", "box", {0, b + 0.17f, 0}, {0.16f, 0.34f, 0.26f}, kRedPaint, "metal"),
                          Part("CrossL0", "box", {-0.081f, b + 0.17f, 0}, {0.004f, 0.3f, 0.028f}, {0.45f, 0.07f, 0.05f}, "metal", {35, 0, 0}),
                          Part("CrossL1", "box", {-0.081f, b + 0.17f, 0}, {0.004f, 0.3f, 0.028f}, {0.45f, 0.07f, 0.05f}, "metal", {-35, 0, 0}),
                          Part("CrossR0", "box", {0.081f, b + 0.17f, 0}, {0.004f, 0.3f, 0.028f}, {0.45f, 0.07f, 0.05f}, "metal", {35, 0, 0}),
                          Part("CrossR1", "box", {0.081f, b + 0.17f, 0}, {0.004f, 0.3f, 0.028f}, {0.45f, 0.07f, 0.05f}, "metal", {-35, 0, 0}),
                          AlongZ("Handle", "cylinder", {0, b + 0.375f, -0.04f}, 0.024f, 0.15f, kRedPaint, "metal"),
                          Part("PostF", "box", {0, b + 0.355f, 0.03f}, {0.02f, 0.03f, 0.015f}, kRedPaint, "metal"),
                          Part("PostM", "box", {0, b + 0.355f, -0.04f}, {0.02f, 0.03f, 0.015f}, kRedPaint, "metal"),
                          Part("PostB", "box", {0, b + 0.355f, -0.11f}, {0.02f, 0.03f, 0.015f}, kRedPaint, "metal"),
                          Part("Spout", "cylinder", {0, b + 0.355f, 0.1f}, {0.045f, 0.05f, 0.045f}, kRedPaint, "metal", {30, 0, 0}),
                          Part("Cap", "cylinder", {0, b + 0.38f, 0.115f}, {0.05f, 0.02f, 0.05f}, kRubber, nullptr, {30, 0, 0})});
    // Carried by the handle at the side, its flank to the player.
    return BuildItem({"Petrol", "Pickable", "PetrolItem", p, {0.17f, 0.4f, 0.27f}, {0, b + 0.2f, 0},
                      PoseAt(kRightGrip, {0, b + 0.375f, -0.04f}, Euler({0, -25, 0}), {0, 0.1f, 0.05f}), false, "ItemFallCan"});
}

// A galvanised bucket with a wire bail and a wooden grip; "Water" shows when it is full.
inline json Bucket() {
    const float b = kBase;
    json p = json::array({Part("Body", "cylinder", {0, b + 0.14f, 0}, {0.28f, 0.28f, 0.28f}, kZinc, "metal"),
                          Part("Rim", "cylinder", {0, b + 0.275f, 0}, {0.295f, 0.018f, 0.295f}, {0.55f, 0.56f, 0.55f}, "metal"),
                          Part("Hoop", "cylinder", {0, b + 0.1f, 0}, {0.285f, 0.012f, 0.285f}, {0.4f, 0.41f, 0.4f}, "metal"),
                          Part("Inside", "cylinder", {0, b + 0.2845f, 0}, {0.265f, 0.002f, 0.265f}, {0.1f, 0.1f, 0.1f}),
                          Segment("BailL", {-0.143f, b + 0.25f, 0}, {-0.09f, b + 0.41f, 0}, 0.007f, kDarkIron, "metal"),
                          Segment("BailR", {0.143f, b + 0.25f, 0}, {0.09f, b + 0.41f, 0}, 0.007f, kDarkIron, "metal"),
                          Segment("BailTop", {-0.09f, b + 0.41f, 0}, {0.09f, b + 0.41f, 0}, 0.007f, kDarkIron, "metal"),
                          AlongX("Grip", "cylinder", {0, b + 0.41f, 0}, 0.026f, 0.09f, kHaft, "planks")});
    json water = Obj("Water", {0, b + 0.25f, 0}, {},
                     json::array({Glow(Mesh("cylinder", {0.26f, 0.01f, 0.26f}, {0.05f, 0.09f, 0.1f}), {0.01f, 0.02f, 0.025f})}));
    water["active"] = false;
    p.push_back(water);
    // Held up by the bail and tipped towards the player, so a full one shows its water.
    json o = BuildItem({"Bucket", "Pickable", "BucketItem", p, {0.3f, 0.43f, 0.3f}, {0, b + 0.215f, 0},
                        PoseAt(kRightGrip, {0, b + 0.41f, 0}, Euler({-30, -20, 0}), {-0.02f, 0.15f, 0.12f}), false, "ItemFallCan"});
    o["components"].push_back({{"type", "Bucket"}, {"water", "Pickables/Bucket/Water"}});
    return o;
}

// The secret book: leather boards, a spine, the page block and a worn sigil on the cover.
inline json SecretBook() {
    const float b = kBase;
    const Rgb leather{0.28f, 0.07f, 0.05f};
    json p = json::array({Part("Lower", "box", {0, b + 0.003f, 0}, {0.17f, 0.006f, 0.24f}, leather, "dirt"),
                          Part("Upper", "box", {0, b + 0.035f, 0}, {0.17f, 0.006f, 0.24f}, leather, "dirt"),
                          Part("Spine", "box", {-0.082f, b + 0.019f, 0}, {0.01f, 0.038f, 0.24f}, {0.22f, 0.05f, 0.04f}, "dirt"),
                          Part("Pages", "box", {0.004f, b + 0.019f, 0}, {0.158f, 0.026f, 0.228f}, {0.78f, 0.72f, 0.57f}),
                          Part("Sigil", "box", {0.005f, b + 0.0385f, 0.01f}, {0.05f, 0.001f, 0.05f}, {0.6f, 0.48f, 0.2f}, nullptr, {0, 45, 0}),
                          Part("SigilEye", "cylinder", {0.005f, b + 0.039f, 0.01f}, {0.02f, 0.001f, 0.02f}, kInk)});
    // Held by its lower edge, the cover turned towards the player.
    return BuildItem({"SercretBook", "Pickable", "SecretBookItem", p, {0.17f, 0.04f, 0.24f}, {0, b + 0.02f, 0},
                      PoseAt(kRightGrip, {-0.02f, b + 0.02f, -0.1f}, Euler({-70, -25, 10})), false, "ItemFallSoft"});
}

// A piece of the broken stair: a tread board on two brackets, nails showing.
inline json StairPiece() {
    const float b = kBase;
    json p = json::array({Part("Tread", "box", {0, b + 0.12f, 0}, {0.7f, 0.04f, 0.26f}, kHaft, "planks"),
                          Part("Nosing", "box", {0, b + 0.115f, 0.13f}, {0.7f, 0.05f, 0.02f}, {0.36f, 0.25f, 0.15f}, "planks"),
                          Part("BracketL", "box", {-0.31f, b + 0.05f, 0}, {0.04f, 0.1f, 0.24f}, {0.33f, 0.23f, 0.14f}, "planks"),
                          Part("BracketR", "box", {0.31f, b + 0.05f, 0}, {0.04f, 0.1f, 0.24f}, {0.33f, 0.23f, 0.14f}, "planks"),
                          Part("NailL", "cylinder", {-0.31f, b + 0.142f, 0.06f}, {0.012f, 0.004f, 0.012f}, kDarkIron, "metal"),
                          Part("NailR", "cylinder", {0.31f, b + 0.142f, -0.06f}, {0.012f, 0.004f, 0.012f}, kDarkIron, "metal"),
                          Part("Split", "box", {0.1f, b + 0.1405f, -0.04f}, {0.3f, 0.002f, 0.006f}, {0.15f, 0.1f, 0.06f}, nullptr, {0, 8, 0})});
    // Gripped by its end and held up, the tread towards the player.
    return BuildItem({"StairPiece", "Pickable", "StairPieceItem", p, {0.7f, 0.14f, 0.28f}, {0, b + 0.07f, 0.01f},
                      PoseAt(kRightGrip, {-0.3f, b + 0.12f, 0}, Euler({-40, -35, -10}), {0, 0.1f, 0.12f}), false, "ItemFallWood"});
}

// A rubber flashlight lying with its lens to +Z; its beam is a spot light at the lens, so it lights
// the floor where it lies and, in the left hand, the way ahead.
inline json FlashLight() {
    const float y = kBase + 0.027f;
    json p = json::array({AlongZ("Body", "cylinder", {0, y, -0.02f}, 0.036f, 0.16f, kRubber),
                          AlongZ("Head", "cylinder", {0, y, 0.085f}, 0.054f, 0.05f, {0.2f, 0.2f, 0.21f}, "metal"),
                          AlongZ("Tail", "cylinder", {0, y, -0.105f}, 0.039f, 0.014f, {0.2f, 0.2f, 0.21f}, "metal"),
                          Obj("Lens", {0, y, 0.111f}, {90, 0, 0}, json::array({Glow(NoShadow(Mesh("cylinder", {0.046f, 0.004f, 0.046f}, {0.95f, 0.92f, 0.8f})), {0.9f, 0.85f, 0.65f})})),
                          Part("Switch", "box", {0, y + 0.02f, 0.01f}, {0.012f, 0.008f, 0.02f}, {0.75f, 0.35f, 0.05f}),
                          Obj("Beam", {0, y, 0.115f}, {}, json::array({{{"type", "Light"}, {"lightType", "Spot"}, {"color", A(Rgb{1.0f, 0.93f, 0.8f})},
                                                                         {"intensity", 2.2}, {"range", 22}, {"spotAngle", 65}, {"shadows", false}}}))});
    json o = BuildItem({"FlashLight", "Pickable", "FlashLightItem", p, {0.056f, 0.056f, 0.23f}, {0, y, 0},
                        PoseFor(kLeftGrip, {0, y, -0.04f}, {90, 0, 0}), true});
    // Where the scene keeps it when no layout moves it (the first game mode): the first cell.
    o["position"] = A(V3{-18.2f, 0.15f, 10.2f});
    return o;
}

// The helicopter's control handle: a stick on a square foot, rubber grip and red trigger on top.
// It stands on its foot, as it stands once mounted in the cabin.
inline json HeliHandle() {
    const float b = kBase;
    json p = json::array({Part("Foot", "box", {0, b + 0.015f, 0}, {0.12f, 0.03f, 0.12f}, kDarkIron, "metal"),
                          Part("Boot", "cylinder", {0, b + 0.06f, 0}, {0.06f, 0.06f, 0.06f}, kRubber),
                          Part("Stick", "cylinder", {0, b + 0.22f, 0}, {0.024f, 0.3f, 0.024f}, kSteel, "metal"),
                          Part("Grip", "capsule", {0, b + 0.42f, 0}, {0.042f, 0.14f, 0.042f}, kRubber),
                          Part("Trigger", "box", {0, b + 0.42f, 0.024f}, {0.012f, 0.03f, 0.012f}, {0.6f, 0.06f, 0.04f}),
                          Part("Button", "sphere", {0, b + 0.49f, 0.012f}, {0.018f, 0.014f, 0.018f}, {0.6f, 0.06f, 0.04f})});
    for (int i = 0; i < 4; ++i)
        p.push_back(Part("Bolt" + std::to_string(i), "cylinder", {(i & 1) ? 0.045f : -0.045f, b + 0.032f, (i & 2) ? 0.045f : -0.045f},
                         {0.014f, 0.006f, 0.014f}, kSteel, "metal"));
    return BuildItem({"HeliHandle", "Pickable", "HeliHandleItem", p, {0.12f, 0.5f, 0.12f}, {0, b + 0.25f, 0},
                      // Held by the stick, the grip and its trigger above the fist.
                      PoseFor(kRightGrip, {0, b + 0.2f, 0}, {0, 0, 0}), false, "ItemFallMetal"});
}

// The guide for the helicopter: a steel plate with a raised rail, end stops and bolt holes.
inline json HeliGuideParts() {
    const float b = kBase;
    const Rgb plate{0.36f, 0.37f, 0.35f};
    json p = json::array({Part("Plate", "box", {0, b + 0.006f, 0}, {0.5f, 0.012f, 0.12f}, plate, "metal"),
                          Part("Rail", "box", {0, b + 0.027f, 0}, {0.46f, 0.03f, 0.026f}, {0.5f, 0.5f, 0.48f}, "metal"),
                          Part("StopL", "box", {-0.24f, b + 0.025f, 0}, {0.02f, 0.04f, 0.1f}, kDarkIron, "metal"),
                          Part("StopR", "box", {0.24f, b + 0.025f, 0}, {0.02f, 0.04f, 0.1f}, kDarkIron, "metal")});
    for (int i = 0; i < 4; ++i)
        p.push_back(Part("Hole" + std::to_string(i), "cylinder", {(i & 1) ? 0.18f : -0.18f, b + 0.0125f, (i & 2) ? 0.04f : -0.04f},
                         {0.014f, 0.002f, 0.014f}, kInk));
    return p;
}
// The same guide shown fitted on the helicopter (a model only; the lock shows it in place).
inline json HeliGuideInPlace(V3 at, float yaw) { return Obj("GuideInPlace", at, {0, yaw, 0}, json::array(), HeliGuideParts()); }

inline json HeliGuide() {
    const float b = kBase;
    json p = HeliGuideParts();
    // Gripped by one end and held up, the rail towards the player.
    return BuildItem({"HeliGuide", "Pickable", "HeliGuideItem", p, {0.5f, 0.05f, 0.12f}, {0, b + 0.025f, 0},
                      PoseAt(kRightGrip, {-0.21f, b + 0.015f, 0}, Euler({-55, -30, 0}), {0, 0.06f, 0.06f}), false, "ItemFallMetal"});
}

// A cutting torch: an orange gas bottle with a brass valve and the torch on its neck.
inline json Welder() {
    const float b = kBase;
    json p = json::array({Part("Stand", "cylinder", {0, b + 0.01f, 0}, {0.12f, 0.02f, 0.12f}, kRubber),
                          Part("Bottle", "cylinder", {0, b + 0.16f, 0}, {0.11f, 0.28f, 0.11f}, {0.62f, 0.24f, 0.05f}, "metal"),
                          Part("Shoulder", "sphere", {0, b + 0.3f, 0}, {0.11f, 0.07f, 0.11f}, {0.62f, 0.24f, 0.05f}, "metal"),
                          Part("Valve", "cylinder", {0, b + 0.345f, 0}, {0.03f, 0.05f, 0.03f}, kBrass, "metal"),
                          Part("Knob", "cylinder", {0, b + 0.375f, 0}, {0.045f, 0.012f, 0.045f}, kRubber),
                          Segment("Torch", {0, b + 0.355f, 0.01f}, {0, b + 0.39f, 0.11f}, 0.02f, kBrass, "metal"),
                          Segment("Nozzle", {0, b + 0.39f, 0.11f}, {0, b + 0.37f, 0.19f}, 0.012f, {0.4f, 0.3f, 0.15f}, "metal"),
                          Part("Label", "box", {0, b + 0.17f, 0.0555f}, {0.06f, 0.08f, 0.002f}, {0.8f, 0.78f, 0.7f})});
    return BuildItem({"Welder", "Pickable", "WelderItem", p, {0.12f, 0.41f, 0.26f}, {0, b + 0.205f, 0.065f},
                      PoseAt(kRightGrip, {0, b + 0.345f, 0}, Euler({-5, -35, 0}), {0, 0.12f, 0.04f}), false, "ItemFallCan"});
}

// The note with the keypad's code: a folded sheet, the four digits in ink. Held up to read.
inline json CodeNote(const char* code) {
    const float b = kBase;
    json p = json::array({Part("SheetL", "box", {-0.0375f, b + 0.002f, 0}, {0.075f, 0.002f, 0.2f}, kPaper, nullptr, {0, 0, -4}),
                          Part("SheetR", "box", {0.0375f, b + 0.002f, 0}, {0.075f, 0.002f, 0.2f}, kPaper, nullptr, {0, 0, 4})});
    // Seven-segment strokes: a b c d e f g = top, top right, bottom right, bottom, bottom left, top left, middle.
    static const char* const kSegs[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    const float w = 0.022f, h = 0.036f, t = 0.004f, pitch = 0.032f, y = b + 0.0045f;
    for (int i = 0; code[i]; ++i) {
        const int d = code[i] - '0';
        // A one is only its right-hand strokes: set it in the middle of its place.
        const float cx = (static_cast<float>(i) - 1.5f) * pitch - (d == 1 ? w / 2 : 0), cz = 0.01f;
        json strokes = json::array();
        for (const char* s = kSegs[d]; *s; ++s) {
            V3 at{}, size{};
            switch (*s) {
                case 'a': at = {0, 0, h / 2}, size = {w, 0.0006f, t}; break;
                case 'b': at = {w / 2, 0, h / 4}, size = {t, 0.0006f, h / 2}; break;
                case 'c': at = {w / 2, 0, -h / 4}, size = {t, 0.0006f, h / 2}; break;
                case 'd': at = {0, 0, -h / 2}, size = {w, 0.0006f, t}; break;
                case 'e': at = {-w / 2, 0, -h / 4}, size = {t, 0.0006f, h / 2}; break;
                case 'f': at = {-w / 2, 0, h / 4}, size = {t, 0.0006f, h / 2}; break;
                default: at = {0, 0, 0}, size = {w, 0.0006f, t}; break;
            }
            strokes.push_back(Part(std::string(1, *s), "box", at, size, kInk));
        }
        p.push_back(Obj(std::string("Digit") + code[i], {cx, y, cz}, {}, json::array(), strokes));
    }
    // A scrawled underline and a smear of dirt.
    p.push_back(Part("Underline", "box", {0, b + 0.0045f, -0.03f}, {0.11f, 0.0006f, 0.003f}, kInk, nullptr, {0, 3, 0}));
    p.push_back(Part("Smear", "box", {0.045f, b + 0.0042f, -0.07f}, {0.04f, 0.0005f, 0.03f}, {0.45f, 0.38f, 0.3f}, nullptr, {0, 30, 0}));
    // Held up before the eyes, the writing turned to the player.
    return BuildItem({"Code", "Pickable", "CodeItem", p, {0.16f, 0.02f, 0.2f}, {0, b + 0.01f, 0},
                      PoseAt(kRightGrip, {0.06f, b, -0.09f}, Euler({-72, -12, 4})), false, "ItemFallSoft"});
}

// ---- the gun ---------------------------------------------------------------------------------------

// A worn pistol, modelled upright (barrel +Z) and laid on its side. Its GunControl, recoil and place
// come with the scene's wiring.
inline json Gun() {
    const Rgb blued{0.12f, 0.12f, 0.13f}, wood{0.28f, 0.16f, 0.09f};
    json model = json::array({Part("Slide", "box", {0, 0.055f, 0.04f}, {0.03f, 0.035f, 0.19f}, blued, "metal"),
                              Part("Frame", "box", {0, 0.029f, 0.03f}, {0.027f, 0.02f, 0.15f}, blued, "metal"),
                              AlongZ("Muzzle", "cylinder", {0, 0.06f, 0.136f}, 0.013f, 0.008f, kRubber),
                              Part("Grip", "box", {0, -0.025f, -0.03f}, {0.032f, 0.11f, 0.045f}, wood, "planks", {-15, 0, 0}),
                              Part("GuardBottom", "box", {0, -0.004f, 0.03f}, {0.007f, 0.006f, 0.05f}, blued, "metal"),
                              Part("GuardFront", "box", {0, 0.007f, 0.055f}, {0.007f, 0.026f, 0.006f}, blued, "metal"),
                              Part("Trigger", "box", {0, 0.008f, 0.026f}, {0.005f, 0.018f, 0.006f}, kSteel, "metal"),
                              Part("FrontSight", "box", {0, 0.076f, 0.125f}, {0.005f, 0.008f, 0.01f}, blued, "metal"),
                              Part("RearSight", "box", {0, 0.076f, -0.045f}, {0.02f, 0.008f, 0.01f}, blued, "metal"),
                              Part("Hammer", "box", {0, 0.068f, -0.06f}, {0.01f, 0.016f, 0.012f}, kSteel, "metal")});
    const V3 modelAt{0, kBase + 0.016f, 0}, modelTurn{0, 0, 90};
    json p = json::array({Obj("Model", modelAt, modelTurn, json::array(), model)});
    // In the hand: upright, the barrel ahead and a little in; the grip (upright model's point) in the fist.
    const Q inHead = Mul(Euler({-4, -4, 0}), Conj(Euler(modelTurn)));
    const V3 gripAt = Add(modelAt, Rot(Euler(modelTurn), {0, -0.02f, -0.03f}));
    return BuildItem({"Gun", "Gun", "GunItem", p, {0.17f, 0.034f, 0.22f}, {0.005f, kBase + 0.017f, 0.035f},
                      PoseAt(kRightGrip, gripAt, inHead), false, "ItemFallMetal"});
}

// The keypad's code, as the code lock expects it and the note shows it.
inline constexpr const char* kCode = "3816";

// The loose items under "Pickables".
inline json Items() {
    return json::array({Axe(), HeliKey(), Petrol(), HeliHandle(), Bucket(), IronPryer(), Shovel(), Screwdriver(), BookshelfKey(),
                        SecretBook(), LockerKey(), StairPiece(), FlashLight()});
}

// An item built elsewhere in the scene (in a drawer, on the water, behind the bookcase); null for
// a name with no model here.
inline json ItemNamed(const std::string& name) {
    if (name == "GateKey") return GateKey();
    if (name == "Code") return CodeNote(kCode);
    if (name == "HeliGuide") return HeliGuide();
    if (name == "Welder") return Welder();
    if (name == "Gun") return Gun();
    return nullptr;
}

}  // namespace compound
