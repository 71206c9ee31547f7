// Material.h -- a shader with named colour properties and one tiled procedural texture.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {

// Shaders: "Standard" (per-pixel lit, fogged, shadowed), "Unlit" (colour and texture only,
// still fogged) and "Indoor" (Standard without the directional light: surfaces under a roof that
// the sun or moon never reaches, which the levels without a shadow map would otherwise light)
// and "Halo" (the glow round a light: added to what is behind it, brightest where the surface
// faces the eye and fading to nothing at the silhouette, so a sphere draws as a soft disc of its
// emission; the fog dims it less than it dims surfaces). Properties every material has: "_BaseColor" (white; alpha below 1 draws it
// blended) and "_EmissionColor" (black; added after lighting). Other names may be set and
// read back but no shader uses them.
//
// A material is shared by every renderer holding it; MeshRenderer::material() gives a
// renderer its own copy. Named materials (Material::Find) come from scene settings
// "render": {"materials": {"name": {...}}} or from code (Material::Register).
class Material {
public:
    explicit Material(std::string shader = "Standard");
    static std::shared_ptr<Material> Create(std::string shader = "Standard") {
        return std::make_shared<Material>(std::move(shader));
    }
    // A copy with its own identity (same properties, texture and tiling).
    std::shared_ptr<Material> Clone() const;

    std::string name;

    const std::string& shader() const { return shader_; }
    // Unknown shaders log a warning and fall back to "Standard".
    void SetShader(std::string_view shader);
    bool unlit() const { return shader_ == "Unlit"; }
    bool sheltered() const { return shader_ == "Indoor"; }
    bool halo() const { return shader_ == "Halo"; }

    void SetColor(std::string_view property, Color c);
    // Unknown properties log a warning and read as (0, 0, 0, 0).
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;
    Color color() const { return baseColor_; }
    void SetColor(Color c) { SetColor("_BaseColor", c); }
    Color emission() const { return emission_; }
    bool transparent() const { return baseColor_.a < 0.999f || halo(); }

    // A procedural texture by name ("brick", "tiles", ...; see ProceduralTexture) or "" for none.
    const std::string& texture() const { return texture_; }
    void SetTexture(std::string name) { texture_ = std::move(name); }
    // UV scale and offset applied to the mesh's UVs.
    Vec2 tiling() const { return tiling_; }
    void SetTiling(Vec2 t);
    Vec2 offset() const { return offset_; }
    void SetOffset(Vec2 o) { offset_ = o; }
    // The texture pack this material always uses (0 or 1), or -1 to follow the active pack.
    int texturePack() const { return texturePack_; }
    void SetTexturePack(int pack);

    uint64_t id() const { return id_; }

    // Reads {"shader", "color", "emission", "texture", "tiling", "offset", "texturePack",
    // "colors": {"_Name": [r,g,b,a]}}; bad members log a warning and keep their value.
    void ApplyJson(const Json& j, std::string_view context);

    // The named-material library.
    static std::shared_ptr<Material> Find(std::string_view name);
    static void Register(const std::string& name, std::shared_ptr<Material> m);
    static void ClearLibrary();

private:
    std::string shader_;
    Color baseColor_ = Color::White();
    Color emission_ = Color::Black();
    std::vector<std::pair<std::string, Color>> extra_;
    std::string texture_;
    Vec2 tiling_{1, 1};
    Vec2 offset_{0, 0};
    int texturePack_ = -1;
    uint64_t id_;
};

}  // namespace engine
