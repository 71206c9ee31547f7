// ArtJson.h -- small builders for scene-file JSON shared by the art and level generators.
#pragma once

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace art {

using nlohmann::json;

struct V3 {
    float x = 0, y = 0, z = 0;
};
struct Rgb {
    float r = 1, g = 1, b = 1;
};

// Rounded to millimetres so generated files stay small and diff cleanly.
inline double R(double v) { return std::round(v * 1000.0) / 1000.0; }
inline json A(V3 v) { return json::array({R(v.x), R(v.y), R(v.z)}); }
inline json A(Rgb c) { return json::array({R(c.r), R(c.g), R(c.b)}); }

// A renderer of a primitive: mesh is box, plane, cylinder, sphere, capsule or wedge.
inline json Mesh(const char* mesh, V3 size, Rgb color, const char* texture = nullptr, bool isStatic = false,
                 float tiling = 0) {
    json m = {{"type", "MeshRenderer"}, {"mesh", mesh}, {"size", A(size)}, {"color", A(color)}};
    if (texture) m["texture"] = texture;
    if (tiling > 0) {
        m["worldUV"] = true;
        m["tiling"] = json::array({R(tiling), R(tiling)});
    }
    if (isStatic) m["static"] = true;
    return m;
}
inline json Glow(json mesh, Rgb emission) {
    mesh["emission"] = A(emission);
    return mesh;
}
inline json NoShadow(json mesh) {
    mesh["castShadows"] = false;
    return mesh;
}
inline json BoxCol(V3 size, V3 center = {}, bool trigger = false) {
    json c = {{"type", "BoxCollider"}, {"size", A(size)}};
    if (center.x != 0 || center.y != 0 || center.z != 0) c["center"] = A(center);
    if (trigger) c["isTrigger"] = true;
    return c;
}
inline json CapsuleCol(float radius, float height, V3 center = {}) {
    json c = {{"type", "CapsuleCollider"}, {"radius", R(radius)}, {"height", R(height)}};
    if (center.x != 0 || center.y != 0 || center.z != 0) c["center"] = A(center);
    return c;
}
inline json PointLight(Rgb color, float intensity, float range) {
    return {{"type", "Light"}, {"lightType", "Point"}, {"color", A(color)}, {"intensity", R(intensity)},
            {"range", R(range)}};
}

// An object; empty arrays and zero transforms are left out.
inline json Obj(const std::string& name, V3 pos = {}, V3 rot = {}, json components = json::array(),
                json children = json::array()) {
    json o = {{"name", name}};
    if (pos.x != 0 || pos.y != 0 || pos.z != 0) o["position"] = A(pos);
    if (rot.x != 0 || rot.y != 0 || rot.z != 0) o["rotation"] = A(rot);
    if (!components.empty()) o["components"] = std::move(components);
    if (!children.empty()) o["children"] = std::move(children);
    return o;
}
inline json Tagged(json o, const char* tag) {
    o["tag"] = tag;
    return o;
}
// An instance of data/prefabs/<name>.json.
inline json Instance(const char* prefab, const std::string& name, V3 pos, float yaw = 0) {
    json o = {{"template", prefab}, {"name", name}, {"position", A(pos)}};
    if (yaw != 0) o["rotation"] = json::array({0, R(yaw), 0});
    return o;
}

}  // namespace art
