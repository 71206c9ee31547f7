// make_compound_scene.cpp -- writes the compound's level geometry (data/scenes/compound_geometry.json):
// the walled yard and its main gate, the house with its cells, rooms and doors, the well, the
// electric box, the grave and power button, the helicopter on its pad, the sewer entrance in the
// scorpion's corner, hiding places, holes, floor-material volumes, patrol and start points, lights
// and the dusk fog. Geometry and named places only: the game's components are wired onto it.
// Usage: make_compound_scene OUT.json [--dark] [--game]   (--dark: the night variant of the second game
// mode; --game: the playable scene, the geometry with the game's components wired onto it)
//
// Plan (metres; +X east, +Z north; the yard spans -30..30 on both axes):
//   main gate: south wall, x = 0 (4 m wide), the keypad ("CodeLock") on the gatehouse beside it
//   house:     x -20..-6, z 6..20, one storey of 3 m; front door south at x = -13, back door north
//              corridor x -14..-12 running north; west: Cell 1 (z 6..11), Cell 2 (z 11..16),
//              storage (z 16..20); east: kitchen (z 6..11, tiles), the enemy's room (z 11..20)
//   well: (10, 8); helicopter pad: (14, -14); electric box: on the house's east wall
//   grave and power button: behind the house, (-13, 25) and (-8.5, 24.5)
//   scorpion area: the north-east corner x 14..30, z 14..30, with the sewer entrance at (25, 25)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/ArtJson.h"
#include "tools/CompoundGameUi.h"
#include "tools/CompoundItems.h"

using namespace art;

namespace {

const Rgb kBrick{0.6f, 0.5f, 0.43f};
const Rgb kPlaster{0.75f, 0.7f, 0.62f};
const Rgb kPlasterDirty{0.42f, 0.39f, 0.34f};
const Rgb kBoards{0.42f, 0.3f, 0.19f};
const Rgb kTiles{0.5f, 0.5f, 0.47f};
const Rgb kConcrete{0.4f, 0.4f, 0.39f};
const Rgb kGround{0.5f, 0.45f, 0.37f};
const Rgb kIron{0.2f, 0.19f, 0.18f};
const Rgb kRoof{0.25f, 0.14f, 0.11f};

constexpr float kWallH = 4.0f, kStorey = 3.0f, kDoorH = 2.15f;

// The dark variant (the second game mode): the same places with the lamps dead, a few bulbs
// guttering and no sun, so only a flashlight shows the way.
bool gDark = false;
bool gGame = false;

// A static box with its collider: walls, floors, props that never move.
json Solid(const std::string& name, V3 center, V3 size, Rgb color, const char* texture, float yaw = 0, float tiling = 0.5f) {
    return Obj(name, center, {0, yaw, 0},
               json::array({Mesh("box", size, color, texture, true, texture ? tiling : 0), BoxCol(size)}));
}

struct Gap {
    float at;      // distance along the wall to the gap's centre
    float width;
    float height;  // the opening's top; the wall above it stays (a lintel)
    float sill = 0;  // the opening's bottom: 0 for a door, above it for a window
};

// A straight wall from a to b (on y = a.y) with openings; the solid stretches and lintels are
// separate boxes. Axis-aligned walls only (the compound has no others).
void Wall(json& out, const std::string& name, V3 a, V3 b, float height, float thick, std::vector<Gap> gaps,
          Rgb color, const char* texture) {
    const bool alongX = std::fabs(b.x - a.x) > std::fabs(b.z - a.z);
    const float len = alongX ? std::fabs(b.x - a.x) : std::fabs(b.z - a.z);
    const float dir = alongX ? (b.x > a.x ? 1.0f : -1.0f) : (b.z > a.z ? 1.0f : -1.0f);
    auto point = [&](float d, float y) {
        return alongX ? V3{a.x + dir * d, y, a.z} : V3{a.x, y, a.z + dir * d};
    };
    auto size = [&](float l, float h) { return alongX ? V3{l, h, thick} : V3{thick, h, l}; };
    float at = 0;
    int n = 0;
    auto piece = [&](float d0, float d1, float y0, float y1) {
        if (d1 - d0 < 0.01f || y1 - y0 < 0.01f) return;
        out.push_back(Solid(name + " " + std::to_string(n++), point((d0 + d1) * 0.5f, a.y + (y0 + y1) * 0.5f),
                            size(d1 - d0, y1 - y0), color, texture));
    };
    for (const Gap& g : gaps) {
        const float s = g.at - g.width * 0.5f, e = g.at + g.width * 0.5f;
        piece(at, s, 0, height);
        piece(s, e, g.height, height);
        piece(s, e, 0, g.sill);
        at = e;
    }
    piece(at, len, 0, height);
}

// A trigger volume on the ray-ignoring layer, tagged.
json Volume(const std::string& name, const char* tag, V3 center, V3 size) {
    json o = Tagged(Obj(name, center, {}, json::array({BoxCol(size, {}, true)})), tag);
    o["layer"] = 2;
    return o;
}

json Point(const std::string& name, V3 p, float yaw = 0) { return Obj(name, p, {0, yaw, 0}); }

// ---- Light and fog -------------------------------------------------------------------------
// Levels are set for a phone screen: rooms and yard bright enough to read, the fog paler than what
// stands in it so shapes show dark against it, and a sky paler still so roofs, the gate and the
// helicopter keep their outlines where the fog has eaten their detail. By night everything sits
// well under half of that and the flashlight is the way to see.

// Scales the lamps and bulbs of the dusk compound: measured against the screenshots' luminance.
constexpr float kLampGain = 1.5f, kBulbGain = 2.5f, kBulbReach = 1.3f;

// The glow round a light: a soft sphere of added light that the fog dims less than surfaces, so
// a lamp shows from across the yard.
json Halo(V3 at, float radius, Rgb color, float strength) {
    json m = NoShadow(Mesh("sphere", {radius * 2, radius * 2, radius * 2}, {1, 1, 1}, nullptr, true));
    m["shader"] = "Halo";
    m["emission"] = A(Rgb{color.r * strength, color.g * strength, color.b * strength});
    return Obj("Halo", at, {}, json::array({m}));
}

json Lamp(const std::string& name, V3 p, float yaw, Rgb color, float intensity, float range) {
    if (gDark) intensity = 0;
    else intensity *= kLampGain;
    json l = Instance("lamp", name, p, yaw);
    l["children"] = json::array({{{"name", "Bulb"},
                                  {"components", json::array({{{"type", "Light"}, {"color", A(color)},
                                                               {"intensity", R(intensity)}, {"range", R(range)}}})}}});
    // A dead lamp's bulb does not glow either; a live one hangs in its halo (the prefab's bulb).
    if (gDark)
        l["children"][0]["components"].push_back(
            {{"type", "MeshRenderer"}, {"emission", json::array({0, 0, 0})}, {"color", json::array({0.2, 0.2, 0.18})}});
    else {
        l["children"].push_back(Halo({0, 2.95f, 0.58f}, 1.5f, color, 0.55f));
        // The lit fog under it: what stands between the eye and the lamp shows as a shape on it.
        json under = Halo({0, 1.5f, 0.58f}, 2.6f, color, 0.3f);
        under["name"] = "Lit Fog";
        l["children"].push_back(under);
    }
    return l;
}

// A bare bulb hanging from a ceiling: a point light and a small glowing sphere. By night most bulbs
// are all but dead; the few on the house's last working circuit (`night` > 0: their intensity then)
// burn low and yellow-green, so the cell at the start and the way out of the house can be made out.
json Bulb(const std::string& name, V3 p, Rgb color, float intensity, float range, float night = 0) {
    float halo = 0.3f;
    if (gDark && night > 0) {
        intensity = night;
        color = {0.85f, 0.8f, 0.45f};
        halo = 0.12f;
    } else if (gDark) {
        intensity *= 0.3f;
        color = {color.r * 0.5f, color.g * 0.3f, color.b * 0.3f};
        halo = 0.05f;
    } else {
        intensity *= kBulbGain;
        range *= kBulbReach;
    }
    return Obj(name, p, {},
               json::array({Glow(NoShadow(Mesh("sphere", {0.12f, 0.12f, 0.12f}, {1, 0.9f, 0.7f})), {color.r * 1.5f, color.g * 1.5f, color.b * 1.5f}),
                            PointLight(color, intensity, range)}),
               json::array({Obj("Cord", {0, 0.35f, 0}, {}, json::array({NoShadow(Mesh("cylinder", {0.015f, 0.7f, 0.015f}, {0.05f, 0.05f, 0.05f}))})),
                            Halo({}, 0.45f, color, halo)}));
}

// The scene's render settings. The difficulty sets the fog's density when play starts (0.1 to
// 0.22: some ten to twenty metres of sight); the scene sets the colours. Dusk: a pale violet haze
// over dim ground, so what stands in it reads as a darker shape, and a paler sky behind the roofs.
// Night: a cold blue-black a shade above the unlit walls, an ambient just high enough to make out
// a room's edges before the flashlight is found. Under the roof the haze is the house's own, warm
// and dim (the renderer uses it only while the eye is indoors).
json RenderSettingsJson() {
    return {{"ambient", gDark ? json::array({0.1, 0.11, 0.16}) : json::array({0.32, 0.3, 0.34})},
            {"fog", true},
            {"fogDensity", gDark ? 0.12 : 0.06},
            {"fogColor", gDark ? json::array({0.06, 0.065, 0.095}) : json::array({0.16, 0.145, 0.18})},
            {"indoorFogColor", gDark ? json::array({0.03, 0.03, 0.042}) : json::array({0.16, 0.13, 0.11})},
            {"skyColor", gDark ? json::array({0.07, 0.08, 0.115}) : json::array({0.24, 0.215, 0.26})}};
}

// The sun just down behind the west wall: a low, red light and long shadows. By night a faint cold
// moon stands in for it.
json Sun() {
    return Obj("Sun", {}, {16, 70, 0},
               json::array({{{"type", "Light"}, {"lightType", "Directional"},
                             {"color", gDark ? A(Rgb{0.45f, 0.5f, 0.75f}) : A(Rgb{0.85f, 0.55f, 0.42f})},
                             {"intensity", gDark ? 0.2 : 0.9}, {"shadows", true}}}));
}
// ---- end of light and fog --------------------------------------------------------------------

// Iron bars across a window opening (with the collider that keeps bodies out) and a pane of dim
// warm light behind them when the room is lit.
json Window(const std::string& name, V3 center, bool alongX, float width, float height, bool lit) {
    json bars = json::array();
    const int n = 5;
    for (int i = 0; i < n; ++i) {
        const float o = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / n;
        bars.push_back(Obj("Bar " + std::to_string(i), alongX ? V3{o, 0, 0} : V3{0, 0, o}, {},
                           json::array({Mesh("cylinder", {0.05f, height, 0.05f}, kIron, "metal", true)})));
    }
    V3 pane = alongX ? V3{width, height, 0.02f} : V3{0.02f, height, width};
    json glass = Mesh("box", pane, {0.08f, 0.08f, 0.09f}, nullptr, true);
    if (lit && !gDark) glass = Glow(glass, {0.55f, 0.32f, 0.13f});
    // The glass takes the room's light and haze, not the sky's: from inside it is a dim pane, not a
    // patch of lit fog.
    glass["shader"] = "Indoor";
    // The pane sits a little inside, behind the bars and a dark cross of frame.
    bars.push_back(Obj("Pane", alongX ? V3{0, 0, 0.06f} : V3{-0.06f, 0, 0}, {}, json::array({glass})));
    bars.push_back(Obj("Mullion", {}, {}, json::array({Mesh("box", alongX ? V3{0.07f, height, 0.06f} : V3{0.06f, height, 0.07f}, kIron, "metal", true)})));
    bars.push_back(Obj("Transom", {}, {}, json::array({Mesh("box", alongX ? V3{width, 0.07f, 0.06f} : V3{0.06f, 0.07f, width}, kIron, "metal", true)})));
    return Obj(name, center, {}, json::array({BoxCol(alongX ? V3{width, height, 0.3f} : V3{0.3f, height, width})}), bars);
}

// An instance of a prefab under a roof: overrides that turn every renderer of its template (read
// from the prefab file, nested by child name) to the sheltered shader.
void ShelterInstance(json& inst) {
    static std::map<std::string, json> overrides;
    const std::string name = inst.value("template", "");
    if (name.empty()) return;
    if (!overrides.count(name)) {
        std::function<json(const json&)> build = [&](const json& node) {
            json o = json::object();
            json comps = json::array();
            for (const json& c : node.value("components", json::array()))
                if (c.value("type", "") == "MeshRenderer" && !c.contains("shader"))
                    comps.push_back({{"type", "MeshRenderer"}, {"shader", "Indoor"}});
            if (!comps.empty()) o["components"] = comps;
            json kids = json::array();
            for (const json& ch : node.value("children", json::array())) {
                if (!ch.contains("name") || ch.contains("template")) continue;
                json k = build(ch);
                if (k.empty()) continue;
                k["name"] = ch["name"];
                kids.push_back(k);
            }
            if (!kids.empty()) o["children"] = kids;
            return o;
        };
        std::ifstream in(std::string(CAPTIVE_PREFAB_DIR) + "/" + name + ".json");
        const json prefab = json::parse(in, nullptr, false);
        if (prefab.is_discarded()) {
            std::fprintf(stderr, "make_compound_scene: cannot read the prefab %s\n", name.c_str());
            std::exit(1);
        }
        overrides[name] = build(prefab);
    }
    const json& o = overrides[name];
    // Overrides merge by type in order: an instance that already overrides a renderer of its own is
    // left to its author, or a second override would add a renderer instead of changing one.
    for (const json& c : inst.value("components", json::array()))
        if (c.value("type", "") == "MeshRenderer") return;
    for (const char* k : {"components", "children"})
        if (o.contains(k))
            for (const json& x : o[k]) {
                if (!inst.contains(k)) inst[k] = json::array();
                inst[k].push_back(x);
            }
}

// Under a roof: the renderers of `o` and its children ignore the sun (or moon), which the quality
// levels without a shadow map would otherwise shine through the roof onto floors and walls.
void Shelter(json& o) {
    if (o.contains("template")) ShelterInstance(o);
    if (o.contains("components"))
        for (json& c : o["components"])
            if (c.value("type", "") == "MeshRenderer" && !c.contains("shader")) c["shader"] = "Indoor";
    if (o.contains("children"))
        for (json& c : o["children"]) Shelter(c);
}

// A board on four legs: the top carries the collider items rest on; the legs are for the eye only
// (no collider, so paths and bodies stay as the top alone leaves them).
json Table(const std::string& name, V3 top, V3 size, Rgb color) {
    json t = Solid(name, top, size, color, "planks");
    const float legH = top.y - size.y * 0.5f;
    json legs = json::array();
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        legs.push_back(Obj("Leg " + std::to_string(i), {sx * (size.x * 0.5f - 0.06f), -size.y * 0.5f - legH * 0.5f, sz * (size.z * 0.5f - 0.06f)}, {},
                           // The top's own look, so the legs join its batch.
                           json::array({Mesh("box", {0.06f, legH, 0.06f}, color, "planks", true, 0.5f)})));
    }
    t["children"] = legs;
    return t;
}

// Bars from floor to ceiling height across an opening between two rooms (no pane: the other side
// shows through), with the collider that keeps bodies and sight rays out.
json Grille(const std::string& name, V3 center, bool alongX, float width, float height, int bars) {
    json parts = json::array();
    for (int i = 0; i < bars; ++i) {
        const float o = -width * 0.5f + width * (static_cast<float>(i) + 0.5f) / static_cast<float>(bars);
        parts.push_back(Obj("Bar " + std::to_string(i), alongX ? V3{o, 0, 0} : V3{0, 0, o}, {},
                            json::array({Mesh("cylinder", {0.045f, height, 0.045f}, kIron, "metal", true)})));
    }
    for (float y : {-height * 0.5f + 0.04f, height * 0.5f - 0.04f})
        parts.push_back(Obj(y < 0 ? "Rail Low" : "Rail Top", {0, y, 0}, {},
                            json::array({Mesh("box", alongX ? V3{width, 0.06f, 0.07f} : V3{0.07f, 0.06f, width}, kIron, "metal", true)})));
    return Obj(name, center, {}, json::array({BoxCol(alongX ? V3{width, height, 0.2f} : V3{0.2f, height, width})}), parts);
}

json Yard() {
    json g = json::array();
    json ground = Solid("Ground", {0, -0.1f, 0}, {64, 0.2f, 64}, kGround, "dirt", 0, 0.35f);
    ground["tag"] = "Floor";
    g.push_back(ground);
    // A gravel path from the gate to the front door and a concrete apron before the gate.
    json path = Obj("Path", {-6.5f, 0.012f, -12}, {0, -24, 0},
                    json::array({Mesh("plane", {2.2f, 0, 28}, {0.3f, 0.28f, 0.25f}, "concrete", true, 0.5f)}));
    g.push_back(path);
    g.push_back(Obj("Gate Apron", {0, 0.012f, -27}, {}, json::array({Mesh("plane", {8, 0, 5}, kConcrete, "concrete", true, 0.5f)})));
    // Patches of dead grass and standing water break up the bare ground.
    const struct {
        float x, z, w, d, yaw;
    } grass[] = {{-22, -20, 6, 4, 20}, {20, 2, 5, 7, -15}, {-4, 12, 4, 3, 40}, {5, -24, 5, 3, 5}, {24, -24, 4, 4, 30},
                 {-26, 22, 5, 5, 10}, {6, 26, 6, 3, -25}, {-14, -8, 4, 5, 60}, {26, 10, 3, 6, 0}};
    int gi = 0;
    for (const auto& p : grass)
        g.push_back(Obj("Grass " + std::to_string(gi++), {p.x, 0.008f, p.z}, {0, p.yaw, 0},
                        json::array({Mesh("plane", {p.w, 0, p.d}, {0.26f, 0.27f, 0.18f}, "grass", true, 0.6f)})));
    const struct {
        float x, z, r;
    } puddles[] = {{-8, -16, 1.6f}, {3, -8, 1.1f}, {-20, 2, 1.3f}, {8, 14, 0.9f}, {-2, -27, 1.2f}};
    int pi = 0;
    for (const auto& p : puddles)
        g.push_back(Obj("Puddle " + std::to_string(pi++), {p.x, 0.016f, p.z}, {},
                        // Standing water gives back a little of the dusk sky.
                        json::array({Glow(Mesh("cylinder", {p.r * 2, 0.004f, p.r * 1.4f}, {0.04f, 0.045f, 0.06f}, nullptr, true),
                                          {0.06f, 0.055f, 0.075f})})));
    return Obj("Yard", {}, {}, json::array(), g);
}

json Perimeter() {
    json w = json::array();
    const float h = 30;
    // South wall with the gate opening (4 m) at x = 0.
    Wall(w, "Wall South", {-h, 0, -h}, {h, 0, -h}, kWallH, 0.5f, {{30, 4.2f, kWallH}}, kBrick, "brick");
    Wall(w, "Wall East", {h, 0, -h}, {h, 0, h}, kWallH, 0.5f, {}, kBrick, "brick");
    Wall(w, "Wall North", {h, 0, h}, {-h, 0, h}, kWallH, 0.5f, {}, kBrick, "brick");
    Wall(w, "Wall West", {-h, 0, h}, {-h, 0, -h}, kWallH, 0.5f, {}, kBrick, "brick");
    // Coping and rusted wire along the top, so the wall reads as a prison's.
    for (int s = 0; s < 4; ++s) {
        const bool ns = s < 2;
        const float c = (s % 2 ? 1.0f : -1.0f) * h;
        V3 pos = ns ? V3{0, kWallH + 0.08f, c} : V3{c, kWallH + 0.08f, 0};
        V3 size = ns ? V3{60.5f, 0.16f, 0.62f} : V3{0.62f, 0.16f, 60.5f};
        w.push_back(Obj("Coping " + std::to_string(s), pos, {}, json::array({Mesh("box", size, kConcrete, "concrete", true, 0.5f)})));
        V3 wire = ns ? V3{0, kWallH + 0.45f, c} : V3{c, kWallH + 0.45f, 0};
        V3 wsize = ns ? V3{60, 0.05f, 0.05f} : V3{0.05f, 0.05f, 60};
        w.push_back(Obj("Wire " + std::to_string(s), wire, {}, json::array({Mesh("box", wsize, kIron, "metal", true)})));
        for (int p = 0; p < 12; ++p) {
            const float t = -27.5f + 5.0f * static_cast<float>(p);
            V3 post = ns ? V3{t, kWallH + 0.3f, c} : V3{c, kWallH + 0.3f, t};
            w.push_back(Obj("Wire Post " + std::to_string(s) + "." + std::to_string(p), post, {},
                            json::array({Mesh("box", {0.05f, 0.6f, 0.05f}, kIron, "metal", true)})));
        }
    }
    return Obj("Perimeter", {}, {}, json::array(), w);
}

// The gate: two pillars, a lintel with a lamp, two barred leaves (the finish object "MainGate"
// tagged "MainGate"), the gatehouse with the keypad ("CodeLock").
json Gate() {
    json g = json::array();
    g.push_back(Solid("Pillar West", {-2.5f, 2.4f, -30}, {0.9f, 4.8f, 0.9f}, kConcrete, "concrete"));
    g.push_back(Solid("Pillar East", {2.5f, 2.4f, -30}, {0.9f, 4.8f, 0.9f}, kConcrete, "concrete"));
    g.push_back(Obj("Lintel", {0, 4.6f, -30}, {}, json::array({Mesh("box", {5.9f, 0.4f, 0.6f}, kIron, "metal", true)})));
    json leaves = json::array();
    for (int s = 0; s < 2; ++s) {
        const float sx = s ? 1.0f : -1.0f;
        json bars = json::array();
        for (int b = 0; b < 8; ++b)
            bars.push_back(Obj("Bar " + std::to_string(b), {sx * (0.12f + 0.25f * static_cast<float>(b)), 1.8f, 0}, {},
                               json::array({Mesh("cylinder", {0.05f, 3.5f, 0.05f}, kIron, "metal")})));
        bars.push_back(Obj("Rail Top", {sx * 1.0f, 3.4f, 0}, {}, json::array({Mesh("box", {2.05f, 0.12f, 0.08f}, kIron, "metal")})));
        bars.push_back(Obj("Rail Low", {sx * 1.0f, 0.4f, 0}, {}, json::array({Mesh("box", {2.05f, 0.12f, 0.08f}, kIron, "metal")})));
        bars.push_back(Obj("Sheet", {sx * 1.0f, 0.9f, 0.03f}, {}, json::array({Mesh("box", {2.0f, 1.0f, 0.03f}, {0.3f, 0.16f, 0.09f}, "metal")})));
        leaves.push_back(Obj(s ? "Leaf East" : "Leaf West", {sx * -2.02f, 0, 0}, {}, json::array(), bars));
    }
    // The chain and padlock where the leaves meet.
    leaves.push_back(Obj("Chain", {0, 1.6f, 0.08f}, {0, 0, 45}, json::array({Mesh("box", {0.5f, 0.06f, 0.06f}, {0.35f, 0.33f, 0.3f}, "metal")})));
    leaves.push_back(Obj("Padlock", {0, 1.45f, 0.12f}, {}, json::array({Mesh("box", {0.14f, 0.18f, 0.07f}, {0.45f, 0.38f, 0.2f}, "metal")})));
    json gate = Obj("MainGate", {0, 0, -30}, {}, json::array({BoxCol({4.1f, 3.6f, 0.3f}, {0, 1.8f, 0})}), leaves);
    gate["tag"] = "MainGate";
    g.push_back(gate);
    // The gatehouse west of the gate, its door barred, the keypad beside it.
    Wall(g, "Gatehouse North", {-8, 0, -26}, {-3, 0, -26}, 3.0f, 0.3f, {{2.5f, 1.0f, kDoorH}}, kPlasterDirty, "brick");
    Wall(g, "Gatehouse East", {-3, 0, -26}, {-3, 0, -29.7f}, 3.0f, 0.3f, {}, kPlasterDirty, "brick");
    Wall(g, "Gatehouse West", {-8, 0, -26}, {-8, 0, -29.7f}, 3.0f, 0.3f, {}, kPlasterDirty, "brick");
    g.push_back(Solid("Gatehouse Roof", {-5.5f, 3.1f, -27.85f}, {5.6f, 0.2f, 4.3f}, kRoof, "tiles"));
    g.push_back(Instance("houseDoor", "Gatehouse Door", {-6.0f, 0, -26}, 0));
    json code = Obj("CodeLock", {-2.5f, 1.45f, -29.52f}, {}, json::array(), json::array({Instance("keypad", "Keypad", {0, 0, 0})}));
    g.push_back(code);
    g.push_back(Lamp("Gate Lamp", {-3.2f, 0, -28}, 90, {1.0f, 0.68f, 0.38f}, 2.4f, 14));
    return Obj("Gate", {}, {}, json::array(), g);
}

json House() {
    json h = json::array();
    const float x0 = -20, x1 = -6, z0 = 6, z1 = 20;
    // Outer walls: front door (south, x = -13), back door (north, x = -13), a window each side.
    // Windows: the kitchen's and the enemy's lit from inside, small high ones in the cells.
    // Each outer wall has a plaster lining inside, sheltered from the sun and the sky's haze, so the
    // rooms read as dark rooms; the brick outside keeps the dusk light. The lining has no collider:
    // the wall's own keeps bodies and paths where they were.
    const struct {
        const char* name;
        V3 a, b, in;
        std::vector<Gap> gaps;
    } outer[] = {
        {"Front Wall", {x0, 0, z0}, {x1, 0, z0}, {0, 0, 0.165f}, {{3, 1.0f, 2.2f, 1.0f}, {7, 1.1f, kDoorH}, {11, 1.2f, 2.1f, 1.0f}}},
        {"Back Wall", {x0, 0, z1}, {x1, 0, z1}, {0, 0, -0.165f}, {{7, 1.1f, kDoorH}, {11.5f, 1.2f, 2.1f, 1.0f}}},
        {"West Wall", {x0, 0, z0}, {x0, 0, z1}, {0.165f, 0, 0}, {{2.5f, 0.6f, 2.4f, 1.9f}, {7.5f, 0.6f, 2.4f, 1.9f}}},
        {"East Wall", {x1, 0, z0}, {x1, 0, z1}, {-0.165f, 0, 0}, {{9.5f, 1.2f, 2.1f, 1.0f}}},
    };
    for (const auto& w : outer) {
        Wall(h, w.name, w.a, w.b, kStorey, 0.3f, w.gaps, kPlaster, "brick");
        json lining = json::array();
        Wall(lining, std::string(w.name) + " Lining", {w.a.x + w.in.x, 0, w.a.z + w.in.z}, {w.b.x + w.in.x, 0, w.b.z + w.in.z}, kStorey,
             0.03f, w.gaps, kPlasterDirty, "concrete");
        for (json& piece : lining) {
            json kept = json::array();
            for (const json& c : piece["components"])
                if (c.value("type", "") != "BoxCollider") kept.push_back(c);
            piece["components"] = kept;
            Shelter(piece);
            h.push_back(piece);
        }
    }
    json windows = json::array();
    windows.push_back(Window("Cells Front Window", {-17, 1.6f, z0}, true, 1.0f, 1.2f, false));
    windows.push_back(Window("Kitchen Window", {-9, 1.55f, z0}, true, 1.2f, 1.1f, true));
    windows.push_back(Window("Enemy Room Back Window", {-8.5f, 1.55f, z1}, true, 1.2f, 1.1f, true));
    windows.push_back(Window("Enemy Room East Window", {x1, 1.55f, 15.5f}, false, 1.2f, 1.1f, true));
    windows.push_back(Window("Cell 1 Window", {x0, 2.15f, 8.5f}, false, 0.6f, 0.5f, false));
    windows.push_back(Window("Cell 2 Window", {x0, 2.15f, 13.5f}, false, 0.6f, 0.5f, false));
    h.push_back(Obj("Windows", {}, {}, json::array(), windows));
    // Corridor walls with the cell doors, the storage door, the kitchen door and the enemy's door.
    const size_t interiorFrom = h.size();
    Wall(h, "Corridor West", {-14, 0, z0}, {-14, 0, z1}, kStorey, 0.2f, {{2.5f, 1.1f, kDoorH}, {7.5f, 1.1f, kDoorH}, {12, 1.1f, kDoorH}},
         kPlasterDirty, "concrete");
    Wall(h, "Corridor East", {-12, 0, z0}, {-12, 0, z1}, kStorey, 0.2f, {{2.5f, 1.1f, kDoorH}, {9, 1.1f, kDoorH}}, kPlasterDirty, "concrete");
    // Partitions: between the cells, cell 2 and storage, kitchen and the enemy's room.
    // The cells share a barred opening: waking, the player looks through it into the other cell.
    Wall(h, "Cell Partition", {x0, 0, 11}, {-14, 0, 11}, kStorey, 0.2f, {{2.5f, 1.3f, 2.2f, 0.8f}}, kPlasterDirty, "concrete");
    h.push_back(Grille("Cell Grille", {-17.5f, 1.5f, 11}, true, 1.3f, 1.4f, 6));
    Wall(h, "Storage Partition", {x0, 0, 16}, {-14, 0, 16}, kStorey, 0.2f, {}, kPlasterDirty, "concrete");
    Wall(h, "Kitchen Partition", {-12, 0, 11}, {x1, 0, 11}, kStorey, 0.2f, {}, kPlaster, "brick");
    // Floors: boards everywhere but the kitchen's tiles; items land on anything tagged "Floor".
    auto floor = [&](const std::string& name, V3 c, V3 s, Rgb col, const char* tex) {
        json f = Solid(name, c, s, col, tex, 0, 0.7f);
        f["tag"] = "Floor";
        h.push_back(f);
    };
    floor("Floor Cells", {-17, 0.05f, 13}, {6, 0.1f, 14}, {0.32f, 0.3f, 0.27f}, "concrete");
    floor("Floor Corridor", {-13, 0.05f, 13}, {2, 0.1f, 14}, kBoards, "planks");
    floor("Floor Kitchen", {-9, 0.05f, 8.5f}, {6, 0.1f, 5}, kTiles, "tiles");
    floor("Floor Enemy Room", {-9, 0.05f, 15.5f}, {6, 0.1f, 9}, kBoards, "planks");
    // The ceiling lies inside the outer walls, below their tops: sheltered, any edge of it seen from the
    // yard would show as a black line under the eaves.
    h.push_back(Obj("Ceiling", {-13, kStorey - 0.1f, 13}, {},
                    json::array({Mesh("box", {13.8f, 0.2f, 13.8f}, {0.3f, 0.27f, 0.23f}, "planks", true, 0.5f), BoxCol({13.8f, 0.2f, 13.8f})})));
    for (size_t i = interiorFrom; i < h.size(); ++i) Shelter(h[i]);
    // A pitched roof over it: two wedges meeting at the ridge, eaves past the walls.
    h.push_back(Obj("Roof South", {-13, kStorey + 0.2f + 0.9f, 9.4f}, {},
                    json::array({Mesh("wedge", {15.2f, 1.8f, 7.6f}, kRoof, "tiles", true, 0.5f)})));
    // Wedges rise towards +Z: the north half is turned to rise towards the ridge.
    h.push_back(Obj("Roof North", {-13, kStorey + 0.2f + 0.9f, 16.6f}, {0, 180, 0},
                    json::array({Mesh("wedge", {15.2f, 1.8f, 7.6f}, kRoof, "tiles", true, 0.5f)})));
    // A porch of boards in front of the door, with two posts and a lamp.
    // Flush with the house floor: a step up under the door's lintel would catch the player's capsule.
    floor("Porch", {-13, 0.05f, 4.9f}, {4, 0.1f, 2.2f}, kBoards, "planks");
    h.push_back(Solid("Porch Post West", {-14.8f, 1.3f, 4.0f}, {0.15f, 2.6f, 0.15f}, kBoards, "planks"));
    h.push_back(Solid("Porch Post East", {-11.2f, 1.3f, 4.0f}, {0.15f, 2.6f, 0.15f}, kBoards, "planks"));
    h.push_back(Obj("Porch Roof", {-13, 2.65f, 4.9f}, {-8, 0, 0}, json::array({Mesh("box", {4.2f, 0.1f, 2.4f}, kRoof, "tiles", true, 0.5f)})));
    h.push_back(Bulb("Porch Bulb", {-13, 2.35f, 5.0f}, {1.0f, 0.68f, 0.4f}, 1.4f, 9, 0.5f));

    // Doors: the two cell doors and the enemy's door are the ones a capture closes.
    json doors = json::array();
    auto door = [&](const char* prefab, const std::string& name, V3 hinge, float yaw) {
        doors.push_back(Instance(prefab, name, hinge, yaw));
    };
    door("houseDoor", "FrontDoor", {-13.55f, 0.1f, z0}, 0);
    door("houseDoor", "BackDoor", {-13.55f, 0.1f, z1}, 0);
    door("cellDoor", "CellDoor01", {-14, 0.1f, 9.05f}, 90);    // opens into the corridor side, cell 1
    door("cellDoor", "CellDoor02", {-14, 0.1f, 14.05f}, 90);   // cell 2
    // Hinged on the south jamb: swinging in from the north one, the leaf would sweep whoever opens
    // it from the room into the corner behind it.
    door("houseDoor", "StorageDoor", {-14, 0.1f, 17.45f}, -90);
    door("houseDoor", "KitchenDoor", {-12, 0.1f, 9.05f}, 90);
    door("houseDoor", "EnemyDoor", {-12, 0.1f, 15.55f}, 90);
    // The doors inside the house are sheltered; the front and back doors face the yard as much as the rooms.
    for (json& d : doors)
        if (d["name"] != "FrontDoor" && d["name"] != "BackDoor") Shelter(d);
    h.push_back(Obj("Doors", {}, {}, json::array(), doors));

    // Rooms: cells with a bed and a bucket-corner, the storage, the kitchen, the enemy's room.
    json rooms = json::array();
    // Days scratched into the plaster beside the grille, groups of five: someone counted here before.
    json tally = json::array();
    const Rgb scratch{0.6f, 0.56f, 0.5f};
    for (int g = 0; g < 3; ++g)
        for (int m = 0; m < (g < 2 ? 5 : 3); ++m) {
            const float gx = -19.65f + 0.36f * static_cast<float>(g);
            const bool cross = m == 4;
            tally.push_back(Obj("Mark " + std::to_string(g * 5 + m), {cross ? gx + 0.1f : gx + 0.05f * static_cast<float>(m), cross ? 1.32f : 1.3f, 10.895f},
                                {0, 0, cross ? 62.0f : 4.0f * static_cast<float>(m % 2) - 2},
                                json::array({NoShadow(Mesh("box", {0.014f, cross ? 0.3f : 0.22f, 0.006f}, scratch, nullptr, true))})));
        }
    rooms.push_back(Obj("Cell 1", {}, {}, json::array(),
                        json::array({Instance("bed", "Bed", {-19.2f, 0.1f, 8.5f}),
                                     Obj("Chains", {-19.9f, 1.6f, 7.2f}, {}, json::array({Mesh("box", {0.04f, 0.8f, 0.04f}, kIron, "metal", true)})),
                                     Obj("Shackle", {-19.88f, 1.18f, 7.2f}, {0, 0, 90}, json::array({Mesh("cylinder", {0.14f, 0.04f, 0.14f}, kIron, "metal", true)})),
                                     Obj("Stain", {-16.5f, 0.105f, 7.5f}, {}, json::array({Mesh("plane", {1.2f, 0, 0.8f}, {0.16f, 0.04f, 0.03f}, nullptr, true)})),
                                     Obj("Tally", {}, {}, json::array(), tally),
                                     // A tin plate and cup left by the door.
                                     Obj("Plate", {-14.5f, 0.11f, 9.45f}, {}, json::array({NoShadow(Mesh("cylinder", {0.24f, 0.015f, 0.24f}, {0.45f, 0.44f, 0.4f}, "metal", true))})),
                                     Obj("Cup", {-14.42f, 0.15f, 9.74f}, {}, json::array({NoShadow(Mesh("cylinder", {0.08f, 0.1f, 0.08f}, {0.45f, 0.44f, 0.4f}, "metal", true))})),
                                     Bulb("Cell 1 Bulb", {-17, 2.6f, 8.5f}, {0.9f, 0.55f, 0.35f}, 2.0f, 6.5f, 1.5f)})));
    rooms.push_back(Obj("Cell 2", {}, {}, json::array(),
                        json::array({Instance("bed", "Bed", {-19.2f, 0.1f, 13.5f}),
                                     Obj("Chains", {-17.5f, 1.7f, 15.88f}, {}, json::array({Mesh("box", {0.04f, 0.9f, 0.04f}, kIron, "metal", true)})),
                                     Obj("Shackle", {-17.5f, 1.22f, 15.86f}, {90, 0, 0}, json::array({Mesh("cylinder", {0.14f, 0.04f, 0.14f}, kIron, "metal", true)})),
                                     // Dragged: a smear from the bed to the door.
                                     Obj("Smear", {-16.6f, 0.104f, 13.2f}, {0, -28, 0}, json::array({Mesh("plane", {0.5f, 0, 3.2f}, {0.14f, 0.035f, 0.03f}, nullptr, true)})),
                                     Instance("crate", "Crate", {-15.2f, 0.1f, 15.2f}, 10)})));
    rooms.push_back(Obj("Storage", {}, {}, json::array(),
                        json::array({Instance("crate", "Crate 1", {-19.3f, 0.1f, 19.2f}), Instance("crate", "Crate 2", {-18.4f, 0.1f, 19.3f}, 15),
                                     Instance("barrel", "Barrel", {-19.3f, 0.1f, 16.8f}),
                                     Instance("wardrobe", "Wardrobe Storage", {-16.2f, 0.1f, 19.55f}, 180),
                                     Bulb("Storage Bulb", {-17, 2.6f, 18}, {0.9f, 0.6f, 0.4f}, 0.9f, 5.5f)})));
    rooms.push_back(Obj("Kitchen", {}, {}, json::array(),
                        json::array({Solid("Counter", {-6.5f, 0.55f, 8.5f}, {0.7f, 0.9f, 3.5f}, {0.35f, 0.3f, 0.25f}, "planks"),
                                     Table("Table", {-9.5f, 0.8f, 8.2f}, {1.4f, 0.08f, 0.9f}, kBoards),
                                     Instance("drawers", "Kitchen Drawers", {-9.5f, 0.1f, 10.6f}, 180),
                                     Bulb("Kitchen Bulb", {-9.2f, 2.5f, 8.5f}, {1.0f, 0.75f, 0.5f}, 1.8f, 7)})));
    rooms.push_back(Obj("Enemy Room", {}, {}, json::array(),
                        json::array({Instance("bed", "Bed", {-7.0f, 0.1f, 17.8f}), Instance("drawers", "Bedside Drawers", {-7.0f, 0.1f, 19.5f}, 180),
                                     Instance("wardrobe", "Wardrobe Enemy Room", {-10.5f, 0.1f, 19.55f}, 180),
                                     Table("Desk", {-6.6f, 0.75f, 13.0f}, {0.8f, 0.08f, 1.6f}, kBoards),
                                     Bulb("Enemy Room Bulb", {-9, 2.6f, 15.5f}, {1.0f, 0.5f, 0.35f}, 1.6f, 7)})));
    rooms.push_back(Obj("Corridor", {}, {}, json::array(),
                        json::array({Bulb("Corridor Bulb 1", {-13, 2.6f, 9}, {1.0f, 0.65f, 0.4f}, 1.4f, 6.5f, 1.0f),
                                     Bulb("Corridor Bulb 2", {-13, 2.6f, 16}, {1.0f, 0.65f, 0.4f}, 1.2f, 6.5f, 0.6f)})));
    for (json& r : rooms) Shelter(r);
    h.push_back(Obj("Rooms", {}, {}, json::array(), rooms));
    // The electric box on the outside of the east wall, by the kitchen.
    h.push_back(Instance("electricBox", "ElectricBox", {-5.8f, 1.4f, 9.5f}, 90));
    // The east wall faces away from the low sun: a bare bulb over the box and the tap shows both.
    h.push_back(Bulb("East Wall Bulb", {-5.55f, 2.35f, 8.3f}, {1.0f, 0.72f, 0.45f}, 1.8f, 6));
    return Obj("House", {}, {}, json::array(), h);
}

json Well() {
    // The ray hits the well's own collider, so the tag the job reads sits with it.
    json w = Instance("well", "Well", {10, 0, 8});
    w["tag"] = "Well";
    w["components"] = json::array({CapsuleCol(0.8f, 0.9f, {0, 0.45f, 0})});
    // The three water heights the well rises through, inside the ring.
    w["children"] = json::array({Point("levelOne", {0, 0.5f, 0}), Point("levelTwo", {0, 0.65f, 0}), Point("levelThree", {0, 0.82f, 0})});
    return Obj("Well Yard", {}, {},
               json::array(),
               json::array({w, Lamp("Well Lamp", {12.2f, 0, 9.5f}, -120, {1.0f, 0.72f, 0.45f}, 1.3f, 11),
                            Instance("barrel", "Rain Barrel", {8.4f, 0, 9.3f}), Instance("crate", "Crate", {11.4f, 0, 6.4f}, 30)}));
}

json Helipad() {
    json p = json::array();
    p.push_back(Obj("Pad", {14, 0.06f, -14}, {}, json::array({Mesh("box", {12, 0.12f, 12}, kConcrete, "concrete", true, 0.4f), BoxCol({12, 0.12f, 12})})));
    p.back()["tag"] = "Floor";
    // The painted H and ring.
    const Rgb paint{0.62f, 0.58f, 0.42f};
    p.push_back(Obj("H West", {12.8f, 0.125f, -14}, {}, json::array({Mesh("box", {0.5f, 0.01f, 4}, paint, nullptr, true)})));
    p.push_back(Obj("H East", {15.2f, 0.125f, -14}, {}, json::array({Mesh("box", {0.5f, 0.01f, 4}, paint, nullptr, true)})));
    p.push_back(Obj("H Bar", {14, 0.125f, -14}, {}, json::array({Mesh("box", {2.0f, 0.01f, 0.5f}, paint, nullptr, true)})));
    for (int i = 0; i < 4; ++i) {
        const float sx = (i & 1) ? 1.0f : -1.0f, sz = (i & 2) ? 1.0f : -1.0f;
        p.push_back(Obj("Pad Light " + std::to_string(i), {14 + sx * 5.6f, 0.18f, -14 + sz * 5.6f}, {},
                        json::array({Glow(NoShadow(Mesh("sphere", {0.18f, 0.12f, 0.18f}, {0.9f, 0.3f, 0.1f})), {0.8f, 0.25f, 0.05f})})));
    }
    // Its capsule (round the cabin, so the ray meets it first) stays off until the door is opened
    // with the key; then the helicopter is the escape point. The fuel tank is a lock of its own.
    json heli = Instance("helicopter", "Helicop", {14.5f, 0.12f, -14.5f}, -35);
    heli["tag"] = "HeliFinish";
    heli["components"] = json::array({{{"type", "CapsuleCollider"}, {"enabled", false}, {"radius", 1.25}, {"height", 4.2},
                                       {"direction", 2}, {"center", json::array({0, 1.35, 0.3})}}});
    heli["children"] = json::array({Tagged(Obj("FuelTank"), "Tank")});
    p.push_back(heli);
    p.push_back(Instance("barrel", "Fuel Drum", {19.0f, 0.12f, -10.0f}));
    p.push_back(Instance("barrel", "Fuel Drum 2", {19.7f, 0.12f, -10.6f}));
    // A cold floodlight close by the cabin: the helicopter is the one thing on the pad that must read.
    p.push_back(Lamp("Pad Lamp", {19.6f, 0, -16.2f}, -70, {0.85f, 0.88f, 1.0f}, 2.6f, 14));
    return Obj("Helipad", {}, {}, json::array(), p);
}

// Behind the house: the grave, its stone lock that the power slides away, and the power button.
json Graveyard() {
    json g = json::array();
    json grave = Instance("grave", "Grave", {-13, 0, 25.5f}, 0);
    g.push_back(grave);
    g.push_back(Solid("GraveStone", {-13, 0.3f, 25.6f}, {1.1f, 0.25f, 2.0f}, {0.36f, 0.36f, 0.35f}, "concrete"));
    g.push_back(Point("GraveUnlockPos", {-11.5f, 0.3f, 25.6f}));
    json button = Instance("powerButton", "PowerButton", {-8.5f, 0, 24.5f}, 200);
    button["tag"] = "PowerButton";
    // The round button is what the ray hits: it carries the tag too.
    button["children"] = json::array({Tagged(Obj("Button"), "PowerButton")});
    g.push_back(button);
    // A dead tree and a broken fence to frame it.
    g.push_back(Obj("Dead Tree", {-17, 0, 26}, {},
                    json::array(),
                    json::array({Obj("Trunk", {0, 1.8f, 0}, {0, 0, 6}, json::array({Mesh("cylinder", {0.35f, 3.6f, 0.35f}, {0.2f, 0.15f, 0.11f}, "planks", true), CapsuleCol(0.18f, 3.6f)})),
                                 Obj("Branch 1", {0.6f, 3.0f, 0}, {0, 0, -55}, json::array({Mesh("cylinder", {0.14f, 1.8f, 0.14f}, {0.2f, 0.15f, 0.11f}, "planks", true)})),
                                 Obj("Branch 2", {-0.4f, 2.6f, 0.3f}, {30, 0, 50}, json::array({Mesh("cylinder", {0.1f, 1.4f, 0.1f}, {0.2f, 0.15f, 0.11f}, "planks", true)})),
                                 Obj("Noose", {1.3f, 2.7f, 0}, {}, json::array({Mesh("cylinder", {0.02f, 0.9f, 0.02f}, {0.4f, 0.33f, 0.2f}, nullptr, true)}))})));
    for (int i = 0; i < 6; ++i)
        g.push_back(Solid("Fence " + std::to_string(i), {-17.5f + 1.5f * static_cast<float>(i), 0.5f, 28.2f}, {0.1f, 1.0f + 0.15f * static_cast<float>(i % 3), 0.1f},
                          {0.3f, 0.22f, 0.14f}, "planks", static_cast<float>(i * 7 % 11)));
    g.push_back(Bulb("Grave Light", {-10.5f, 2.6f, 20.4f}, {0.75f, 0.8f, 1.0f}, 0.9f, 9));
    return Obj("Graveyard", {}, {}, json::array(), g);
}

// The north-east corner, fenced off with a ruined shed: the scorpion's ground. The sewer's
// manhole lies inside it.
json ScorpionCorner() {
    json a = json::array();
    // A broken fence of planks on two sides; a gap at (14, 22) and a crawl hole at (22, 14).
    for (int i = 0; i < 16; ++i) {
        const float z = 14.5f + static_cast<float>(i);
        if (std::fabs(z - 22) < 1.2f) continue;
        a.push_back(Solid("Fence West " + std::to_string(i), {14, 0.8f, z}, {0.12f, 1.6f, 1.0f}, {0.33f, 0.24f, 0.15f}, "planks", static_cast<float>(i % 3) - 1));
    }
    for (int i = 0; i < 16; ++i) {
        const float x = 14.5f + static_cast<float>(i);
        if (std::fabs(x - 22) < 0.6f) {
            // The crawl hole: a board missing at the bottom, the top one still across.
            a.push_back(Solid("Fence South Top", {x, 1.2f, 14}, {1.0f, 0.8f, 0.12f}, {0.33f, 0.24f, 0.15f}, "planks"));
            continue;
        }
        a.push_back(Solid("Fence South " + std::to_string(i), {x, 0.8f, 14}, {1.0f, 1.6f, 0.12f}, {0.33f, 0.24f, 0.15f}, "planks", static_cast<float>(i % 3) - 1));
    }
    a.push_back(Volume("Hole Fence", "Hole", {22, 0.4f, 14}, {1.0f, 0.8f, 0.8f}));
    // Rubble, a collapsed shed, dry ground.
    a.push_back(Obj("Dry Ground", {22, 0.011f, 22}, {}, json::array({Mesh("plane", {16, 0, 16}, {0.3f, 0.25f, 0.19f}, "dirt", true, 0.5f)})));
    a.push_back(Solid("Shed Wall", {27.5f, 1.0f, 18}, {0.2f, 2.0f, 4}, {0.33f, 0.24f, 0.15f}, "planks"));
    a.push_back(Obj("Shed Roof", {26.6f, 1.2f, 18}, {0, 0, 35}, json::array({Mesh("box", {2.4f, 0.08f, 4.2f}, {0.3f, 0.3f, 0.3f}, "metal", true), BoxCol({2.4f, 0.08f, 4.2f})})));
    const V3 rocks[] = {{18, 0.25f, 26}, {24, 0.3f, 17}, {17, 0.2f, 18}, {27, 0.35f, 27.5f}, {20.5f, 0.2f, 21}};
    for (int i = 0; i < 5; ++i)
        a.push_back(Obj("Rock " + std::to_string(i), rocks[i], {0, 30.0f * static_cast<float>(i), 0},
                        json::array({Mesh("sphere", {0.9f, 0.55f, 0.7f}, {0.33f, 0.31f, 0.28f}, "concrete", true), BoxCol({0.8f, 0.5f, 0.6f})})));
    // The sewer entrance: a concrete collar with an iron grate; "Sewer" is the finish object.
    a.push_back(Solid("Manhole Collar", {25, 0.15f, 25}, {1.8f, 0.3f, 1.8f}, kConcrete, "concrete"));
    json sewer = Obj("Sewer", {25, 0.32f, 25}, {},
                     json::array({Mesh("box", {1.2f, 0.05f, 1.2f}, {0.15f, 0.15f, 0.14f}, "metal"), BoxCol({1.2f, 0.1f, 1.2f})}));
    sewer["tag"] = "SewerFinish";
    sewer["children"] = json::array({Obj("Grate", {0, 0.04f, 0}, {}, json::array({Mesh("box", {1.1f, 0.03f, 0.08f}, kIron, "metal")})),
                                     Obj("Grate 2", {0, 0.04f, 0}, {0, 90, 0}, json::array({Mesh("box", {1.1f, 0.03f, 0.08f}, kIron, "metal")}))});
    a.push_back(sewer);
    // The scorpion, its start and patrol points, the volume in which it sees the player: one group,
    // which the difficulties without the scorpion switch off, leaving the corner and its sewer.
    json hz = json::array();
    json sc = Instance("scorpion", "scorpion", {21, 0, 24}, 200);
    sc["components"] = json::array({{{"type", "Animator"}, {"controller", "scorpion"}}});
    hz.push_back(sc);
    hz.push_back(Point("ScorpionPoint", {21, 0, 24}, 200));
    json pts = json::array();
    const V3 patrol[] = {{17, 0, 17}, {24.8f, 0, 15.3f}, {27, 0, 23}, {22, 0, 28}, {16.5f, 0, 26.5f}, {21, 0, 20}};
    for (int i = 0; i < 6; ++i) pts.push_back(Point("Point " + std::to_string(i), patrol[i]));
    hz.push_back(Obj("ScorpionPatrol", {}, {}, json::array(), pts));
    hz.push_back(Volume("ScorpionSight", "ScorpionSight", {22, 1, 22}, {15.6f, 2, 15.6f}));
    a.push_back(Obj("Scorpion", {}, {}, json::array(), hz));
    a.push_back(Obj("Corner Glow", {24.5f, 1.2f, 25}, {}, json::array({PointLight({0.55f, 0.7f, 0.45f}, 0.8f, 6)})));
    return Obj("scorpionArea", {}, {}, json::array(), a);
}

// Crates and rubble that break the yard up into cover, and a low crawl under a cart.
json YardProps() {
    json p = json::array();
    const struct {
        V3 pos;
        float yaw;
        const char* prefab;
    } props[] = {{{-3, 0, -20}, 10, "crate"}, {{-2.2f, 0, -19.4f}, 40, "crate"}, {{4, 0, -22}, 0, "barrel"},
                 {{-24, 0, -6}, 15, "crate"},  {{-23.2f, 0, -5.2f}, 5, "barrel"}, {{-26, 0, 4}, 30, "crate"},
                 {{2, 0, 16}, 20, "crate"},    {{2.8f, 0, 16.9f}, 60, "crate"},  {{-1, 0, 22}, 0, "barrel"},
                 {{25, 0, -3}, 0, "crate"},    {{25.5f, 0, -2.1f}, 25, "crate"}, {{6, 0, -5}, 45, "barrel"}};
    int i = 0;
    for (const auto& pr : props) p.push_back(Instance(pr.prefab, std::string("Prop ") + std::to_string(i++), pr.pos, pr.yaw));
    // A wrecked cart west of the house: the player can crawl under it (a hole), the enemy cannot.
    p.push_back(Obj("Cart", {-24, 0, 12}, {0, 10, 0},
                    json::array(),
                    json::array({Obj("Bed", {0, 0.95f, 0}, {}, json::array({Mesh("box", {2.2f, 0.15f, 3.2f}, {0.3f, 0.22f, 0.14f}, "planks", true), BoxCol({2.2f, 0.15f, 3.2f})})),
                                 Obj("Side L", {-1.05f, 1.3f, 0}, {}, json::array({Mesh("box", {0.1f, 0.6f, 3.2f}, {0.3f, 0.22f, 0.14f}, "planks", true), BoxCol({0.1f, 0.6f, 3.2f})})),
                                 Obj("Side R", {1.05f, 1.3f, 0}, {}, json::array({Mesh("box", {0.1f, 0.6f, 3.2f}, {0.3f, 0.22f, 0.14f}, "planks", true), BoxCol({0.1f, 0.6f, 3.2f})})),
                                 Obj("Wheel", {-1.15f, 0.45f, 1.0f}, {0, 0, 90}, json::array({Mesh("cylinder", {0.9f, 0.1f, 0.9f}, {0.2f, 0.15f, 0.1f}, "planks", true)})),
                                 Obj("Wheel 2", {1.15f, 0.45f, -1.0f}, {0, 0, 80}, json::array({Mesh("cylinder", {0.9f, 0.1f, 0.9f}, {0.2f, 0.15f, 0.1f}, "planks", true)})),
                                 Obj("Block", {0, 0.45f, 1.5f}, {}, json::array({Mesh("box", {2.2f, 0.9f, 0.3f}, {0.35f, 0.33f, 0.3f}, "concrete", true), BoxCol({2.2f, 0.9f, 0.3f})})),
                                 Volume("Hole Cart", "Hole", {0, 0.45f, -0.2f}, {2.0f, 0.8f, 2.6f})})));
    // The tool shed by the west wall: the third hiding place is in it.
    json shed = json::array();
    Wall(shed, "Shed North", {-29.7f, 0, 0}, {-25, 0, 0}, 2.6f, 0.15f, {}, {0.36f, 0.26f, 0.16f}, "planks");
    Wall(shed, "Shed South", {-29.7f, 0, -5}, {-25, 0, -5}, 2.6f, 0.15f, {}, {0.36f, 0.26f, 0.16f}, "planks");
    Wall(shed, "Shed East", {-25, 0, -5}, {-25, 0, 0}, 2.6f, 0.15f, {{2.5f, 1.2f, 2.1f}}, {0.36f, 0.26f, 0.16f}, "planks");
    shed.push_back(Obj("Shed Roof", {-27.3f, 2.7f, -2.5f}, {0, 0, 8}, json::array({Mesh("box", {5.2f, 0.1f, 5.4f}, {0.28f, 0.28f, 0.28f}, "metal", true), BoxCol({5.2f, 0.1f, 5.4f})})));
    shed.push_back(Instance("wardrobe", "Wardrobe Shed", {-29.2f, 0, -2.5f}, 90));
    shed.push_back(Bulb("Shed Bulb", {-27.3f, 2.3f, -2.5f}, {0.9f, 0.6f, 0.4f}, 0.5f, 4.5f));
    p.push_back(Obj("Tool Shed", {}, {}, json::array(), shed));
    // Floodlights on the wall corners: the yard is never fully dark.
    p.push_back(Lamp("Yard Lamp West", {-26, 0, -22}, 45, {1.0f, 0.7f, 0.45f}, 1.4f, 14));
    p.push_back(Lamp("Yard Lamp East", {26, 0, 4}, -90, {1.0f, 0.7f, 0.45f}, 1.2f, 13));
    p.push_back(Lamp("Yard Lamp North", {-1, 0, 26}, 180, {1.0f, 0.7f, 0.45f}, 1.2f, 13));
    return Obj("Yard Props", {}, {}, json::array(), p);
}

// Floor-material volumes: entering one selects its footstep set, so they must tile the ground
// without overlapping (leaving a volume for one it overlapped would not switch the set back).
// The named areas are laid first; the rest of the yard is cut into dirt strips around them.
json FloorVolumes() {
    struct Area {
        const char* name;
        const char* tag;
        float x0, z0, x1, z1;
    };
    const Area areas[] = {
        {"Kitchen Tiles", "TileFloor", -12, 6, -6, 11},       {"Cells Boards", "WoodFloor", -20, 6, -14, 20},
        {"Corridor Boards", "WoodFloor", -14, 6, -12, 20},    {"Enemy Room Boards", "WoodFloor", -12, 11, -6, 20},
        {"Porch Boards", "WoodFloor", -15, 3.8f, -11, 6},     {"Helipad Concrete", "TileFloor", 8, -20, 20, -8},
        {"Gate Concrete", "TileFloor", -4, -30, 4, -24.5f},
    };
    json v = json::array();
    std::vector<float> xs = {-30, 30}, zs = {-30, 30};
    for (const Area& a : areas) {
        v.push_back(Volume(a.name, a.tag, {(a.x0 + a.x1) * 0.5f, 1, (a.z0 + a.z1) * 0.5f}, {a.x1 - a.x0, 2, a.z1 - a.z0}));
        xs.insert(xs.end(), {a.x0, a.x1});
        zs.insert(zs.end(), {a.z0, a.z1});
    }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    auto covered = [&](float x, float z) {
        for (const Area& a : areas)
            if (x > a.x0 && x < a.x1 && z > a.z0 && z < a.z1) return true;
        return false;
    };
    int n = 0;
    for (size_t j = 0; j + 1 < zs.size(); ++j) {
        const float z0 = zs[j], z1 = zs[j + 1];
        size_t i = 0;
        while (i + 1 < xs.size()) {
            if (covered((xs[i] + xs[i + 1]) * 0.5f, (z0 + z1) * 0.5f)) {
                ++i;
                continue;
            }
            size_t k = i;
            while (k + 1 < xs.size() && !covered((xs[k] + xs[k + 1]) * 0.5f, (z0 + z1) * 0.5f)) ++k;
            const float x0 = xs[i], x1 = xs[k];
            v.push_back(Volume("Yard Dirt " + std::to_string(n++), "DirtFloor", {(x0 + x1) * 0.5f, 1, (z0 + z1) * 0.5f},
                               {x1 - x0, 2, z1 - z0}));
            i = k;
        }
    }
    return Obj("FloorVolumes", {}, {}, json::array(), v);
}

// Outside, loose boards where a way out keeps the player busy (the keypad, the grave, the well):
// the creak brings him at a run, so how fast he runs is felt there.
const V3 kLooseBoards[] = {{-2.3f, 0, -27.6f}, {-11.3f, 0, 24.0f}, {9.0f, 0, 10.5f}};

json CrackingPoints() {
    json c = json::array();
    // Not on the first steps out of the cells, which would call him before the day has begun: in the
    // far end of the corridor, the storage room and his own room, where a player goes later.
    std::vector<V3> at = {{-17, 0.5f, 18.2f}, {-13, 0.5f, 17.5f}, {-8.2f, 0.5f, 17.2f}, {-9, 0.5f, 14.5f}};
    for (const V3& b : kLooseBoards) at.push_back({b.x, 0.5f, b.z});
    for (size_t i = 0; i < at.size(); ++i)
        c.push_back(Volume("CrackingPoint " + std::to_string(i), "CrackingPoint", at[i], {1.2f, 1, 1.0f}));
    return Obj("CrackingPoints", {}, {}, json::array(), c);
}

// The boards themselves, in the fence's look (one batch with it) and without a collider: nothing
// to trip on, only to hear. They stay on the difficulties without cracking floors, silent there.
json LooseBoards() {
    json b = json::array();
    int n = 0;
    for (const V3& at : kLooseBoards)
        for (int k = 0; k < 3; ++k)
            b.push_back(Obj("Loose Board " + std::to_string(n++), {at.x, 0.02f, at.z - 0.3f + 0.3f * static_cast<float>(k)},
                            {0, static_cast<float>(k * 5 - 4), 0},
                            json::array({Mesh("box", {1.1f, 0.04f, 0.24f}, {0.33f, 0.24f, 0.15f}, "planks", true, 0.5f)})));
    return Obj("Loose Boards", {}, {}, json::array(), b);
}

json Points() {
    json p = json::array();
    p.push_back(Point("PlayerPoint", {-17.5f, 1.0f, 8.5f}, 90));  // on the floor of cell 1
    // He starts each day across the yard, so the player wakes with a head start: about half a
    // minute before he can walk or run back to the cells.
    p.push_back(Point("EnemyStartPoint", {24, 0.1f, -24}, 315));
    p.push_back(Point("EnemyPoint", {24, 0.1f, -22}, 315));       // where he comes back after a shot
    json patrol = json::array();
    // His rounds keep to where the ways out are worked at (the gate, the helipad, the well, the
    // back of the house), so a player who lingers there meets him; the bare corners are left out.
    const V3 route[] = {{-13, 0.1f, 8},  {-13, 0.1f, 18}, {-9, 0.1f, 14}, {-13, 0, 2},   {0, 0, -22}, {6, 0, -14},
                        {2, 0, -4},      {-10, 0, 24},    {6, 0, 20},     {10, 0, 4},    {14, 0, -6},  {-4, 0, -6}};
    for (int i = 0; i < 12; ++i) patrol.push_back(Point("Point " + std::to_string(i), route[i]));
    p.push_back(Obj("EnemyPatrol", {}, {}, json::array(), patrol));
    return Obj("Points", {}, {}, json::array(), p);
}

// Candidate spots for the items, one group per list of the item layouts, each at least as long
// as the layouts index it. The drawer spots are the drawers' own "Inside" points.
json ItemSpots() {
    struct List {
        const char* name;
        std::vector<V3> at;
    };
    // Each spot is an item's root, 5 cm above the surface it rests on (the items' colliders reach
    // that far below their roots).
    const List lists[] = {
        {"Petrol_Pos", {{-27.5f, 0.05f, -4.0f}, {18.4f, 0.17f, -10.8f}}},
        {"Bucket_Pos", {{-7.2f, 0.15f, 10.2f}, {11.3f, 0.05f, 9.3f}}},
        {"Book_Pos", {{-6.6f, 0.84f, 13.3f}, {-19.3f, 0.95f, 19.2f}}},
        {"ScrewDriver_Pos", {{-9.7f, 0.89f, 8.0f}, {-7.2f, 0.05f, -28.8f}}},
        // Not in the scorpion's corner: a bite there costs a day whatever the guard's pace, and the
        // ladder of difficulties is his.
        {"BigOBJ_Pos", {{-28.8f, 0.05f, -0.8f}, {-24.0f, 1.075f, 12.0f}, {10.0f, 0.05f, 27.8f}}},
        {"Key_Pos", {{-16.0f, 0.15f, 12.2f}, {-13.0f, 0.15f, 19.4f}, {-6.5f, 1.05f, 7.4f}, {-19.3f, 1.05f, 16.8f},
                     {-11.4f, 0.15f, 4.3f}, {11.4f, 0.85f, 6.4f}, {-3.0f, 0.85f, -20.0f}}},
        {"Code_Pos", {{-7.0f, 0.65f, 17.4f}, {-4.0f, 0.05f, -27.2f}, {-12.6f, 0.05f, 24.3f}, {-26.0f, 0.05f, -4.4f}}},
        {"Pryer_Pos", {{9.0f, 0.17f, -19.0f}, {-19.0f, 0.05f, 21.5f}, {25.0f, 0.85f, -3.0f}, {27.0f, 0.05f, 16.5f}}},
        {"StairPiece_Pos", {{-17.5f, 0.15f, 17.2f}, {-26.0f, 0.85f, 4.0f}, {-1.0f, 0.95f, 22.0f}, {3.5f, 0.05f, -26.5f}}},
        // At the foot of the storage bookcase, where its opening shows the welder, in every layout.
        {"Welder_Pos", {{-19.0f, 0.15f, 17.8f}, {-19.0f, 0.15f, 18.2f}, {-18.7f, 0.15f, 17.9f}, {-18.7f, 0.15f, 18.3f}}},
        {"FlashLight_Pos", {{-18.2f, 0.15f, 10.2f}, {-13.4f, 0.15f, 6.8f}}},
        {"Heli_Test_Pos", {{11, 0.17f, -9.5f}, {12, 0.17f, -9.5f}, {13, 0.17f, -9.5f}, {14, 0.17f, -9.5f}}},
        {"Door_Test_Pos", {{-1, 0.05f, -25}, {0, 0.05f, -25}, {1, 0.05f, -25}, {2, 0.05f, -25}, {3, 0.05f, -25}}},
    };
    json groups = json::array();
    for (const List& l : lists) {
        json pts = json::array();
        for (size_t i = 0; i < l.at.size(); ++i) pts.push_back(Point(std::to_string(i), l.at[i]));
        groups.push_back(Obj(l.name, {}, {}, json::array(), pts));
    }
    groups.push_back(Point("Well_Pos", {10, 0.4f, 8}));
    return Obj("ItemSpots", {}, {}, json::array(), groups);
}

// ---- Dressing: what makes each room read for what it is from its doorway ----
// Small things carry no collider (paths, rays and bodies stay as the rooms leave them); the few
// big ones stand against walls, out of the lanes between the doors and the item spots. All of it is
// static, so each look is one batch.

const Rgb kGoreOld{0.3f, 0.03f, 0.025f};
const Rgb kRust{0.36f, 0.2f, 0.1f};
const Rgb kTin{0.46f, 0.45f, 0.42f};
const Rgb kBurlap{0.42f, 0.35f, 0.24f};
const Rgb kStraw{0.44f, 0.39f, 0.26f};
const Rgb kDarkIron{0.12f, 0.115f, 0.11f};
// Few looks: each is a draw of the static batches in every view that takes in the house.
const Rgb kCrockery{0.52f, 0.5f, 0.44f};
const Rgb kMeat{0.42f, 0.14f, 0.09f};
const Rgb kPickle{0.42f, 0.4f, 0.22f};

json Prop(const std::string& name, V3 at, const char* mesh, V3 size, Rgb color, const char* texture = nullptr, V3 rot = {}) {
    return Obj(name, at, rot, json::array({Mesh(mesh, size, color, texture, true, texture ? 0.5f : 0)}));
}

// A hand pressed to a wall and dragged down it: palm, four fingers, the smear below. `at` is the
// palm's centre; the wall faces `normal` (+X or -X / +Z or -Z as a unit axis).
void Handprint(json& out, const std::string& name, V3 at, V3 normal) {
    const bool onX = normal.x != 0;
    auto place = [&](float across, float up) {
        return onX ? V3{at.x + normal.x * 0.005f, at.y + up, at.z + across} : V3{at.x + across, at.y + up, at.z + normal.z * 0.005f};
    };
    const V3 flat = onX ? V3{0.006f, 0, 0} : V3{0, 0, 0.006f};
    auto sized = [&](float w, float h) { return onX ? V3{flat.x, h, w} : V3{w, h, flat.z}; };
    out.push_back(Prop(name + " Palm", place(0, 0), "sphere", sized(0.1f, 0.11f), kGoreOld));
    for (int f = 0; f < 4; ++f)
        out.push_back(Prop(name + " Finger " + std::to_string(f), place(-0.045f + 0.03f * static_cast<float>(f), 0.1f - 0.012f * static_cast<float>(std::abs(f - 1))),
                           "capsule", sized(0.022f, 0.09f), kGoreOld));
    out.push_back(Prop(name + " Drag", place(0.01f, -0.25f), "capsule", sized(0.07f, 0.42f), kGoreOld));
}

// A chain hanging from a ring in the wall: links alternately face-on and edge-on.
void Chain(json& out, const std::string& name, V3 top, int links, bool alongX) {
    out.push_back(Prop(name + " Ring", top, "cylinder", {0.1f, 0.03f, 0.1f}, kDarkIron, "metal", alongX ? V3{90, 0, 0} : V3{0, 0, 90}));
    for (int i = 0; i < links; ++i) {
        const float y = top.y - 0.07f - 0.075f * static_cast<float>(i);
        const bool face = i % 2 == 0;
        out.push_back(Prop(name + " Link " + std::to_string(i), {top.x, y, top.z}, "cylinder", {0.06f, 0.018f, 0.06f}, kDarkIron, "metal",
                           alongX ? V3{90, 0, face ? 0.0f : 90.0f} : V3{face ? 90.0f : 0.0f, 0, 90}));
    }
}

// A cell: straw on the floor, a drain, a slop bucket, chains with a cuff on the wall, the bloody
// handprint above the bed: bare, cold and used.
json CellDressing(const std::string& cell, float zMid) {
    json d = json::array();
    const float straw[][4] = {{-18.4f, -0.9f, 1.1f, 20}, {-19.0f, 1.3f, 0.8f, -35}, {-17.6f, 0.6f, 0.7f, 60}, {-16.4f, -1.4f, 0.6f, 10}};
    for (int i = 0; i < 4; ++i)
        d.push_back(Prop("Straw " + std::to_string(i), {straw[i][0], 0.103f + 0.001f * static_cast<float>(i), zMid + straw[i][1]}, "plane",
                         {straw[i][2], 0, straw[i][2] * 0.6f}, kStraw, "grass", {0, straw[i][3], 0}));
    d.push_back(Prop("Drain", {-16.9f, 0.102f, zMid + 0.2f}, "plane", {0.34f, 0, 0.34f}, {0.03f, 0.03f, 0.03f}));
    for (int i = 0; i < 3; ++i)
        d.push_back(Prop("Drain Bar " + std::to_string(i), {-17.0f + 0.1f * static_cast<float>(i), 0.106f, zMid + 0.2f}, "box", {0.03f, 0.01f, 0.34f}, kDarkIron, "metal"));
    d.push_back(Prop("Drain Stain", {-16.75f, 0.101f, zMid + 0.45f}, "plane", {0.7f, 0, 0.9f}, {0.12f, 0.04f, 0.03f}, nullptr, {0, 30, 0}));
    // The slop bucket in the corner by the door, its rim rusted through.
    const float bz = zMid - 1.95f;
    d.push_back(Prop("Slop Bucket", {-14.55f, 0.3f, bz}, "cylinder", {0.34f, 0.4f, 0.34f}, kRust, "metal"));
    d.push_back(Prop("Slop Bucket Rim", {-14.55f, 0.5f, bz}, "cylinder", {0.37f, 0.03f, 0.37f}, kDarkIron, "metal"));
    d.push_back(Prop("Slop", {-14.55f, 0.46f, bz}, "cylinder", {0.3f, 0.01f, 0.3f}, {0.1f, 0.08f, 0.04f}));
    // A cuff on the wall above the bed's foot, its chain hanging down to the floor.
    Chain(d, "Wall Chain", {-19.8f, 1.75f, zMid - 1.0f}, 12, false);
    d.push_back(Prop("Cuff", {-19.76f, 0.85f, zMid - 1.0f}, "cylinder", {0.13f, 0.05f, 0.13f}, kDarkIron, "metal", {0, 0, 90}));
    Handprint(d, "Handprint", {-19.8f, 1.3f, zMid + 0.3f}, {1, 0, 0});
    // Scratches by the door at hand height, where someone tried the lock.
    for (int i = 0; i < 5; ++i)
        d.push_back(Prop("Scratch " + std::to_string(i), {-14.11f, 1.0f + 0.04f * static_cast<float>(i), zMid - 0.75f - 0.03f * static_cast<float>(i)}, "box",
                         {0.006f, 0.25f, 0.012f}, {0.6f, 0.56f, 0.5f}, nullptr, {8.0f * static_cast<float>(i % 2) - 4, 0, 0}));
    return Obj(cell + " Dressing", {}, {}, json::array(), d);
}

// The kitchen: an iron range with its fire showing, pots on it and the pipe to the roof, pans and
// a ladle over the sink, jars on a shelf, hams on hooks, and the butcher's block with its cleaver.
json KitchenDressing() {
    json d = json::array();
    // The range against the front wall east of the window, facing the doorway across the room.
    const float sx = -7.75f;
    json stove = Obj("Range", {sx, 0.55f, 6.56f}, {},
                     json::array({Mesh("box", {0.9f, 0.9f, 0.7f}, kDarkIron, "metal", true), BoxCol({0.9f, 0.9f, 0.7f})}));
    d.push_back(stove);
    d.push_back(Prop("Range Top", {sx, 1.02f, 6.56f}, "box", {0.96f, 0.04f, 0.76f}, kDarkIron, "metal"));
    // The firebox door left ajar: the coals are the warm thing a player sees first from the doorway.
    json coals = Obj("Coals", {sx - 0.15f, 0.42f, 6.915f}, {},
                     json::array({Glow(Mesh("box", {0.36f, 0.16f, 0.02f}, {0.5f, 0.15f, 0.03f}, nullptr, true), gDark ? Rgb{0.45f, 0.12f, 0.02f} : Rgb{0.9f, 0.32f, 0.06f}),
                                  PointLight({1.0f, 0.45f, 0.15f}, gDark ? 0.5f : 0.8f, 3.2f)}));
    coals["components"][0]["castShadows"] = false;
    d.push_back(coals);
    d.push_back(Prop("Firebox Door", {sx + 0.27f, 0.42f, 7.06f}, "box", {0.2f, 0.2f, 0.02f}, kDarkIron, "metal", {0, -50, 0}));
    d.push_back(Prop("Oven Door", {sx, 0.72f, 6.92f}, "box", {0.6f, 0.02f, 0.02f}, kTin, "metal"));
    d.push_back(Prop("Flue", {sx - 0.4f, 1.95f, 6.33f}, "cylinder", {0.16f, 1.9f, 0.16f}, kDarkIron, "metal"));
    d.push_back(Prop("Pot", {sx + 0.22f, 1.17f, 6.6f}, "cylinder", {0.32f, 0.26f, 0.32f}, kTin, "metal"));
    d.push_back(Prop("Pot Lid", {sx + 0.22f, 1.31f, 6.6f}, "cylinder", {0.33f, 0.02f, 0.33f}, kDarkIron, "metal"));
    d.push_back(Prop("Kettle", {sx - 0.2f, 1.13f, 6.72f}, "sphere", {0.22f, 0.18f, 0.22f}, kDarkIron, "metal"));
    d.push_back(Prop("Kettle Spout", {sx - 0.08f, 1.16f, 6.8f}, "cylinder", {0.03f, 0.14f, 0.03f}, kDarkIron, "metal", {40, 0, -45}));
    // The sink let into the counter, between the spots where things are left on it.
    d.push_back(Prop("Sink", {-6.5f, 1.01f, 8.55f}, "box", {0.5f, 0.03f, 0.6f}, kDarkIron, "metal"));
    d.push_back(Prop("Sink Rim", {-6.5f, 1.03f, 8.55f}, "box", {0.56f, 0.015f, 0.66f}, kTin, "metal"));
    d.push_back(Prop("Sink Tap", {-6.24f, 1.2f, 8.55f}, "cylinder", {0.04f, 0.36f, 0.04f}, kTin, "metal"));
    d.push_back(Prop("Sink Spout", {-6.3f, 1.36f, 8.55f}, "cylinder", {0.035f, 0.22f, 0.035f}, kTin, "metal", {0, 0, 90}));
    d.push_back(Prop("Plates", {-6.5f, 1.04f, 7.98f}, "cylinder", {0.24f, 0.06f, 0.24f}, kCrockery));
    // A rail of pans, a ladle and a knife over the sink.
    d.push_back(Prop("Pan Rail", {-6.2f, 1.9f, 8.55f}, "box", {0.03f, 0.03f, 1.4f}, kDarkIron, "metal"));
    const struct {
        float z;
        float size;
    } pans[] = {{8.0f, 0.3f}, {8.5f, 0.24f}, {9.15f, 0.34f}};
    for (int i = 0; i < 3; ++i) {
        const float r = pans[i].size;
        d.push_back(Prop("Pan " + std::to_string(i), {-6.21f, 1.85f - r * 0.5f - 0.12f, pans[i].z}, "cylinder", {r, 0.04f, r}, kDarkIron, "metal", {0, 0, 90}));
        d.push_back(Prop("Pan Handle " + std::to_string(i), {-6.21f, 1.84f - 0.06f, pans[i].z}, "box", {0.02f, 0.14f, 0.03f}, kDarkIron, "metal"));
    }
    d.push_back(Prop("Ladle", {-6.22f, 1.67f, 8.8f}, "cylinder", {0.02f, 0.4f, 0.02f}, kTin, "metal"));
    d.push_back(Prop("Ladle Bowl", {-6.24f, 1.45f, 8.8f}, "sphere", {0.1f, 0.06f, 0.1f}, kTin, "metal"));
    d.push_back(Prop("Knife", {-6.22f, 1.68f, 8.3f}, "box", {0.01f, 0.26f, 0.04f}, kTin, "metal"));
    // Jars and tins on a shelf over the range.
    d.push_back(Prop("Shelf", {-7.4f, 1.7f, 6.32f}, "box", {1.0f, 0.04f, 0.26f}, kBoards, "planks"));
    const Rgb jars[] = {kPickle, kRust, kPickle, kRust, kPickle};
    for (int i = 0; i < 5; ++i) {
        const float h = 0.14f + 0.05f * static_cast<float>(i % 3);
        d.push_back(Prop("Jar " + std::to_string(i), {-7.8f + 0.2f * static_cast<float>(i), 1.72f + h * 0.5f, 6.32f}, "cylinder", {0.11f, h, 0.11f}, jars[i],
                         i % 2 ? "metal" : nullptr));
    }
    // Two hams and a string of sausages from a hook rail under the ceiling, above head height,
    // where the view through the door reaches past the open leaf.
    d.push_back(Prop("Hook Rail", {-7.6f, 2.76f, 9.8f}, "box", {0.04f, 0.04f, 1.0f}, kDarkIron, "metal"));
    for (int i = 0; i < 2; ++i) {
        const float z = 9.45f + 0.6f * static_cast<float>(i);
        d.push_back(Prop("Hook " + std::to_string(i), {-7.6f, 2.64f, z}, "cylinder", {0.015f, 0.24f, 0.015f}, kDarkIron, "metal"));
        d.push_back(Prop("Ham " + std::to_string(i), {-7.6f, 2.34f, z}, "sphere", {0.22f, 0.42f, 0.26f}, kMeat, nullptr, {i ? 8.0f : -6.0f, 0, 0}));
        d.push_back(Prop("Ham Bone " + std::to_string(i), {-7.6f, 2.56f, z}, "cylinder", {0.05f, 0.1f, 0.05f}, kCrockery));
    }
    for (int i = 0; i < 4; ++i)
        d.push_back(Prop("Sausage " + std::to_string(i), {-7.6f, 2.62f - 0.13f * static_cast<float>(i), 9.75f}, "capsule", {0.05f, 0.14f, 0.05f}, kMeat));
    // On the table, away from the spot things are left on: a board with meat on it and the cleaver
    // beside, a bowl, a bottle; blood dried on the board and on the tiles below.
    d.push_back(Prop("Board", {-9.05f, 0.855f, 8.4f}, "box", {0.5f, 0.03f, 0.32f}, kBoards, "planks", {0, 8, 0}));
    d.push_back(Prop("Board Blood", {-9.0f, 0.872f, 8.42f}, "plane", {0.34f, 0, 0.22f}, kGoreOld, nullptr, {0, 20, 0}));
    d.push_back(Prop("Meat", {-9.1f, 0.9f, 8.38f}, "sphere", {0.26f, 0.09f, 0.18f}, kMeat, nullptr, {0, 25, 0}));
    d.push_back(Prop("Cleaver", {-8.98f, 0.88f, 8.15f}, "box", {0.2f, 0.012f, 0.12f}, kTin, "metal", {0, -15, 0}));
    d.push_back(Prop("Cleaver Handle", {-8.8f, 0.885f, 8.11f}, "cylinder", {0.035f, 0.14f, 0.035f}, kDarkIron, nullptr, {0, -15, 90}));
    d.push_back(Prop("Bowl", {-10.0f, 0.89f, 8.45f}, "sphere", {0.22f, 0.1f, 0.22f}, kCrockery));
    d.push_back(Prop("Bottle", {-9.3f, 0.98f, 7.92f}, "cylinder", {0.08f, 0.28f, 0.08f}, kPickle));
    d.push_back(Prop("Floor Blood", {-8.7f, 0.104f, 8.9f}, "plane", {0.9f, 0, 0.6f}, kGoreOld, nullptr, {0, 25, 0}));
    return Obj("Kitchen Dressing", {}, {}, json::array(), d);
}

// The storage room: a steel rack of boxes, tins, cans and rope along its south wall, sacks in the
// corner, a board of tools on the north wall.
json StorageDressing() {
    json d = json::array();
    const float x0 = -18.75f, x1 = -16.35f, z = 16.35f;
    json rack = Obj("Rack", {(x0 + x1) * 0.5f, 1.1f, z}, {}, json::array({BoxCol({x1 - x0, 2.0f, 0.45f})}));
    d.push_back(rack);
    for (int i = 0; i < 4; ++i)
        d.push_back(Prop("Rack Post " + std::to_string(i), {(i & 1) ? x1 - 0.02f : x0 + 0.02f, 1.1f, (i & 2) ? z + 0.2f : z - 0.2f}, "box", {0.04f, 2.0f, 0.04f}, kTin, "metal"));
    const float shelves[] = {0.22f, 0.75f, 1.3f, 1.85f};
    for (int i = 0; i < 4; ++i) d.push_back(Prop("Rack Shelf " + std::to_string(i), {(x0 + x1) * 0.5f, shelves[i], z}, "box", {x1 - x0, 0.03f, 0.45f}, kTin, "metal"));
    const Rgb card{0.45f, 0.36f, 0.24f};
    // What stands on each shelf: x along the rack, width, height, look.
    const struct {
        int shelf;
        float x, w, h;
        const char* mesh;
        Rgb color;
        const char* tex;
    } things[] = {{0, -18.4f, 0.5f, 0.4f, "box", card, "planks"},       {0, -17.8f, 0.35f, 0.45f, "box", {0.42f, 0.1f, 0.06f}, "metal"},
                  {0, -17.35f, 0.35f, 0.45f, "box", {0.42f, 0.1f, 0.06f}, "metal"}, {0, -16.75f, 0.45f, 0.3f, "box", card, "planks"},
                  {1, -18.45f, 0.18f, 0.22f, "cylinder", kRust, "metal"},      {1, -18.2f, 0.18f, 0.22f, "cylinder", {0.3f, 0.3f, 0.32f}, "metal"},
                  {1, -17.9f, 0.18f, 0.22f, "cylinder", kRust, "metal"},       {1, -17.3f, 0.6f, 0.32f, "box", card, "planks"},
                  {1, -16.7f, 0.4f, 0.18f, "box", {0.42f, 0.1f, 0.06f}, "metal"}, {2, -18.3f, 0.5f, 0.16f, "cylinder", kPickle, nullptr},
                  {2, -17.6f, 0.5f, 0.4f, "box", card, "planks"},              {2, -16.85f, 0.12f, 0.3f, "cylinder", kPickle, nullptr},
                  {2, -16.65f, 0.12f, 0.26f, "cylinder", kPickle, nullptr}, {3, -18.2f, 0.7f, 0.25f, "box", card, "planks"},
                  {3, -17.2f, 0.4f, 0.3f, "box", {0.3f, 0.3f, 0.32f}, "metal"}};
    int n = 0;
    for (const auto& t : things) {
        const bool round = std::string(t.mesh) == "cylinder";
        // A coil of rope lies flat; tins and bottles stand.
        const bool coil = round && t.w > 0.3f;
        const V3 size = coil ? V3{t.w * 0.8f, t.h, t.w * 0.8f} : round ? V3{t.w, t.h, t.w} : V3{t.w, t.h, 0.36f};
        d.push_back(Prop("Stock " + std::to_string(n++), {t.x, shelves[t.shelf] + 0.015f + t.h * 0.5f, z + (coil ? 0.0f : 0.02f)}, t.mesh, size, t.color, t.tex));
    }
    // Sacks slumped in the corner between the crates and the wardrobe.
    d.push_back(Prop("Sack 0", {-17.55f, 0.36f, 19.45f}, "sphere", {0.6f, 0.55f, 0.5f}, kBurlap, "dirt", {0, 20, 6}));
    d.push_back(Prop("Sack 1", {-17.1f, 0.3f, 19.5f}, "sphere", {0.5f, 0.45f, 0.45f}, kBurlap, "dirt", {0, -30, -8}));
    d.push_back(Prop("Sack Tie", {-17.55f, 0.66f, 19.45f}, "cylinder", {0.1f, 0.08f, 0.1f}, kBurlap, "dirt"));
    // A board of tools over the crates, where the view from the door passes the wardrobe.
    d.push_back(Prop("Tool Board", {-18.85f, 1.6f, 19.8f}, "box", {1.1f, 0.8f, 0.03f}, kBoards, "planks"));
    d.push_back(Prop("Saw", {-19.2f, 1.62f, 19.77f}, "box", {0.45f, 0.14f, 0.01f}, kTin, "metal", {0, 0, -8}));
    d.push_back(Prop("Saw Handle", {-18.93f, 1.66f, 19.77f}, "box", {0.1f, 0.12f, 0.02f}, kBoards, "planks"));
    d.push_back(Prop("Hammer", {-18.65f, 1.6f, 19.77f}, "box", {0.03f, 0.35f, 0.02f}, kBoards, "planks"));
    d.push_back(Prop("Hammer Head", {-18.65f, 1.78f, 19.77f}, "box", {0.14f, 0.05f, 0.04f}, kDarkIron, "metal"));
    d.push_back(Prop("Sickle", {-18.45f, 1.55f, 19.77f}, "cylinder", {0.26f, 0.01f, 0.26f}, kDarkIron, "metal", {90, 0, 0}));
    d.push_back(Prop("Pliers", {-19.3f, 1.35f, 19.77f}, "box", {0.03f, 0.2f, 0.02f}, kRust, "metal", {0, 0, 12}));
    return Obj("Storage Dressing", {}, {}, json::array(), d);
}

void DressRooms(json& house) {
    json* rooms = nullptr;
    for (json& o : house["children"])
        if (o.value("name", "") == "Rooms") rooms = &o;
    if (!rooms) {
        std::fprintf(stderr, "make_compound_scene: the house has no rooms to dress\n");
        std::exit(1);
    }
    const std::pair<const char*, json> dress[] = {{"Cell 1", CellDressing("Cell 1", 8.5f)}, {"Cell 2", CellDressing("Cell 2", 13.5f)},
                                                  {"Kitchen", KitchenDressing()}, {"Storage", StorageDressing()}};
    for (const auto& [room, extra] : dress)
        for (json& r : (*rooms)["children"])
            if (r.value("name", "") == room) {
                json e = extra;
                Shelter(e);
                r["children"].push_back(e);
            }
}

// The fence behind the grave: two rails between the leaning posts, one span broken and hanging.
void DressGraveyard(json& yard) {
    json rails = json::array();
    const Rgb wood{0.3f, 0.22f, 0.14f};
    for (int i = 0; i < 5; ++i) {
        const float x = -17.5f + 1.5f * static_cast<float>(i) + 0.75f;
        for (int r = 0; r < 2; ++r) {
            const float y = r ? 0.82f : 0.38f;
            // The middle span's top rail has come off one post and hangs to the ground.
            const bool broken = i == 2 && r == 1;
            const V3 rot = broken ? V3{0, 0, -28} : V3{0, 0, static_cast<float>((i * 5 + r * 3) % 7) - 3};
            rails.push_back(Obj("Rail " + std::to_string(i) + "." + std::to_string(r), {x + (broken ? 0.05f : 0), broken ? 0.5f : y, 28.2f + (r ? 0.06f : -0.06f)}, rot,
                                json::array({Mesh("box", {1.62f, 0.09f, 0.04f}, wood, "planks", true, 0.5f)})));
        }
    }
    // One collider along the whole run of posts: the rails make it a fence, not a row of sticks.
    rails.push_back(Obj("Fence Body", {-13.75f, 0.5f, 28.2f}, {}, json::array({BoxCol({7.6f, 1.0f, 0.16f})})));
    yard["children"].push_back(Obj("Fence Rails", {}, {}, json::array(), rails));
}

// ---- The game scene: the geometry with the game's components wired onto it ----

// The object at a slash-separated path of names among `objects` (nullptr when there is none).
json* Find(json& objects, const std::string& path) {
    json* list = &objects;
    json* found = nullptr;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t slash = std::min(path.find('/', at), path.size());
        const std::string name = path.substr(at, slash - at);
        found = nullptr;
        if (list && list->is_array())
            for (json& o : *list)
                if (o.value("name", "") == name) found = &o;
        if (!found) return nullptr;
        at = slash + 1;
        list = found->contains("children") ? &(*found)["children"] : nullptr;
    }
    return found;
}

json& Must(json& objects, const std::string& path) {
    json* o = Find(objects, path);
    if (!o) {
        std::fprintf(stderr, "make_compound_scene: no object %s\n", path.c_str());
        std::exit(1);
    }
    return *o;
}

void AddComponents(json& o, const json& components) {
    if (!o.contains("components")) o["components"] = json::array();
    for (const json& c : components) o["components"].push_back(c);
}

void AddChild(json& o, json child) {
    if (!o.contains("children")) o["children"] = json::array();
    o["children"].push_back(std::move(child));
}

json Paths(const std::string& prefix, int n) {
    json a = json::array();
    for (int i = 0; i < n; ++i) a.push_back(prefix + std::to_string(i));
    return a;
}

const char* const kEnemy = "enemy";
const char* const kEyes = "enemy/Hips/Spine/Head/Eyes";
const char* const kScorpion = "scorpionArea/Scorpion/scorpion";
const char* const kEnemyDoor = "House/Doors/EnemyDoor/Hinge";

// The door leaves swing on their hinges: the hinge carries the door's collider (the leaf's own is
// switched off) so the player's ray meets the object that holds doorControl.
void WireDoors(json& objects) {
    const struct {
        const char* name;
        float open;
    } doors[] = {{"FrontDoor", -90}, {"BackDoor", 90},   {"CellDoor01", 90}, {"CellDoor02", 90},
                 {"StorageDoor", -90}, {"KitchenDoor", -90}, {"EnemyDoor", -90}, {"Gatehouse Door", 90}};
    for (const auto& d : doors) {
        json& door = Must(objects, d.name[0] == 'G' ? std::string("Gate/") + d.name : std::string("House/Doors/") + d.name);
        json hinge = {{"name", "Hinge"}, {"tag", "Door"},
                      {"components", json::array({{{"type", "BoxCollider"}, {"center", json::array({0.475, 1.05, 0})}, {"size", json::array({0.95, 2.1, 0.06})}},
                                                  {{"type", "NavMeshObstacle"}, {"center", json::array({0.475, 1.05, 0})}, {"size", json::array({0.95, 2.1, 0.15})}},
                                                  {{"type", "AudioSource"}, {"playOnAwake", false}},
                                                  {{"type", "doorControl"}, {"openAngle", json::array({0, R(d.open), 0})},
                                                   {"closeAngle", json::array({0, 0, 0})}, {"openClip", "DoorOpen"}, {"closeClip", "DoorClose"}}})},
                      {"children", json::array({{{"name", "Leaf"}, {"layer", 2}, {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}}})}};
        AddChild(door, hinge);
    }
}

// The kitchen's wall cabinet above the drawers: two hinged doors the player opens ("CabinetDoor");
// it hangs above the floor, so its doors need no navigation obstacle (isMainDoor).
void WireCabinets(json& objects) {
    const Rgb wood{0.34f, 0.3f, 0.22f}, inside{0.22f, 0.19f, 0.14f};
    const float w = 0.9f, h = 0.7f, d = 0.33f, t = 0.02f;
    json carcass = json::array({Obj("Back", {0, 0, d / 2 - t / 2}, {}, json::array({Mesh("box", {w, h, t}, inside, "planks", true)})),
                                Obj("Top", {0, h / 2 - t / 2, 0}, {}, json::array({Mesh("box", {w, t, d}, wood, "planks", true)})),
                                Obj("Bottom", {0, -h / 2 + t / 2, 0}, {}, json::array({Mesh("box", {w, t, d}, wood, "planks", true)})),
                                Obj("Shelf", {0, 0, 0.01f}, {}, json::array({Mesh("box", {w - 2 * t, t, d - 0.04f}, inside, "planks", true)})),
                                Obj("Left", {-w / 2 + t / 2, 0, 0}, {}, json::array({Mesh("box", {t, h, d}, wood, "planks", true)})),
                                Obj("Right", {w / 2 - t / 2, 0, 0}, {}, json::array({Mesh("box", {t, h, d}, wood, "planks", true)})),
                                Obj("Jar", {-0.2f, 0.13f, 0.03f}, {}, json::array({Mesh("cylinder", {0.1f, 0.2f, 0.1f}, {0.45f, 0.5f, 0.4f})})),
                                Obj("Tin", {0.18f, -0.25f, 0.05f}, {}, json::array({Mesh("cylinder", {0.09f, 0.12f, 0.09f}, {0.5f, 0.3f, 0.2f}, "metal")}))});
    // Each leaf turns about its hinge at the cabinet's outer edge and swings out into the kitchen (-Z).
    auto leaf = [&](const char* name, float x, float closedYaw, float openYaw) {
        const float lw = w / 2 - 0.005f;
        return Tagged(Obj(name, {x, -h / 2, -d / 2 - 0.012f}, {0, closedYaw, 0},
                          json::array({BoxCol({lw, h, 0.02f}, {lw / 2, h / 2, 0}),
                                       {{"type", "AudioSource"}, {"playOnAwake", false}},
                                       {{"type", "doorControl"}, {"isMainDoor", true}, {"openAngle", A(V3{0, openYaw, 0})},
                                        {"closeAngle", A(V3{0, closedYaw, 0})}, {"openClip", "DoorOpen"}, {"closeClip", "DoorClose"}}}),
                          json::array({Obj("Panel", {lw / 2, h / 2, 0}, {}, json::array({Mesh("box", {lw, h, 0.02f}, wood, "planks")})),
                                       Obj("Knob", {lw - 0.05f, h / 2, -0.02f}, {}, json::array({Mesh("sphere", {0.035f, 0.035f, 0.03f}, kIron, "metal")}))})),
                      "CabinetDoor");
    };
    carcass.push_back(leaf("CabinetDoorLeft", -w / 2, 0, 100));
    carcass.push_back(leaf("CabinetDoorRight", w / 2, 180, 80));
    json cabinet = Obj("Wall Cabinet", {-9.5f, 1.9f, 10.73f}, {}, json::array({BoxCol({w, h, d - 0.02f}, {0, 0, 0.01f})}), carcass);
    AddChild(Must(objects, "House/Rooms/Kitchen"), cabinet);
}

void WireHidingPlaces(json& objects) {
    for (const char* w : {"House/Rooms/Storage/Wardrobe Storage", "House/Rooms/Enemy Room/Wardrobe Enemy Room",
                          "Yard Props/Tool Shed/Wardrobe Shed"}) {
        const std::string p = w;
        AddChild(Must(objects, p), {{"name", "HideTrigger"},
                                    {"components", json::array({{{"type", "hideControl"}, {"hidePos", p + "/hidePos"},
                                                                 {"unhidePos", p + "/unhidePos"}, {"standPos", p + "/standPos"}}})}});
    }
}

void WireCrackingPoints(json& objects) {
    for (json& c : Must(objects, "CrackingPoints")["children"])
        AddComponents(c, json::array({{{"type", "AudioSource"}, {"playOnAwake", false}},
                                      {{"type", "crackingSound"}, {"cracking", "FloorCreak"}, {"Enemy", kEnemy}}}));
}

void WireEnemy(json& objects) {
    json& e = Must(objects, kEnemy);
    json ai = {{"type", "EnemyAI"}, {"target", "Player"}, {"navPos", Paths("Points/EnemyPatrol/Point ", 12)},
               {"footSound", json::array({"EnemyStep0", "EnemyStep1", "EnemyStep2", "EnemyStep3"})}, {"audio", "Music"},
               {"RunSpeed", 3}, {"animRunSpeed", 1.5}, {"dandaSource", "enemy/StickSound"}};
    if (gDark) ai["difficulty"] = "Nightmare";
    e["components"] = json::array({{{"type", "NavMeshAgent"}, {"speed", 1}, {"radius", 0.4}, {"height", 1.8}, {"stoppingDistance", 0.3},
                                    {"angularSpeed", 360}, {"acceleration", 8}},
                                   {{"type", "Animator"}, {"controller", "enemy"}},
                                   {{"type", "AudioSource"}, {"playOnAwake", false}, {"volume", 0.075}},
                                   ai});
    // His eyes ride on the rig's head: line of sight tests the world (0) and the player (9), never
    // the trigger volumes (2) or the loose items (8).
    json eyes = {{"name", "Eyes"}, {"tag", "Enemy"}, {"layer", 2},
                 {"components", json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"nearClip", 0.1}, {"farClip", 20}},
                                             {{"type", "BoxCollider"}, {"center", json::array({0, -0.7, 0.9})}, {"size", json::array({1.4, 2, 1.8})}, {"isTrigger", true}},
                                             {{"type", "EnemyEye"}, {"layerMask", 513}, {"myTransform", kEyes}, {"target", "Player"},
                                              {"enemyObj", kEnemy}, {"playerHead", "Player/Head"}, {"playerCrouch", "GameManager"},
                                              {"attackDistance", 2.2}}})}};
    auto nest = [](const char* name, json child) { return json{{"name", name}, {"children", json::array({std::move(child)})}}; };
    e["children"] = json::array({{{"name", "StickSound"}, {"position", json::array({0.4, 1.0, 0.3})},
                                  {"components", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "StickHit"}}})}},
                                 nest("Hips", nest("Spine", nest("Head", eyes)))});
}

void WireScorpion(json& objects) {
    json& s = Must(objects, kScorpion);
    s["components"] = json::array({{{"type", "NavMeshAgent"}, {"speed", 3}, {"radius", 0.3}, {"height", 0.5}},
                                   {{"type", "Animator"}, {"controller", "scorpion"}},
                                   {{"type", "AudioSource"}, {"playOnAwake", false}},
                                   {{"type", "scorpionAI"}, {"target", "Player"}, {"attackDistance", 1.2},
                                    {"navPos", Paths("scorpionArea/Scorpion/ScorpionPatrol/Point ", 6)}}});
}

void WirePlayer(json& objects) {
    json& p = Must(objects, "Player");
    p["layer"] = 9;
    p["components"] = json::array({
        {{"type", "CharacterController"}, {"height", 1.8}, {"radius", 0.4}, {"stepOffset", 0.35}},
        {{"type", "Animator"}, {"controller", "player"}},
        {{"type", "AnimationPlayer"}, {"clip", "wakeUp"}, {"clips", json::array({"wakeUp", "hitDanda"})}, {"playAutomatically", false}},
        {{"type", "AudioSource"}, {"playOnAwake", false}},
        {{"type", "FirstPersonController"}, {"useKeyboard", true}, {"forwardSpeed", 1}, {"backwardSpeed", 1}, {"sideSpeed", 1},
         {"enemy", kEnemy}, {"scorpion", kScorpion}, {"m_JumpSpeed", 4}, {"m_StickToGroundForce", 10}, {"m_GravityMultiplier", 2},
         {"m_StepInterval", 5}, {"mouseLook", {{"lockCursor", false}}}, {"m_StaminaMeter", "Canvas/Controls/Stamina/Back/Bar"},
         {"m_StaminaController", "Canvas/PauseMenu/Card/Stamina/Switch"}, {"staminaIcon", "Canvas/Controls/Stamina/Icon"},
         {"staminaWarning", "Canvas/Controls/Stamina/Warning"}},
        {{"type", "Player"}, {"Enemy", kEnemy}, {"Scorpion", kScorpion}, {"gameManager", "GameManager"}, {"hideBtnText", "Canvas/Controls/HideBtn/Label"}},
        {{"type", "MobileControl"}, {"MoveJoystick", "Canvas/Controls/Joystick"}, {"Touchfield", "Canvas/Controls/LookField"}},
        {{"type", "ControlSchemeSwitch"}, {"keyHints", compound::gameui::KeyHintPaths()}},
        {{"type", "PlayerSound"}, {"source", "Player"}, {"tileFootSteps", json::array({"StepTile0", "StepTile1"})},
         {"woodFootSteps", json::array({"StepWood0", "StepWood1"})}, {"dirtFootSteps", json::array({"StepDirt0", "StepDirt1"})},
         {"exaustedSounds", json::array({"Exausted0", "Exausted1"})}}});
    p["children"] = json::array({{{"name", "Head"}, {"layer", 9},
                                  {"components", json::array({{{"type", "CameraPPController"}}, {{"type", "Interaction"}, {"pickUpPoint", "Player/Head/pickUpPoint"}, {"dropPoint", "Player/Head/dropPoint"},
                                                               {"hideBtn", "Canvas/Controls/HideBtn"}, {"distanceToPick", 2.5}, {"itemName", "Canvas/Controls/ItemName"},
                                                               {"InteractionBtn", "Canvas/Controls/InteractionBtn"}, {"interactionCircle", "Canvas/Controls/InteractionCircle"},
                                                               {"ShootBtn", "Canvas/Controls/ShootBtn"}, {"dropBtn", "Canvas/Controls/DropBtn"}, {"fillBtn", "Canvas/FillBtn"},
                                                               {"mainGate", "Gate/MainGate"}, {"emptyBucketClip", "WaterPour"}},
                                                              {{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "ItemFall"}}})}}});
}

// The game manager and the scene-wide controllers.
void WireManager(json& objects) {
    objects.push_back({{"name", "Difficulty"},
                       {"components", json::array({{{"type", "difficultyControl"}, {"enemy", kEnemy}, {"CrackingPoints", "CrackingPoints"}, {"scorpionArea", "scorpionArea/Scorpion"}}})}});
    objects.push_back({{"name", "ReferenceController"},
                       {"components", json::array({{{"type", "ReferenceObj"}, {"EnemyObj", kEnemy}, {"playerHead", "Player/Head"}, {"fillBtn", "Canvas/FillBtn"},
                                                    {"mainGate", "Gate/MainGate"}}})}});
    objects.push_back(
        {{"name", "GameManager"},
         {"components",
          json::array({{{"type", "DisplayMessageController"}},
                       {{"type", "PauseKey"}, {"pauseButton", "Canvas/Controls/PauseBtn"}},
                       {{"type", "gameController"}, {"pauseMenu", "Canvas/PauseMenu"}, {"hintText", "Canvas/HintArea/HintText"}, {"playerMovementController", "Player"},
                        {"SensitivitySlider", "Canvas/PauseMenu/Card/Sensitivity"}, {"keypadInfoText", "Canvas/Controls/KeypadInfo"},
                        {"keypadTypedText", "Canvas/Controls/KeypadInfo/Typed"}},
                       {{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "CaptureSting"}},
                       {{"type", "startDay"}, {"controllers", "Canvas/Controls"}, {"hideBtn", "Canvas/Controls/HideBtn"}, {"enemy", kEnemy}, {"scorpion", kScorpion},
                        {"player", "Player"}, {"playerHeadPos", json::array({0, 0.7, 0})}, {"playerPoint", "Points/PlayerPoint"},
                        {"enemyPoint", "Points/EnemyStartPoint"}, {"scorpionPoint", "scorpionArea/Scorpion/ScorpionPoint"}, {"dayText", "Canvas/DayText"},
                        {"forwardSpeedStand", 4}, {"backwardSpeedStand", 2.5}, {"sideSpeedStand", 3}, {"forwardSpeedCrouch", 2},
                        {"backwardSpeedCrouch", 1.5}, {"sideSpeedCrouch", 1.5}},
                       {{"type", "playerCaught"}, {"enemy", kEnemy}, {"scorpion", kScorpion}, {"player", "Player"}, {"endScreen", "Canvas/EndScreen"}, {"captureShade", "Canvas/CaptureShade"},
                        {"controller", "Canvas/Controls"}, {"joystick", "Canvas/Controls/Joystick"}, {"dayText", "Canvas/DayText"},
                        {"deathScenes", json::array({"DeathScenes/Death01", "DeathScenes/Death02"})}, {"canvasPlayer", "Canvas"}, {"audioManager", "Music"},
                        {"newDayDialog", "Canvas/NewDayDialog"}, {"cellDoor01", "House/Doors/CellDoor01/Hinge"},
                        {"cellDoor02", "House/Doors/CellDoor02/Hinge"}, {"enemyDoor", kEnemyDoor}, {"allowExtraDay", true}},
                       {{"type", "playerCrouch"}, {"crouchBtn", "Canvas/Controls/CrouchBtn"}, {"player", "Player"}, {"standImg", "ui/ring"}, {"crouchImg", "ui/disc"}}})}});
}

json Arr(std::initializer_list<float> v) {
    json a = json::array();
    for (float f : v) a.push_back(R(f));
    return a;
}

// The sound a lock makes as it opens, by what it does and what opens it, and whether the lock plays
// it itself: a plank's break sound comes from its animation, a dig plays its own source anyway, a
// tap plays its `sound` while the bucket fills and a door its door clips.
struct LockSound {
    const char* clip;
    bool playSound;
};
LockSound LockSoundFor(const std::string& function, const char* requiredItem) {
    const std::string item = requiredItem ? requiredItem : "";
    if (function == "Basic") return item.empty() ? LockSound{"BoltSlide", true} : LockSound{"PadlockOpen", true};
    if (function == "HeliHandle") return {"HandleFit", true};
    if (function == "PlaceGuide") return {"GuideFit", true};
    if (function == "Grave") return {"StonePry", true};
    if (function == "Screw") return {"ScrewOut", true};
    if (function == "ActivewithDrop") return {"WeldCut", true};
    if (function == "Active") return {"BookcaseSlide", true};
    if (function == "Dig") return {"Digging", false};
    if (function == "Tap") return {"WaterTap", false};
    if (function == "Plank") return {"PlankBreak", false};
    return {"DoorOpen", false};  // "Door", "Door(Heli)"
}

// A lock's audio source and LockInteraction; `clip` overrides the chosen sound.
json Lock(const char* function, const char* requiredItem, const char* clip = nullptr) {
    const LockSound sound = LockSoundFor(function, requiredItem);
    json l = {{"type", "LockInteraction"}, {"objFunction", function}, {"languageKey", requiredItem ? "LockedNeedItem" : "LockedNothingNeeded"}};
    if (requiredItem) l["requiredItem"] = requiredItem;
    if (sound.playSound) l["playSound"] = true;
    return json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", clip ? clip : sound.clip}}, l});
}

json Box(V3 size, V3 center = {}) {
    json b = {{"type", "BoxCollider"}, {"size", A(size)}};
    if (center.x != 0 || center.y != 0 || center.z != 0) b["center"] = A(center);
    return b;
}

// An item placed outside "Pickables": its model from tools/CompoundItems.h under the caller's name
// key; a plain box of `size` and `color` for a name with no model.
json Item(const std::string& name, const char* key, V3 size, Rgb color) {
    json o = compound::ItemNamed(name);
    if (o.is_null()) {
        o = {{"name", name}, {"tag", "Pickable"}, {"layer", 8},
             {"components", json::array({Mesh("box", size, color), Box(size), {{"type", "Rigidbody"}, {"isKinematic", true}},
                                         {{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "ItemFall"}},
                                         {{"type", "objectControl"}, {"fallSound", "ItemFall"}, {"pickedPosition", Arr({0, 0, 0})}}})}};
    }
    for (json& c : o["components"])
        if (c["type"] == "objectControl") c["languageKey"] = key;
    return o;
}

// The three escapes: each finish object checks its route's four locks.
void WireGateRoute(json& objects) {
    json& gate = Must(objects, "Gate");
    AddComponents(Must(objects, "Gate/MainGate"),
                  json::array({{{"type", "mainGateControl"}, {"requiredItem01", "Gate/GateLock"}, {"requiredItem02", "Gate/Plank"},
                                {"requiredItem03", "Gate/Bolt"}, {"requiredItem04", "Gate/CodeLock"}}}));
    // The padlock, the plank and the bolt sit on the yard side of the leaves.
    json padlock = Obj("GateLock", {0.35f, 1.3f, -29.78f}, {}, json::array({Mesh("box", {0.16f, 0.2f, 0.08f}, {0.5f, 0.42f, 0.2f}, "metal"), Box({0.3f, 0.3f, 0.1f})}));
    for (json& c : Lock("Basic", "House/Rooms/Kitchen/Kitchen Drawers/Drawer1/GateKey")) padlock["components"].push_back(c);
    gate["children"].push_back(Tagged(padlock, "Locked"));
    json plank = Obj("Plank", {-0.2f, 2.1f, -29.8f}, {}, json::array({Mesh("box", {2.6f, 0.22f, 0.08f}, {0.4f, 0.28f, 0.16f}, "planks"), Box({2.6f, 0.22f, 0.1f})}));
    for (json& c : Lock("Plank", "Pickables/Axe", "PlankBreak")) plank["components"].push_back(c);
    plank["components"].push_back(json::parse(R"({"type":"AnimationPlayer","playAutomatically":false,"clip":"Break","clipData":[{"name":"Break","length":1.5,"relative":true,"events":[{"time":1.0,"function":"BreakSound"}],"tracks":[{"path":"","property":"euler","keys":[{"time":0,"value":[0,0,0]},{"time":1.0,"value":[0,0,-10]},{"time":1.5,"value":[0,0,0]}]}]}]})"));
    plank["components"].push_back({{"type", "plankControl"}});
    gate["children"].push_back(Tagged(plank, "Locked"));
    json bolt = Obj("Bolt", {1.3f, 1.0f, -29.78f}, {}, json::array({Mesh("box", {0.3f, 0.08f, 0.08f}, kIron, "metal"), Box({0.3f, 0.15f, 0.1f})}));
    for (json& c : Lock("Basic", nullptr)) bolt["components"].push_back(c);
    gate["children"].push_back(Tagged(bolt, "Locked"));
    // The keypad: four digits typed on its keys; its cover ("KeypadLock") is what the ray meets first.
    json& code = Must(objects, "Gate/CodeLock");
    // The backplate behind the keypad is the renderer the lock turns green once the code is right.
    AddComponents(code, json::array({{{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", {0.3, 0.46, 0.01}},
                                      {"color", {0.1, 0.1, 0.11}}},
                                     {{"type", "LockInteraction"}, {"objFunction", "Basic"}, {"languageKey", "LockedNeedItem"}},
                                     {{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "ItemFall"}},
                                     {{"type", "codelockControl"}, {"codeA", 3}, {"codeB", 8}, {"codeC", 1}, {"codeD", 6},
                                      {"correctPass", "CodeCorrect"}, {"wrongPass", "CodeWrong"}}}));
    json keys = json::array();
    for (int k = 1; k <= 10; ++k)
        keys.push_back({{"name", k == 10 ? std::string("KeyOK") : "Key" + std::to_string(k)},
                        {"components", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "KeypadClick"}},
                                                    {{"type", "keypadButton"}, {"btnValue", k}}})}});
    AddChild(Must(objects, "Gate/CodeLock/Keypad"), {{"name", "Housing"}, {"children", keys}});
}

// The keypad's cover is a lock like the others: in view it shows the circle and the use button,
// and tried without the code note it says why the keys do not answer. Picking the note up takes
// the cover's collider away, so the lock itself never opens.
void WireKeypadCover(json& objects) {
    json cover = {{"name", "KeypadLock"}, {"tag", "Locked"}, {"components", Lock("Basic", "Pickables/Code")}};
    cover["components"].back()["languageKey"] = "KeypadLocked";
    AddChild(Must(objects, "Gate/CodeLock/Keypad"), cover);
}

void WireHeliRoute(json& objects) {
    json& heli = Must(objects, "Helipad/Helicop");
    AddComponents(heli, json::array({{{"type", "heliEscape"}, {"requiredItem01", "Helipad/Helicop/HeliDoor"},
                                      {"requiredItem02", "Helipad/Helicop/FuelTank"}, {"requiredItem03", "Helipad/Helicop/HandleMount"},
                                      {"requiredItem04", "Helipad/Helicop/GuideSpot"}}}));
    json door = {{"name", "HeliDoor"}, {"tag", "Locked"},
                 {"components", json::array({Box({0.1f, 1.2f, 1.2f}, {0, 0, -0.6f})})},
                 {"children", json::array({{{"name", "Leaf"}, {"layer", 2}, {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true}}})}}})}};
    for (json& c : Lock("Door(Heli)", "Pickables/HeliKey")) door["components"].push_back(c);
    door["components"].push_back({{"type", "doorControl"}, {"isMainDoor", true}, {"openAngle", Arr({0, -100, 0})}, {"closeAngle", Arr({0, 0, 0})},
                                  {"openClip", "HeliDoorOpen"}, {"closeClip", "HeliDoorClose"}});
    json tank = {{"name", "FuelTank"}, {"tag", "Tank"},
                 {"components", json::array({{{"type", "LockInteraction"}, {"objFunction", "Basic"}, {"requiredItem", "Pickables/Petrol"}, {"languageKey", "LockedNeedItem"}},
                                             {{"type", "fuelControl"}, {"referenceObj", "ReferenceController"}, {"fillSlider", "Canvas/FillGauge"}}})}};
    // The handle mount and the guide's bracket sit on the cabin's flanks, outside the capsule that
    // stands round the cabin once the door is open.
    json handle = {{"name", "HandleMount"}, {"tag", "Locked"}, {"position", Arr({-1.4f, 1.2f, 1.5f})},
                   {"components", json::array({Mesh("box", {0.12f, 0.2f, 0.2f}, kIron, "metal"), Box({0.3f, 0.3f, 0.3f})})}};
    for (json& c : Lock("HeliHandle", "Pickables/HeliHandle")) handle["components"].push_back(c);
    json guide = {{"name", "GuideSpot"}, {"tag", "Locked"}, {"position", Arr({1.4f, 1.0f, 1.5f})},
                  {"components", json::array({Mesh("box", {0.12f, 0.1f, 0.5f}, kIron, "metal"), Box({0.3f, 0.25f, 0.5f})})}};
    for (json& c : Lock("PlaceGuide", "Pickables/HeliGuide")) guide["components"].push_back(c);
    json inPlace = compound::HeliGuideInPlace({1.45f, 1.1f, 1.5f}, 90);  // along the bracket
    inPlace["active"] = false;
    heli["children"] = json::array({door, tank, handle, guide, inPlace});
    // The fill button fills this tank.
    for (json& c : Must(objects, "Canvas/FillBtn")["components"])
        if (c["type"] == "fuelFillButton") c["tank"] = "Helipad/Helicop/FuelTank";
}

void WireSewerRoute(json& objects) {
    json& sewer = Must(objects, "scorpionArea/Sewer");
    AddComponents(sewer, json::array({{{"type", "sewerEscapeController"}, {"requiredItem01", "Graveyard/GraveStone"},
                                       {"requiredItem02", "Graveyard/Grave/DigSpot"}, {"requiredItem03", "House/ElectricBox/lid/Screw1"},
                                       {"requiredItem04", "scorpionArea/WeldedBar"}}}));
    json cut = Obj("CutMarks", {0, 0.06f, 0}, {}, json::array({Glow(Mesh("box", {1.0f, 0.01f, 0.05f}, {0.6f, 0.3f, 0.1f}), {0.3f, 0.12f, 0.02f})}));
    cut["active"] = false;
    AddChild(sewer, cut);
    // The grave: its stone is pried up (or slid away by the power), then the ground under it dug.
    json& stone = Must(objects, "Graveyard/GraveStone");
    stone["tag"] = "Locked";
    for (json& c : Lock("Grave", "Pickables/IronPryer")) stone["components"].push_back(c);
    // The pryer is left leaning on the cross, inside the ground the cross already keeps walkers off.
    stone["components"].back()["gravePosition"] = Arr({-13, 0.31f, 24.37f});
    stone["components"].back()["graveRotation"] = Arr({0, -90, 75});
    // The stone slides aside: its footprint follows it on the walkable mesh (the guard's and the bot's).
    stone["components"].push_back({{"type", "NavMeshObstacle"}, {"size", Arr({1.1f, 0.25f, 2.0f})}, {"carving", true}});
    json dig = {{"name", "DigSpot"}, {"tag", "Locked"}, {"position", Arr({0, 0.15f, 0.1f})}, {"components", json::array({Box({1.0f, 0.3f, 1.6f})})}};
    for (json& c : Lock("Dig", "Pickables/Shovel")) dig["components"].push_back(c);
    AddChild(Must(objects, "Graveyard/Grave"), dig);
    AddChild(Must(objects, "Graveyard/PowerButton"),
             {{"name", "Button"},
              {"components", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "PowerSwitch"}},
                                          {{"type", "powerbuttonControl"}, {"graveLock", "Graveyard/GraveStone"}, {"unlockPos", Arr({-11.2f, 0.3f, 25.6f})}}})}});
    // The electric box's four screws, then its lid.
    json screws = json::array();
    for (int i = 1; i <= 4; ++i) {
        json s = {{"name", "Screw" + std::to_string(i)}, {"tag", "Locked"}, {"components", Lock("Screw", "Pickables/Screwdriver")}};
        screws.push_back(s);
    }
    AddChild(Must(objects, "House/ElectricBox"),
             {{"name", "lid"},
              {"components", json::array({{{"type", "electricboxControl"}, {"screw1", "House/ElectricBox/lid/Screw1"}, {"screw2", "House/ElectricBox/lid/Screw2"},
                                           {"screw3", "House/ElectricBox/lid/Screw3"}, {"screw4", "House/ElectricBox/lid/Screw4"}}})},
              {"children", screws}});
    // The welded bar across the manhole, cut with the welder that lies behind the storage bookcase.
    json bar = Obj("WeldedBar", {25, 0.4f, 24.2f}, {}, json::array({Mesh("box", {1.6f, 0.1f, 0.1f}, kIron, "metal"), Box({1.6f, 0.2f, 0.2f})}));
    for (json& c : Lock("ActivewithDrop", "Hidden/WelderShelf/Welder")) bar["components"].push_back(c);
    bar["components"].back()["objectsToActive"] = json::array({"scorpionArea/Sewer/CutMarks"});
    Must(objects, "scorpionArea")["children"].push_back(Tagged(bar, "Locked"));
    json shelf = Obj("Bookcase", {-19.7f, 1.0f, 18.0f}, {}, json::array({Mesh("box", {0.4f, 2.0f, 0.9f}, {0.3f, 0.2f, 0.12f}, "planks", true), Box({0.4f, 2.0f, 0.9f})}));
    for (json& c : Lock("Active", "Pickables/BookshelfKey")) shelf["components"].push_back(c);
    shelf["components"].back()["objectsToActive"] = json::array({"Hidden/WelderShelf"});
    Must(objects, "House/Rooms/Storage")["children"].push_back(Tagged(shelf, "Locked"));
    json welderShelf = Obj("WelderShelf", {-19.0f, 0.15f, 18.0f}, {}, json::array(),
                           json::array({Item("Welder", "WelderItem", {0.35f, 0.25f, 0.25f}, {0.3f, 0.35f, 0.4f})}));
    welderShelf["active"] = false;
    objects.push_back(Obj("Hidden", {}, {}, json::array(), json::array({welderShelf})));
}

// The well fills with the bucket from the tap by the kitchen; what floats on its water rises with it.
void WireWell(json& objects) {
    json& well = Must(objects, "Well Yard/Well");
    // The ring's collider stays below the highest water level, so what floats up can be reached:
    // the geometry's capsule, a sphere whose top stands above the water, gives way to this box.
    json& own = well["components"];
    for (size_t i = own.size(); i-- > 0;)
        if (own[i].value("type", "") == "CapsuleCollider") own.erase(i);
    AddComponents(well, json::array({Box({1.6f, 0.7f, 1.6f}, {0, 0.35f, 0}),
                                     {{"type", "wellControl"}, {"levelOne", "Well Yard/Well/levelOne"}, {"levelTwo", "Well Yard/Well/levelTwo"},
                                      {"levelThree", "Well Yard/Well/levelThree"}, {"wellWater", "Well Yard/Well/Water"}}}));
    // Only what the layout puts on the water floats: the spot is the water's, the items are loose.
    AddChild(well, {{"name", "Water"}, {"children", json::array({Point("Spot", {0, 0.05f, 0})})}});
    json tap = Obj("Tap", {-5.75f, 0.9f, 7.4f}, {}, json::array({Mesh("box", {0.15f, 0.15f, 0.2f}, kIron, "metal"), Box({0.25f, 0.25f, 0.25f})}),
                   json::array({Point("BucketPoint", {0.45f, -0.85f, 0}),
                                Obj("Running Water", {0.2f, -0.1f, 0}, {}, json::array({{{"type", "ParticleSystem"}, {"duration", 6}}}))}));
    for (json& c : Lock("Tap", "Pickables/Bucket")) tap["components"].push_back(c);
    tap["components"].back()["sound"] = "WaterTap";
    tap["components"].back()["bucketPoint"] = "Tap/BucketPoint";
    objects.push_back(Tagged(tap, "Locked"));
}

void WireItems(json& objects) {
    json& pick = Must(objects, "Pickables");
    pick["children"] = compound::Items();
    // The guide lies loose like the rest; the layouts put it on the well's water or elsewhere.
    json heliGuide = Item("HeliGuide", "HeliGuideItem", {0.5f, 0.1f, 0.3f}, {0.7f, 0.6f, 0.3f});
    heliGuide["position"] = Arr({10, 0.4f, 8});
    pick["children"].push_back(heliGuide);
    // Where the scene keeps the items that the test layout leaves alone (every other layout moves them).
    const struct {
        const char* item;
        V3 at;
    } kept[] = {{"IronPryer", {-10.6f, 0.05f, 22.6f}}, {"StairPiece", {-5.2f, 0.05f, -23.6f}}, {"LockerKey", {-2.0f, 0.05f, -18.0f}},
                 {"FlashLight", {-18.2f, 0.15f, 10.2f}}};  // the night layouts move it; by day it waits in the first cell
    for (const auto& k : kept)
        for (json& item : pick["children"])
            if (item.value("name", "") == k.item) item["position"] = A(k.at);
    // The gate key lies in the kitchen drawer; the placer may move it to the bedside one.
    const char* const drawers[] = {"House/Rooms/Kitchen/Kitchen Drawers", "House/Rooms/Enemy Room/Bedside Drawers"};
    for (const char* d : drawers) {
        json drawer = {{"name", "Drawer1"}, {"tag", "Drawer"},
                       {"components", json::array({{{"type", "AudioSource"}, {"playOnAwake", false}, {"clip", "DrawerOpen"}},
                                                   {{"type", "drawerControl"}, {"openPos", Arr({0, 0.72f, 0.62f})}, {"closePos", Arr({0, 0.72f, 0.26f})}}})}};
        if (d == drawers[0]) {
            json key = Item("GateKey", "GateKeyItem", {0.3f, 0.1f, 0.2f}, {0.8f, 0.7f, 0.3f});
            key["position"] = Arr({0, -0.05f, -0.15f});  // on the tray, as at "Inside"
            drawer["children"] = json::array({key});
        }
        AddChild(Must(objects, d), drawer);
    }
    json code = Item("Code", "CodeItem", {0.25f, 0.02f, 0.3f}, {0.85f, 0.82f, 0.7f});
    AddChild(pick, code);  // loose like the rest; the placer lays it on a Code_Pos spot
    auto spots = [&](const char* list) {
        json a = json::array();
        const json& g = Must(objects, std::string("ItemSpots/") + list);
        for (const json& p : g["children"]) a.push_back(std::string("ItemSpots/") + list + "/" + p["name"].get<std::string>());
        return a;
    };
    json placer = {{"type", "ObjectPlacer"}, {"Well_Pos", "Well Yard/Well/Water/Spot"}, {"wellWater", "Well Yard/Well/Water"},
                   {"drawerWithObjs", json::array({std::string(drawers[0]) + "/Drawer1", std::string(drawers[1]) + "/Drawer1"})},
                   {"KeyDrawer_Pos", json::array({std::string(drawers[0]) + "/Drawer1/Inside", std::string(drawers[1]) + "/Drawer1/Inside"})}};
    for (const char* l : {"Petrol_Pos", "Bucket_Pos", "Book_Pos", "ScrewDriver_Pos", "BigOBJ_Pos", "Key_Pos", "Code_Pos", "Pryer_Pos",
                          "StairPiece_Pos", "Welder_Pos", "FlashLight_Pos", "Heli_Test_Pos", "Door_Test_Pos"})
        placer[l] = spots(l);
    for (const char* i : {"Bucket", "SercretBook", "Petrol", "HeliKey", "BookshelfKey", "LockerKey", "Screwdriver", "HeliHandle", "Axe", "Shovel",
                          "StairPiece", "IronPryer", "FlashLight"})
        placer[i] = std::string("Pickables/") + i;
    placer["Code"] = "Pickables/Code";
    placer["GateKey"] = std::string(drawers[0]) + "/Drawer1/GateKey";
    placer["HeliGuide"] = "Pickables/HeliGuide";
    placer["Welder"] = "Hidden/WelderShelf/Welder";
    objects.push_back({{"name", "ItemPlacer"}, {"components", json::array({placer})}});
}

// The gun lies on the guard's desk, unloaded; a box of cartridges in the storage room and one on
// the kitchen counter load it one at a time. It only answers to the world's solid layer, so the
// shot passes the items, the player and every trigger volume.
void WireGun(json& objects) {
    json gun = Item("Gun", "GunItem", {0.28f, 0.12f, 0.06f}, {0.16f, 0.16f, 0.17f});
    gun["tag"] = "Gun";
    gun["position"] = Arr({-6.5f, 0.85f, 12.5f});
    gun["rotation"] = Arr({0, 80, 0});
    // The same shoot button as the interaction controller's, whose visibility gates Q.
    json shootBtn;
    for (const json& c : Must(objects, "Player/Head")["components"])
        if (c["type"] == "Interaction") shootBtn = c.value("ShootBtn", json());
    gun["components"].push_back({{"type", "GunControl"}, {"fireClip", "GunShot"}, {"shootBtn", shootBtn}, {"layermask2", 1}});
    gun["components"].push_back(json::parse(R"({"type":"AnimationPlayer","playAutomatically":false,"clip":"Recoil","clipData":[{"name":"Recoil","length":0.25,"relative":true,"tracks":[{"path":"","property":"euler","keys":[{"time":0,"value":[0,0,0]},{"time":0.05,"value":[0,0,-14]},{"time":0.25,"value":[0,0,0]}]}]}]})"));
    AddChild(Must(objects, "Pickables"), gun);
    const V3 boxes[] = {{-18.4f, 0.94f, 19.3f}, {-6.4f, 1.03f, 9.6f}};
    for (int i = 0; i < 2; ++i) {
        json b = Obj("Bullets " + std::to_string(i + 1), boxes[i], {0, 25.0f * static_cast<float>(i + 1), 0},
                     json::array({Mesh("box", {0.1f, 0.05f, 0.07f}, {0.62f, 0.48f, 0.2f}, "metal"), Box({0.16f, 0.1f, 0.12f})}));
        b["tag"] = "Bullet";
        b["layer"] = 8;
        AddChild(Must(objects, "Pickables"), b);
    }
}

// ---- The five end scenes: each its own camera move, sound and end screen ----
// The end scenes run after the play view is switched off (or, for the deaths, switch it off
// themselves), under the thick end fog and a white ambient, so every shot stays within a few
// metres of what it shows.

json Key(float t, V3 v) { return {{"time", R(t)}, {"value", A(v)}}; }

json Track(const std::string& path, const char* property, json keys, bool smooth = true) {
    return {{"path", path}, {"property", property}, {"smooth", smooth}, {"keys", std::move(keys)}};
}

// Plays one clip "End" whenever the object is switched on.
json EndClip(float length, json tracks, json events = json::array()) {
    return {{"type", "AnimationPlayer"}, {"clip", "End"},
            {"clipData", json::array({{{"name", "End"}, {"length", R(length)}, {"tracks", std::move(tracks)}, {"events", std::move(events)}}})}};
}

json UiRect(float ax0, float ay0, float ax1, float ay1, float x, float y, float w, float h) {
    return {{"type", "UIRect"}, {"anchorMin", json::array({R(ax0), R(ay0)})}, {"anchorMax", json::array({R(ax1), R(ay1)})},
            {"anchoredPosition", json::array({R(x), R(y)})}, {"sizeDelta", json::array({R(w), R(h)})}};
}

json UiLabel(const std::string& name, const char* key, const char* english, int size, json rect, json color) {
    return {{"name", name},
            {"components", json::array({std::move(rect),
                                        {{"type", "UIText"}, {"text", english}, {"fontSize", size}, {"alignment", "MiddleCenter"}, {"wrap", true},
                                         {"color", std::move(color)}, {"raycastTarget", false}},
                                        {{"type", "TextLocalization"}, {"TextKey", key}}})}};
}

json UiButton(const std::string& name, const char* key, const char* english, json rect, json color, const std::string& target, const char* method) {
    json label = UiLabel("Label", key, english, 30, UiRect(0, 0, 1, 1, 0, 0, -12, -12), json::array({1, 1, 1, 1}));
    return {{"name", name},
            {"components", json::array({std::move(rect), {{"type", "UIImage"}, {"color", std::move(color)}},
                                        {{"type", "UIButton"}, {"onClick", json::array({{{"target", target}, {"method", method}}})}}})},
            {"children", json::array({label})}};
}

// The rating page is a deployment setting; the button's Hyperlink opens it.
json RateNowButton() {
    json b = UiButton("RateNow", "EndRateNow", "Rate now", UiRect(0.5, 0, 0.5, 0, 0, 55, 300, 70), json::array({0.45, 0.08, 0.07, 0.95}), "", "");
    b["components"][2] = {{"type", "UIButton"}};
    b["components"].push_back({{"type", "Hyperlink"}, {"Url", "setting:links.ratePage"}});
    return b;
}

// The end screen over the shot: the title and one line in a band at the top, the way back to the
// menu and the rating offer at the bottom, out of the shot's way. Styled like the menu's buttons.
json EndScreen(const std::string& scene, const char* titleKey, const char* title, const char* lineKey, const char* line, bool death) {
    const std::string self = scene + "/EndScreen";
    const json titleColor = death ? json::array({0.85, 0.16, 0.12, 1}) : json::array({0.95, 0.9, 0.78, 1});
    json band = {{"name", "Band"},
                 {"components", json::array({UiRect(0, 1, 1, 1, 0, -110, 0, 220), {{"type", "UIImage"}, {"color", json::array({0, 0, 0, 0.6})}, {"raycastTarget", false}}})},
                 {"children", json::array({UiLabel("Title", titleKey, title, 64, UiRect(0, 0.42, 1, 1, 0, 0, -80, 0), titleColor),
                                           UiLabel("Line", lineKey, line, 28, UiRect(0, 0, 1, 0.46, 0, 0, -160, 0), json::array({0.9, 0.88, 0.84, 1}))})}};
    json rate = {{"name", "RateUs"}, {"active", false},
                 {"components", json::array({UiRect(0.5, 0.5, 0.5, 0.5, 0, 10, 640, 230), {{"type", "UIImage"}, {"color", json::array({0.05, 0.05, 0.06, 0.92})}}})},
                 {"children", json::array({UiLabel("Info", "EndRateInfo", "Did you enjoy the game? A rating helps us make more games.", 28,
                                                   UiRect(0, 0.4, 1, 1, 0, 0, -60, -20), json::array({0.92, 0.9, 0.86, 1})),
                                           RateNowButton()})}};
    // After a death the way back is the one thing asked for: "Main menu" alone in the middle, the
    // rating a quiet button in the corner.
    json children = json::array({band,
                                 UiButton("MenuBtn", "EndMainMenu", "Main menu",
                                          death ? UiRect(0.5, 0, 0.5, 0, 0, 96, 380, 90) : UiRect(0.5, 0, 0.5, 0, -175, 80, 320, 80),
                                          json::array({0.45, 0.08, 0.07, 0.95}), self, "ReturnToHome"),
                                 UiButton("RateBtn", "EndRateUs", "Rate the game",
                                          death ? UiRect(1, 0, 1, 0, -190, 48, 240, 56) : UiRect(0.5, 0, 0.5, 0, 175, 80, 320, 80),
                                          json::array({0.16, 0.17, 0.2, death ? 0.7 : 0.92}), self, "ShowRateUs"),
                                 rate});
    return {{"name", "EndScreen"},
            {"components", json::array({{{"type", "Canvas"}, {"referenceResolution", json::array({1280, 720})}, {"matchWidthOrHeight", 1}, {"sortOrder", 5}},
                                        {{"type", "endGame"}, {"rateUsPanel", self + "/RateUs"}}})},
            {"children", children}};
}

// The shot's camera with its listener; `music` loops under it.
json EndCamera(V3 pos, V3 rot, json clip, const char* music, json extra = json::array()) {
    json c = Obj("Camera", pos, rot,
                 json::array({{{"type", "Camera"}, {"fieldOfView", 60}, {"nearClip", 0.05}, {"farClip", 150}, {"postProcessing", true}},
                              {{"type", "AudioListener"}}, std::move(clip)}));
    c["tag"] = "MainCamera";
    for (json& e : extra) c["components"].push_back(std::move(e));
    c["children"] = json::array({Obj("Music", {}, {}, json::array({{{"type", "AudioSource"}, {"clip", music}, {"loop", true}, {"volume", 0.6}}}))});
    return c;
}

json EndScene(const char* name, const char* screen, json deactivate, json children) {
    json o = Obj(name, {}, {}, json::array({{{"type", "EndSceneController"}, {"endScreen", screen}, {"objsToDeactive", std::move(deactivate)}}}), std::move(children));
    o["active"] = false;
    return o;
}

// An escape's end screen, held back by the shot's camera (EndScreenCue) until its beat and then
// faded in, so the text never covers what the shot shows.
json StagedScreen(json screen) {
    screen["active"] = false;
    screen["components"].push_back({{"type", "UIGroup"}});
    screen["components"].push_back({{"type", "UIAutoHide"}, {"fadeInSeconds", 1.2}, {"unscaledTime", false}});
    return screen;
}

// A renderer drawn blended at `alpha`.
json Translucent(json mesh, float alpha) {
    mesh["color"].push_back(R(alpha));
    return mesh;
}

json ScreenCue(const std::string& scene) { return {{"type", "EndScreenCue"}, {"screen", scene + "/EndScreen"}}; }

json CueEvent(float t) { return {{"time", R(t)}, {"function", "ShowEndScreen"}}; }

// Beyond the gate, where play never goes: dead trees along the road, a line of leaning poles with
// their wires, a rusted sign and a wreck on the verge, so the walk out passes things in the mist.
json RoadOutside() {
    json r = json::array();
    const Rgb bark{0.15f, 0.12f, 0.1f}, rust{0.32f, 0.18f, 0.1f}, pole{0.2f, 0.16f, 0.12f};
    const struct {
        float x, z, lean, yaw;
    } trees[] = {{-3.4f, -34.5f, 7, 20}, {3.9f, -37.5f, -5, 110}, {-4.6f, -41.5f, -9, 200}, {3.1f, -45.5f, 6, 300}, {-3.2f, -49.5f, 4, 60}, {4.4f, -52, -7, 150}};
    int n = 0;
    for (const auto& t : trees) {
        const std::string name = "Dead Tree " + std::to_string(n++);
        r.push_back(Obj(name, {t.x, 0, t.z}, {0, t.yaw, 0}, json::array(),
                        json::array({Prop("Trunk", {0, 1.9f, 0}, "cylinder", {0.32f, 3.8f, 0.32f}, bark, "planks", {0, 0, t.lean}),
                                     Prop("Limb 1", {0.55f, 3.0f, 0}, "cylinder", {0.13f, 1.9f, 0.13f}, bark, "planks", {0, 0, -50}),
                                     Prop("Limb 2", {-0.45f, 2.5f, 0.2f}, "cylinder", {0.1f, 1.5f, 0.1f}, bark, "planks", {25, 0, 48}),
                                     Prop("Twig", {0.9f, 3.75f, 0.1f}, "cylinder", {0.05f, 0.9f, 0.05f}, bark, nullptr, {10, 0, -15})})));
    }
    for (int i = 0; i < 4; ++i) {
        const float z = -34.0f - 8.0f * static_cast<float>(i), lean = i % 2 ? -4.0f : 5.0f;
        r.push_back(Obj("Pole " + std::to_string(i), {-6.0f, 0, z}, {},
                        json::array(),
                        json::array({Prop("Post", {0, 3.0f, 0}, "cylinder", {0.22f, 6.0f, 0.22f}, pole, "planks", {lean, 0, 0}),
                                     Prop("Crossbar", {0, 5.6f, 0.02f * lean}, "box", {1.4f, 0.1f, 0.1f}, pole, "planks")})));
        if (i < 3)  // the wires sag between the poles: two straight runs to a low middle
            for (int w = 0; w < 2; ++w) {
                const float x = -6.55f + 1.1f * static_cast<float>(w);
                for (int h = 0; h < 2; ++h)
                    r.push_back(Prop("Wire " + std::to_string(i) + "." + std::to_string(w) + "." + std::to_string(h), {x, 5.3f, z - 2.0f - 4.0f * static_cast<float>(h)},
                                     "box", {0.02f, 0.02f, 4.05f}, {0.05f, 0.05f, 0.05f}, nullptr, {h ? -4.3f : 4.3f, 0, 0}));
            }
    }
    r.push_back(Obj("Sign", {2.4f, 0, -35.5f}, {0, 160, 0}, json::array(),
                    json::array({Prop("Post", {0, 1.1f, 0}, "cylinder", {0.08f, 2.2f, 0.08f}, {0.3f, 0.3f, 0.3f}, "metal"),
                                 Prop("Board", {0, 2.05f, 0.05f}, "box", {1.1f, 0.6f, 0.04f}, {0.5f, 0.48f, 0.4f}, "metal", {0, 0, -9}),
                                 Prop("Rust", {0.2f, 1.95f, 0.075f}, "box", {0.5f, 0.3f, 0.01f}, rust, "metal", {0, 0, -9})})));
    r.push_back(Obj("Wreck", {4.6f, 0, -42.5f}, {0, 12, 4}, json::array(),
                    json::array({Prop("Body", {0, 0.65f, 0}, "box", {1.7f, 0.7f, 3.8f}, rust, "metal"),
                                 Prop("Cab", {0, 1.25f, -0.2f}, "box", {1.5f, 0.55f, 1.8f}, {0.26f, 0.16f, 0.1f}, "metal"),
                                 Prop("Windscreen", {0, 1.25f, 0.72f}, "box", {1.4f, 0.45f, 0.02f}, {0.03f, 0.03f, 0.035f}),
                                 Prop("Wheel", {-0.85f, 0.35f, 1.2f}, "cylinder", {0.6f, 0.2f, 0.6f}, {0.05f, 0.05f, 0.05f}, nullptr, {0, 0, 90}),
                                 Prop("Wheel 2", {-0.85f, 0.3f, -1.2f}, "cylinder", {0.6f, 0.2f, 0.6f}, {0.05f, 0.05f, 0.05f}, nullptr, {0, 0, 90})})));
    return Obj("Roadside", {}, {}, json::array(), r);
}

// Through the main gate: the leaves swing out, the view walks through and on down the road past
// what stands beside it; the text comes once the wall is behind.
json GateEnding(json& objects) {
    const std::string self = "Endings/DoorEscape";
    json open = Obj("Open Gate", {0, 0, -30});
    json leaves = json::array();
    for (const char* leaf : {"Leaf West", "Leaf East"}) leaves.push_back(Must(objects, std::string("Gate/MainGate/") + leaf));
    open["children"] = leaves;
    open["components"] = json::array({EndClip(3, json::array({Track("Leaf West", "euler", json::array({Key(0, {0, 0, 0}), Key(0.6f, {0, 0, 0}), Key(2.8f, {0, 105, 0})})),
                                                              Track("Leaf East", "euler", json::array({Key(0, {0, 0, 0}), Key(0.6f, {0, 0, 0}), Key(2.8f, {0, -105, 0})}))})),
                                      {{"type", "AudioSource"}, {"clip", "GateOpen"}}});
    // The road beyond the wall, which play never shows up close.
    json road = Obj("Road", {0, 0.005f, -50}, {}, json::array({Mesh("plane", {64, 0, 40}, kGround, "dirt", true, 0.35f)}));
    json track = Obj("Track", {0, 0.012f, -46}, {}, json::array({Mesh("plane", {3.2f, 0, 32}, {0.3f, 0.28f, 0.25f}, "concrete", true, 0.5f)}));
    // The walk: a step every 0.55 s from 1.4 s, the head dipping at each footfall.
    const float start = 1.4f, stop = 11.4f, pace = 1.3f;
    json pos = json::array({Key(0, {0, 1.6f, -25})});
    for (int k = 0;; ++k) {
        const float t = start + 0.275f * static_cast<float>(k);
        if (t > stop + 1e-3f) break;
        pos.push_back(Key(t, {0.04f * std::sin(static_cast<float>(k) * 1.5708f), k % 2 ? 1.565f : 1.6f, -25 - pace * (t - start)}));
    }
    json steps = json::array();
    for (int i = 0; 1.6f + 0.55f * static_cast<float>(i) < stop; ++i)
        steps.push_back({{"time", R(1.6f + 0.55f * static_cast<float>(i))}, {"function", "footSteps"}, {"arg", std::to_string(i % 4)}});
    steps.push_back(CueEvent(6.2f));  // 6.2 s: the gate open since 2.8 s and the view a metre outside the wall
    json clip = EndClip(12, json::array({Track("", "position", pos),
                                         Track("", "euler", json::array({Key(0, {6, 180, 0}), Key(1.4f, {2, 180, 0}), Key(6, {1, 181.5f, 0}), Key(11.4f, {0, 178, 0})}))}),
                        steps);
    json cam = EndCamera({0, 1.6f, -25}, {6, 180, 0}, clip, "MusicCalm",
                         json::array({{{"type", "AudioSource"}, {"playOnAwake", false}},
                                      {{"type", "endSound"}, {"footSound", json::array({"StepDirt0", "StepDirt1", "StepDirt2", "StepDirt3"})}, {"source", self + "/Camera"}},
                                      ScreenCue(self)}));
    return EndScene("DoorEscape", "Escape01",
                    json::array({"Gate/MainGate/Leaf West", "Gate/MainGate/Leaf East", "Gate/MainGate/Chain", "Gate/MainGate/Padlock", "Gate/GateLock", "Gate/Plank",
                                 "Gate/Bolt", kScorpion}),
                    json::array({open, road, track, RoadOutside(), cam,
                                 StagedScreen(EndScreen(self, "EndEscapeTitle", "You escaped!", "EndGateLine",
                                                        "Through the main gate and into the mist. Keep walking and don't look back.", false))}));
}

// By helicopter: seen from the pad's edge, it spins up in a cloud of dust, lifts, turns south and
// climbs over the wall into the fog, its beacon the last of it; the view tilts up to keep it framed
// under the text, which comes once it is over the wall.
json HeliEnding() {
    const std::string self = "Endings/HeliEscape";
    json heli = Instance("helicopter", "Helicopter", {14.5f, 0.12f, -14.5f}, -35);
    heli["components"] = json::array({EndClip(13, json::array({Track("", "position", json::array({Key(0, {14.5f, 0.12f, -14.5f}), Key(2.5f, {14.5f, 0.12f, -14.5f}),
                                                                                                  Key(3.6f, {14.5f, 1.1f, -14.6f}), Key(6, {14.5f, 4.5f, -15.5f}),
                                                                                                  Key(9, {14.6f, 7.0f, -19}), Key(13, {15.0f, 10.5f, -26})})),
                                                               Track("", "euler", json::array({Key(0, {0, -35, 0}), Key(2.5f, {0, -35, 0}), Key(3.6f, {-2, -50, 1}),
                                                                                               Key(6, {4, -150, 0}), Key(9, {9, -172, -3}), Key(13, {10, -180, 0})})),
                                                               Track("Rotor", "euler", json::array({Key(0, {0, 20, 0}), Key(2.5f, {0, 920, 0}), Key(13, {0, 16040, 0})}), false),
                                                               Track("TailRotor", "euler", json::array({Key(0, {0, 0, 0}), Key(2.5f, {2160, 0, 0}), Key(13, {29000, 0, 0})}), false)}))});
    // A red beacon on the fin and a lamp under the belly: what the eye follows into the fog.
    heli["children"] = json::array({Obj("Beacon", {0, 2.8f, -4.6f}, {}, json::array({NoShadow(Glow(Mesh("sphere", {0.16f, 0.16f, 0.16f}, {0.6f, 0.05f, 0.03f}), {3.0f, 0.3f, 0.15f}))})),
                                    Obj("Belly Lamp", {0, 0.35f, 0.9f}, {},
                                        json::array({NoShadow(Glow(Mesh("sphere", {0.22f, 0.12f, 0.22f}, {0.9f, 0.9f, 0.8f}), {2.5f, 2.4f, 2.0f})),
                                                     PointLight({1.0f, 0.95f, 0.85f}, 2.0f, 9)}))});
    // The rotor's wash: a ring of dust that spreads from the skids as it spins up and dies as it climbs.
    json dust = Obj("Downwash", {14.5f, 0.16f, -14.5f}, {},
                    json::array({Translucent(NoShadow(Mesh("cylinder", {6, 0.25f, 6}, {0.42f, 0.38f, 0.32f}, "dirt")), 0.35f),
                                 EndClip(13, json::array({Track("", "scale", json::array({Key(0, {0, 0, 0}), Key(1.2f, {0.15f, 1, 0.15f}), Key(3.2f, {0.9f, 1.4f, 0.9f}),
                                                                                          Key(5.5f, {1.3f, 1, 1.3f}), Key(7.5f, {0, 0, 0})}))}))}));
    json clip = EndClip(13, json::array({Track("", "euler", json::array({Key(0, {4, 130, 0}), Key(2.5f, {4, 130, 0}), Key(3.6f, {-2, 131, 0}), Key(6, {-17, 137, 0}),
                                                                         Key(9, {-27, 149, 0}), Key(13, {-28.5f, 159, 0})}))}),
                        json::array({CueEvent(8.0f)}));  // 8 s: climbing past 6 m, over the wall's top
    json cam = EndCamera({8.5f, 1.5f, -9}, {4, 130, 0}, clip, "MusicCalm", json::array({ScreenCue(self)}));
    return EndScene("HeliEscape", "Escape02", json::array({"Helipad/Helicop"}),
                    json::array({heli, dust, cam,
                                 StagedScreen(EndScreen(self, "EndEscapeTitle", "You escaped!", "EndHeliLine",
                                                        "The helicopter lifts you over the walls, and the compound sinks into the fog below.", false))}));
}

// Through the sewer: the grate lies aside; the view steps to the hole, climbs down the rungs facing
// the shaft wall, turns at the bottom to the tunnel and the pale daylight at its end, and walks on.
json SewerEnding() {
    const std::string self = "Endings/SewerEscape";
    const V3 at{25, 0, 25};
    const Rgb wall{0.24f, 0.23f, 0.2f}, slime{0.16f, 0.19f, 0.12f}, rusty{0.3f, 0.18f, 0.1f};
    const float floorY = -4.4f, roofY = -2.2f;
    // The collar as a ring round the open hole (the play scene's is a solid block): its inner faces
    // and the top rungs go down into a black pit, which the ground leaves no room to dig.
    json shaft = json::array({Obj("Pit", {at.x, 0.004f, at.z}, {}, json::array({Mesh("plane", {1.1f, 0, 1.1f}, {0.004f, 0.004f, 0.004f})}))});
    for (int i = 0; i < 4; ++i) {
        const bool ns = i < 2;
        const float sgn = i % 2 ? 1.0f : -1.0f;
        shaft.push_back(Obj("Collar " + std::to_string(i), ns ? V3{at.x, 0.15f, at.z + sgn * 0.725f} : V3{at.x + sgn * 0.725f, 0.15f, at.z}, {},
                            json::array({Mesh("box", ns ? V3{1.8f, 0.3f, 0.35f} : V3{0.35f, 0.3f, 1.1f}, kConcrete, "concrete")})));
    }
    // The grate, lifted off and dropped beside the collar.
    shaft.push_back(Obj("Grate Aside", {at.x + 1.35f, 0.22f, at.z + 0.2f}, {0, 20, 10}, json::array({Mesh("box", {1.2f, 0.05f, 1.2f}, {0.15f, 0.15f, 0.14f}, "metal")}),
                        json::array({Obj("Bar", {0, 0.04f, 0}, {}, json::array({Mesh("box", {1.1f, 0.03f, 0.08f}, kIron, "metal")})),
                                     Obj("Bar 2", {0, 0.04f, 0}, {0, 90, 0}, json::array({Mesh("box", {1.1f, 0.03f, 0.08f}, kIron, "metal")}))})));
    // The shaft: four walls down to the tunnel, the south one open below the tunnel's roof.
    for (int i = 0; i < 4; ++i) {
        const float sx = i == 0 ? 1.0f : i == 1 ? -1.0f : 0, sz = i == 2 ? 1.0f : i == 3 ? -1.0f : 0;
        const float bottom = i == 3 ? roofY : floorY, h = -0.02f - bottom;
        const V3 size = sx != 0 ? V3{0.1f, h, 1.7f} : V3{1.7f, h, 0.1f};
        shaft.push_back(Obj("Wall " + std::to_string(i), {at.x + 0.8f * sx, bottom + h * 0.5f, at.z + 0.8f * sz}, {},
                            json::array({Mesh("box", size, wall, "concrete")})));
    }
    // The rungs run from inside the collar down the shaft's north wall.
    for (int r = 0; r < 10; ++r)
        shaft.push_back(Obj("Rung " + std::to_string(r), {at.x, 0.2f - 0.5f * static_cast<float>(r), at.z + (r < 1 ? 0.45f : 0.7f)}, {},
                            json::array({Mesh("box", {0.5f, 0.04f, 0.04f}, rusty, "metal")})));
    shaft.push_back(Obj("Shaft Floor", {at.x, floorY - 0.05f, at.z}, {}, json::array({Mesh("box", {1.7f, 0.1f, 1.7f}, wall, "concrete")})));
    // The tunnel south from the shaft's foot: walkways either side of a channel of black water,
    // pipes along one wall, two caged lamps, and the outfall's grille with daylight behind it.
    const float z0 = at.z - 0.75f, z1 = 15.5f, zc = (z0 + z1) * 0.5f, len = z0 - z1;
    json t = json::array();
    t.push_back(Obj("Walkway West", {at.x - 0.7f, floorY - 0.05f, zc}, {}, json::array({Mesh("box", {0.45f, 0.1f, len}, wall, "concrete")})));
    t.push_back(Obj("Walkway East", {at.x + 0.7f, floorY - 0.05f, zc}, {}, json::array({Mesh("box", {0.45f, 0.1f, len}, wall, "concrete")})));
    t.push_back(Obj("Channel", {at.x, floorY - 0.25f, zc}, {}, json::array({Mesh("box", {0.95f, 0.1f, len}, slime, "concrete")})));
    t.push_back(Obj("Water", {at.x, floorY - 0.14f, zc}, {}, json::array({Glow(Mesh("box", {0.95f, 0.01f, len}, {0.02f, 0.03f, 0.025f}), {0.015f, 0.025f, 0.02f})})));
    t.push_back(Obj("Tunnel West", {at.x - 0.98f, (floorY + roofY) * 0.5f, zc}, {}, json::array({Mesh("box", {0.1f, roofY - floorY, len}, wall, "concrete")})));
    t.push_back(Obj("Tunnel East", {at.x + 0.98f, (floorY + roofY) * 0.5f, zc}, {}, json::array({Mesh("box", {0.1f, roofY - floorY, len}, wall, "concrete")})));
    t.push_back(Obj("Tunnel Roof", {at.x, roofY + 0.05f, zc}, {}, json::array({Mesh("box", {2.06f, 0.1f, len}, wall, "concrete")})));
    t.push_back(Obj("Slime", {at.x - 0.92f, floorY + 0.3f, zc}, {}, json::array({Mesh("box", {0.02f, 0.5f, len}, slime, "dirt")})));
    for (int p = 0; p < 2; ++p)
        t.push_back(Obj("Pipe " + std::to_string(p), {at.x + 0.82f, roofY - 0.35f - 0.24f * static_cast<float>(p), zc}, {90, 0, 0},
                        json::array({Mesh("cylinder", {0.16f - 0.04f * static_cast<float>(p), len, 0.16f - 0.04f * static_cast<float>(p)}, rusty, "metal")})));
    for (int l = 0; l < 2; ++l) {
        const float z = 22.0f - 3.8f * static_cast<float>(l);
        t.push_back(Obj("Lamp " + std::to_string(l), {at.x - 0.85f, roofY - 0.3f, z}, {},
                        json::array({NoShadow(Glow(Mesh("sphere", {0.12f, 0.14f, 0.12f}, {0.8f, 0.85f, 0.5f}), {0.7f, 0.75f, 0.35f})),
                                     PointLight({0.75f, 0.85f, 0.5f}, 1.3f, 4.5f)}),
                        json::array({Obj("Cage", {}, {}, json::array({Translucent(Mesh("box", {0.16f, 0.2f, 0.16f}, {0.08f, 0.08f, 0.07f}, "metal"), 0.6f)}))})));
    }
    t.push_back(Obj("Daylight", {at.x, floorY + 1.0f, z1 - 0.05f}, {},
                    json::array({Glow(Mesh("box", {1.86f, 2.2f, 0.05f}, {0.9f, 0.88f, 0.8f}), {1.3f, 1.25f, 1.1f}), PointLight({0.95f, 0.95f, 0.9f}, 1.5f, 5)})));
    for (int b = 0; b < 6; ++b)
        t.push_back(Obj("Outfall Bar " + std::to_string(b), {at.x - 0.75f + 0.3f * static_cast<float>(b), floorY + 1.0f, z1 + 0.1f}, {},
                        json::array({Mesh("cylinder", {0.05f, 2.2f, 0.05f}, {0.05f, 0.05f, 0.045f}, "metal")})));
    for (json& o : t) shaft.push_back(o);
    shaft.push_back(Obj("Far Light", {at.x, -3.4f, at.z}, {}, json::array({PointLight({0.45f, 0.6f, 0.4f}, 1.0f, 3.5f)})));
    // Under the ground, the sun and the sky's haze must not reach in.
    for (json& o : shaft)
        if (o.value("name", "") != "Grate Aside") Shelter(o);
    // The climb: a rung every 0.6 s, a short drop and a hold for each, facing the ladder.
    json pos = json::array({Key(0, {at.x, 1.65f, at.z - 1.7f}), Key(1.8f, {at.x, 1.55f, at.z - 1.1f}), Key(3.2f, {at.x, 1.0f, at.z - 0.05f})});
    json rot = json::array({Key(0, {38, 0, 0}), Key(1.8f, {50, 0, 0}), Key(3.2f, {34, 0, 0})});
    const int rungs = 6;
    for (int k = 1; k <= rungs; ++k) {
        const float t0 = 3.2f + 0.8f * static_cast<float>(k);
        const float y = 1.0f - 0.63f * static_cast<float>(k);
        const float z = at.z - (k == 1 ? 0.15f : 0.25f);
        pos.push_back(Key(t0 - 0.35f, {at.x, y + 0.1f, z}));
        pos.push_back(Key(t0, {at.x, y, z}));
    }
    const float bottom = 3.2f + 0.8f * rungs;  // 8 s, the eye 1.6 m over the walkway
    rot.push_back(Key(bottom, {8, 0, 0}));
    // Held a moment at the foot, so the turn's curve does not start it turning on the ladder.
    pos.push_back(Key(bottom + 0.3f, {at.x, floorY + 1.6f, at.z - 0.25f}));
    rot.push_back(Key(bottom + 0.3f, {8, 0, 0}));
    pos.push_back(Key(bottom + 1.6f, {at.x, floorY + 1.6f, at.z - 0.3f}));
    rot.push_back(Key(bottom + 1.6f, {6, 180, 0}));
    pos.push_back(Key(12, {at.x - 0.1f, floorY + 1.58f, at.z - 2.2f}));
    rot.push_back(Key(12, {4, 181, 0}));
    json clip = EndClip(12, json::array({Track("", "position", pos), Track("", "euler", rot)}),
                        json::array({CueEvent(bottom + 2.0f)}));  // turned to the tunnel and its daylight
    json cam = EndCamera({at.x, 1.65f, at.z - 1.7f}, {38, 0, 0}, clip, "MusicCalm", json::array({ScreenCue(self)}));
    json scene = EndScene("SewerEscape", "Escape03", json::array({"scorpionArea/Sewer", "scorpionArea/Manhole Collar", kScorpion}), shaft);
    scene["children"].push_back(cam);
    scene["children"].push_back(StagedScreen(EndScreen(self, "EndEscapeTitle", "You escaped!", "EndSewerLine",
                                                       "Down the sewer and out of his reach. Somewhere ahead there is daylight.", false)));
    return scene;
}

// The two final deaths: the cell floor, and the open grave behind the house.
json DeathEnding(const char* name, const char* screen, V3 from, V3 to, V3 rotFrom, V3 rotTo, const char* lineKey, const char* line) {
    const std::string self = std::string("DeathScenes/") + name;
    json clip = EndClip(9, json::array({Track("", "position", json::array({Key(0, from), Key(9, to)})), Track("", "euler", json::array({Key(0, rotFrom), Key(9, rotTo)}))}));
    json o = EndScene(name, screen, json::array({"Player", kEnemy, kScorpion}),
                      json::array({EndCamera(from, rotFrom, clip, "AmbientNight"), EndScreen(self, "EndDeathTitle", "Game over", lineKey, line, true)}));
    return o;
}

void WireEndings(json& objects) {
    objects.push_back(Obj("Endings", {}, {}, json::array(), json::array({GateEnding(objects), HeliEnding(), SewerEnding()})));
    Must(objects, "DeathScenes")["children"] =
        json::array({DeathEnding("Death01", "Death01", {-18.6f, 0.22f, 8.3f}, {-18.4f, 0.3f, 8.5f}, {-8, 90, 14}, {-14, 86, 18}, "EndDeath1Line",
                                 "The cell door closes for the last time."),
                     DeathEnding("Death02", "Death02", {-13, 2.6f, 23.2f}, {-13, 1.5f, 24.4f}, {55, 0, 0}, {72, 0, 0}, "EndDeath2Line",
                                 "The compound keeps its prisoners.")});
    for (json& c : Must(objects, "GameManager")["components"])
        if (c["type"] == "gameController") {
            c["codeLock"] = "Gate/CodeLock";
        }
    Must(objects, "GameManager")["components"].push_back({{"type", "gameComplete"}, {"Enemy", kEnemy}, {"player", "Player"}, {"canvasPlayer", "Canvas"},
                                                          {"doorEscapeScene", "Endings/DoorEscape"}, {"heliEscapeScene", "Endings/HeliEscape"},
                                                          {"sewerEscapeScene", "Endings/SewerEscape"}});
    for (json& c : Must(objects, "ReferenceController")["components"]) {
        c["heliGuide"] = "Helipad/Helicop/GuideInPlace";
        c["heliEscape"] = "Helipad/Helicop";
        c["sewerEscape"] = "scorpionArea/Sewer";
    }
}

// The deaths frame their captor: the guard waits outside the cell door in the first and stands on
// the grave over the player in the second. A figure of his own, idling, since the guard of play is
// switched off with the scene.
void DressDeathScenes(json& objects) {
    auto guard = [](V3 at, float yaw) {
        return Obj("Guard", at, {0, yaw, 0}, json::array({{{"type", "Animator"}, {"controller", "enemy"}}}),
                   json::array({{{"template", "guardRig"}, {"name", "Hips"}}}));
    };
    AddChild(Must(objects, "DeathScenes/Death01"), guard({-13.35f, 0.1f, 8.75f}, -95));
    json& grave = Must(objects, "DeathScenes/Death02");
    AddChild(grave, guard({-12.15f, 0.1f, 25.15f}, 205));
    AddChild(grave, Obj("Shovel", {-13.75f, 0.55f, 25.2f}, {8, 0, 12}, json::array(),
                        json::array({Obj("Shaft", {}, {}, json::array({Mesh("cylinder", {0.04f, 1.0f, 0.04f}, {0.3f, 0.22f, 0.14f}, "planks")})),
                                     Obj("Blade", {0, -0.55f, 0}, {}, json::array({Mesh("box", {0.24f, 0.3f, 0.02f}, {0.3f, 0.3f, 0.3f}, "metal")}))})));
}

void WireGame(json& objects) {
    for (json& o : compound::FixedObjects()) objects.push_back(std::move(o));
    WireDoors(objects);
    WireCabinets(objects);
    WireHidingPlaces(objects);
    WireCrackingPoints(objects);
    WireEnemy(objects);
    WireScorpion(objects);
    WirePlayer(objects);
    WireManager(objects);
    WireGateRoute(objects);
    WireKeypadCover(objects);
    WireHeliRoute(objects);
    WireSewerRoute(objects);
    WireWell(objects);
    WireItems(objects);
    WireGun(objects);
    WireEndings(objects);
    DressDeathScenes(objects);
}

}  // namespace

int main(int argc, char** argv) {
    bool usage = argc < 2;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--dark") gDark = true;
        else if (a == "--game") gGame = true;
        else usage = true;
    }
    if (usage) {
        std::fprintf(stderr, "usage: make_compound_scene OUT.json [--dark] [--game]\n");
        return 2;
    }
    json scene;
    scene["comment"] =
        std::string(gDark ? "The compound by night, its lamps dead" : "The compound at dusk") +
        (gGame ? std::string(", the playable scene: the geometry with the game manager, the player, the guard, the "
                             "scorpion, the doors, hiding places and cracking points wired (written by tools/make_compound_scene). ")
               : std::string(", geometry and named places only (written by tools/make_compound_scene). ")) +
        "The walled yard with the main gate and the keypad, the house with two cells, storage, kitchen "
        "and the enemy's room, the well, the electric box, the grave and power button behind the house, "
        "the helicopter on its pad, the scorpion's fenced corner with the sewer entrance, three wardrobes "
        "to hide in, two crawl holes, floor-material volumes, cracking points, patrol and start points.";
    scene["settings"] = {
        {"render", RenderSettingsJson()},
        {"navigation", {{"agentRadius", 0.4}, {"agentHeight", 1.8}, {"agentClimb", 0.35}}},
        {"physics", {{"gravity", json::array({0, -9.81, 0})}}}};
    json objects = json::array();
    objects.push_back(Sun());
    objects.push_back(Yard());
    objects.push_back(Perimeter());
    objects.push_back(Gate());
    objects.push_back(House());
    DressRooms(objects.back());
    objects.push_back(Well());
    objects.push_back(Helipad());
    objects.push_back(Graveyard());
    DressGraveyard(objects.back());
    objects.push_back(ScorpionCorner());
    objects.push_back(YardProps());
    objects.push_back(FloorVolumes());
    objects.push_back(CrackingPoints());
    objects.push_back(LooseBoards());
    objects.push_back(Points());
    objects.push_back(ItemSpots());
    objects.push_back(Obj("Pickables"));  // loose items live here
    // The guard at his post; his game components come with the game scene.
    json enemy = Instance("enemy", "enemy", {-9, 0.1f, 16}, 180);
    enemy["components"] = json::array({{{"type", "Animator"}, {"controller", "enemy"}}});
    objects.push_back(enemy);
    json player = Instance("playerBody", "Player", {-17.5f, 1.0f, 8.5f}, 90);
    objects.push_back(player);
    if (gGame) {
        WireGame(objects);
        // The doorways are 1.1 m wide: on the default 0.2 m voxels, eroded by the agents' radius,
        // some of them keep no walkable cell depending on how they fall on the grid.
        scene["settings"]["navigation"]["cellSize"] = 0.1;
    }
    scene["objects"] = objects;

    std::ofstream out(argv[1]);
    out << scene.dump(1) << "\n";
    return out ? 0 : 1;
}
