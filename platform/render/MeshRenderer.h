// MeshRenderer.h -- draws a mesh with a material at its object's transform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace engine {

// Scene fields (all optional):
//   "mesh":        "box" | "plane" | "cylinder" | "sphere" | "capsule" | "wedge"   (default box)
//   "size":        [x, y, z] full extent of the primitive in metres, before the transform's scale
//   "worldUV":     true: UVs in metres, so "tiling" is repeats per metre (floors, long walls)
//   "material":    name of a shared material (scene settings render.materials); when set, the
//                  look fields below are ignored
//   "shader":      "Standard" (lit), "Unlit" or "Indoor" (lit, but not by the directional light)
//   "color":       base colour [r, g, b, a] or "#rrggbb"; alpha below 1 draws blended
//   "emission":    colour added after lighting (lamps, screens)
//   "texture":     procedural texture: tiles, planks, dirt, brick, concrete, metal, grass
//   "tiling":      [u, v] texture repeats; "offset": [u, v]
//   "texturePack": -1 follows RenderSystem::SetTexturePack, 0 (worn) or 1 (clean) pins one
//   "static":      true for geometry that never moves: merged into one draw per material
//   "castShadows": whether it darkens others in the directional light's shadow map
// Renderers with the same look share one material; material() gives this one its own copy.
// Moving a static renderer works but rebuilds its batches (slow): keep movers non-static.
class MeshRenderer final : public Component {
    ENGINE_COMPONENT(MeshRenderer)
public:
    std::string meshName = "box";
    Vec3 size{1, 1, 1};
    bool worldUV = false;
    std::string materialName;
    std::string shader = "Standard";
    Color color = Color::White();
    Color emission = Color::Black();
    std::string texture;
    Vec2 tiling{1, 1};
    Vec2 offset{0, 0};
    int texturePack = -1;
    bool isStatic = false;
    bool castShadows = true;

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // The mesh: the primitive of the fields above unless SetMesh gave one.
    const std::shared_ptr<Mesh>& mesh();
    void SetMesh(std::shared_ptr<Mesh> m);
    // The level of detail drawn far away: the coarse primitive, or mesh() when there is none
    // (boxes, meshes given in code).
    std::shared_ptr<Mesh> coarseMesh();
    // The primitive mesh() builds; false for a mesh given with SetMesh.
    bool primitiveType(PrimitiveType& out);

    // The material as shared with other renderers of the same look (or the named material).
    Material* sharedMaterial() { return sharedMaterialPtr().get(); }
    const std::shared_ptr<Material>& sharedMaterialPtr();
    void SetSharedMaterial(std::shared_ptr<Material> m);
    // This renderer's own material: copied from the shared one on first call, so changing it
    // changes no other renderer.
    Material* material();

    // World-space box around the mesh.
    Bounds worldBounds();

    // Enabled renderers on active objects, in enable order.
    static const std::vector<MeshRenderer*>& all() { return registry_; }
    // Bumped whenever the set of static renderers, or a static renderer's mesh or material, changes.
    static uint64_t staticEpoch() { return staticEpoch_; }

private:
    void Changed();

    std::shared_ptr<Mesh> mesh_;
    bool meshSetInCode_ = false;
    PrimitiveType primitive_ = PrimitiveType::Box;
    Vec3 primitiveSize_{1, 1, 1};
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    Bounds worldBounds_;
    uint64_t boundsVersion_ = 0;
    uint64_t boundsMesh_ = 0;
    int32_t slot_ = -1;

    static inline std::vector<MeshRenderer*> registry_;
    static inline uint64_t staticEpoch_ = 1;
};

}  // namespace engine
