// make_sandbox_scene.cpp -- writes the sandbox scene (the compound-sized fixture with a
// walkable first-person player, lights, a patrolling agent, falling crates and a trigger) as
// a scene file. Usage: make_sandbox_scene OUT.json
#include <cstdio>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "bench/fixtures/CompoundLayout.h"

using nlohmann::json;

namespace {

// The x, y, z order gives the same three-number shape as the position literals typed out in main,
// so layout boxes and hand-placed objects share one format.
json V(engine::Vec3 v) { return json::array({v.x, v.y, v.z}); }
json C(engine::Color c) { return json::array({c.r, c.g, c.b}); }

// Turns one layout box into a scene object with a renderer and a collider. Both take b.size, so
// the visible box and the solid one keep the same extents.
json Box(const fixture::Box& b, int index) {
    // nlohmann/json reads a braced list as an object when every element is a pair led by a string,
    // and as an array otherwise. Lists that must stay arrays are therefore wrapped in json::array,
    // here and throughout main.
    json renderer = {{"type", "MeshRenderer"}, {"mesh", "box"}, {"size", V(b.size)},
                     {"color", C(b.color)}, {"texture", fixture::TextureFor(b.kind)}, {"worldUV", true},
                     {"tiling", json::array({0.5, 0.5})}, {"static", true}};
    json collider = {{"type", "BoxCollider"}, {"size", V(b.size)}};
    // The index keeps names distinct when several boxes have the same kind. Yaw goes in the middle
    // slot, so a box turns only about the y axis.
    return {{"name", std::string(fixture::KindName(b.kind)) + " " + std::to_string(index)},
            {"position", V(b.center)},
            {"rotation", json::array({0, b.yaw, 0})},
            {"components", json::array({renderer, collider})}};
}

// Builds a container object that has a name and children but no position or components of its own.
// Callers pass their arrays as lvalues, so each is copied into the parameter and the move affects
// only that copy.
json Group(const char* name, json children) {
    return {{"name", name}, {"children", std::move(children)}};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sandbox_scene OUT.json\n");
        return 2;
    }
    // Starting as explicit arrays means a group that receives no boxes is written as [] and not as
    // null.
    json walls = json::array(), house = json::array(), props = json::array(), ground = json::array();
    // One counter runs over the whole layout, so the numbers within a group can have gaps.
    int i = 0;
    for (const auto& b : fixture::CompoundLayout()) {
        json o = Box(b, i++);
        // Only the box centre is tested, and the bounds are strict: a centre at x = -14, z = 13 is
        // inside, while one at x = -21 is not.
        bool inHouse = b.center.x > -21 && b.center.x < -7 && b.center.z > 7 && b.center.z < 19;
        // The order of the tests matters. Ground wins even inside the house area, and the house
        // test comes before the wall test so that house walls don't land in Perimeter. Whatever is
        // left goes to Yard.
        if (b.kind == fixture::BoxKind::Ground) ground.push_back(o);
        else if (inHouse) house.push_back(o);
        else if (b.kind == fixture::BoxKind::Wall) walls.push_back(o);
        else props.push_back(o);
    }

    json scene;
    // Fog and sky use the same colour, so distant geometry fades into the background without a
    // visible edge. The navigation radius, height and climb equal the player's radius, height and
    // stepOffset below, and the Walker repeats the radius and height; change them together.
    scene["settings"] = {
        {"render",
         {{"ambient", json::array({0.22, 0.22, 0.27})},
          {"fog", true},
          {"fogDensity", 0.025},
          {"fogColor", json::array({0.16, 0.17, 0.21})},
          {"skyColor", json::array({0.16, 0.17, 0.21})}}},
        {"navigation", {{"agentRadius", 0.4}, {"agentHeight", 1.8}, {"agentClimb", 0.35}}},
        {"physics", {{"gravity", json::array({0, -9.81, 0})}}}};

    json objects = json::array();
    // The cameraTransform string "Player/Head" spells out this object's name and its child's name,
    // so renaming either means updating the string too.
    objects.push_back(
        {{"name", "Player"},
         {"tag", "Player"},
         {"position", json::array({6, 1.0, -18})},
         {"components",
          json::array({{{"type", "CharacterController"}, {"radius", 0.4}, {"height", 1.8}, {"stepOffset", 0.35}},
                       {{"type", "SandboxPlayer"}, {"cameraTransform", "Player/Head"}}})},
         {"children",
          json::array({{{"name", "Head"},
                        {"tag", "MainCamera"},
                        {"position", json::array({0, 0.7, 0})},
                        {"components",
                         json::array({{{"type", "Camera"}, {"fieldOfView", 65}, {"farClip", 150}, {"postProcessing", true}},
                                      {{"type", "Light"}, {"lightType", "Spot"}, {"color", json::array({1, 0.95, 0.85})},
                                       {"intensity", 1.1}, {"range", 18}, {"spotAngle", 45}}})}}})}});
    // This is the only light in the scene that sets shadows.
    objects.push_back({{"name", "Moon"},
                       {"rotation", json::array({45, -35, 0})},
                       {"components", json::array({{{"type", "Light"}, {"lightType", "Directional"},
                                                    {"color", json::array({0.7, 0.75, 0.95})},
                                                    {"intensity", 0.6}, {"shadows", true}}})}});
    const engine::Vec3 lamps[] = {{-27, 3.5f, -27}, {27, 3.5f, -27}, {27, 3.5f, 27}, {-5, 3.5f, 12}};
    json lampObjects = json::array();
    // The bound 4 repeats the length of lamps, so adding a lamp means raising it as well. Each
    // lamp pairs a point light with a small emissive sphere at the same position.
    for (int l = 0; l < 4; ++l)
        lampObjects.push_back({{"name", "Lamp " + std::to_string(l)},
                               {"position", V(lamps[l])},
                               {"components", json::array({{{"type", "Light"}, {"lightType", "Point"},
                                                            {"color", json::array({1.0, 0.8, 0.55})},
                                                            {"intensity", 1.4}, {"range", 14}},
                                                           {{"type", "MeshRenderer"}, {"mesh", "sphere"},
                                                            {"size", json::array({0.3, 0.3, 0.3})},
                                                            {"color", json::array({1.0, 0.9, 0.7})},
                                                            {"emission", json::array({1.0, 0.85, 0.6})}}})}});
    objects.push_back(Group("Lamps", lampObjects));
    objects.push_back(Group("Ground", ground));
    objects.push_back(Group("Perimeter", walls));
    objects.push_back(Group("House", house));
    objects.push_back(Group("Yard", props));

    // Crates that fall onto the ground at start, near the player.
    json crates = json::array();
    // Each crate is shifted, raised and turned a little more than the last: crate 0 starts at x =
    // -4, y = 2 with no yaw, crate 3 at x = -0.1, y = 4.4 with a yaw of 51. The 1.3 spacing
    // exceeds the 0.7 box size, so they start apart.
    for (int c = 0; c < 4; ++c)
        crates.push_back({{"name", "Falling Crate " + std::to_string(c)},
                          {"position", json::array({-4.0 + 1.3 * c, 2.0 + 0.8 * c, -14})},
                          {"rotation", json::array({0, 17 * c, 10})},
                          {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "box"},
                                                       {"size", json::array({0.7, 0.7, 0.7})},
                                                       {"color", json::array({0.6, 0.45, 0.28})},
                                                       {"texture", "planks"}},
                                                      {{"type", "BoxCollider"}, {"size", json::array({0.7, 0.7, 0.7})}},
                                                      {{"type", "Rigidbody"}, {"mass", 8}}})}});
    objects.push_back(Group("Crates", crates));

    // A patrolling agent and its route round the yard.
    const engine::Vec3 route[] = {{-5, 0, -10}, {20, 0, -12}, {10, 0, 20}, {-5, 0, 5}};
    json points = json::array();
    for (int p = 0; p < 4; ++p) points.push_back({{"name", "Point " + std::to_string(p)}, {"position", V(route[p])}});
    // The Walker's SandboxPatrol component refers to this object by its name, so the two strings
    // must match.
    objects.push_back({{"name", "Patrol Route"}, {"children", points}});
    // The start position equals the first route point. The Body offset of 0.9 is half the 1.8
    // height used by both the agent and the capsule.
    objects.push_back({{"name", "Walker"},
                       {"position", json::array({-5, 0, -10})},
                       {"components", json::array({{{"type", "NavMeshAgent"}, {"speed", 2.5}, {"radius", 0.4}, {"height", 1.8}},
                                                   {{"type", "SandboxPatrol"}, {"route", "Patrol Route"}}})},
                       {"children", json::array({{{"name", "Body"},
                                                  {"position", json::array({0, 0.9, 0})},
                                                  {"components", json::array({{{"type", "MeshRenderer"}, {"mesh", "capsule"},
                                                                               {"size", json::array({0.8, 1.8, 0.8})},
                                                                               {"color", json::array({0.5, 0.12, 0.1})}}})}}})}});
    // A trigger volume at the gate (layer 2: rays pass through it).
    objects.push_back({{"name", "Gate Trigger"},
                       {"layer", 2},
                       {"position", json::array({0, 1.5, -29})},
                       {"components", json::array({{{"type", "BoxCollider"}, {"isTrigger", true},
                                                    {"size", json::array({4, 3, 2})}}})}});
    // The on-device log console, closed until a three-finger tap or F2.
    objects.push_back({{"name", "DebugConsole"},
                       {"components", json::array({{{"type", "ConsoleToGUI"}, {"allowConsole", false}, {"triplePress", false}}})}});
    scene["objects"] = objects;

    // Opening truncates an existing file, so this waits until the whole scene has been built in
    // memory.
    std::ofstream out(argv[1]);
    // Indents by one space per level. The default json object type sorts its keys, so they appear
    // alphabetically, while arrays keep the order of the pushes above.
    out << scene.dump(1) << "\n";
    // If the file could not be opened, the stream is already in a failed state, the write does
    // nothing and the exit code is 1, distinct from 2 for wrong usage.
    return out ? 0 : 1;
}
