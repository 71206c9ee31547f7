// MeshRenderer.cpp -- lazy mesh and material resolution, shared looks and the renderer registry.
#include "platform/render/MeshRenderer.h"

#include <cstdio>
#include <map>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Renderers with identical inline looks share one material, so static ones batch together.
std::shared_ptr<Material> SharedLook(const MeshRenderer& r) {
    // Holding the materials weakly lets a look die with its last user; the next request then
    // rebuilds it in the same slot.
    static std::map<std::string, std::weak_ptr<Material>> looks;
    char key[512];
    std::snprintf(key, sizeof key, "%s|%s|%g,%g,%g,%g|%g,%g,%g,%g|%g,%g|%g,%g|%d", r.shader.c_str(), r.texture.c_str(),
                  r.color.r, r.color.g, r.color.b, r.color.a, r.emission.r, r.emission.g, r.emission.b, r.emission.a,
                  r.tiling.x, r.tiling.y, r.offset.x, r.offset.y, r.texturePack);
    // The default shader with no texture gives a key that starts "Standard||". Each look field
    // read below must also be in the key, or renderers that differ only in that field would share
    // a material.
    auto& slot = looks[key];
    if (auto m = slot.lock()) return m;
    auto m = Material::Create(r.shader);
    m->name = r.texture.empty() ? "color" : r.texture;
    m->SetColor("_BaseColor", r.color);
    m->SetColor("_EmissionColor", r.emission);
    m->SetTexture(r.texture);
    m->SetTiling(r.tiling);
    m->SetOffset(r.offset);
    m->SetTexturePack(r.texturePack);
    slot = m;
    // Past 4096 entries the dead looks are dropped. The entry just filled survives because m still
    // holds its material.
    if (looks.size() > 4096) std::erase_if(looks, [](auto& kv) { return kv.second.expired(); });
    return m;
}

}  // namespace

// The keys are the scene's names and differ from some members: "mesh" fills meshName and "static"
// fills isStatic.
void MeshRenderer::reflect(Reflector& r) {
    r.Field("mesh", meshName);
    r.Field("size", size);
    r.Field("worldUV", worldUV);
    r.Field("material", materialName);
    r.Field("shader", shader);
    r.Field("color", color);
    r.Field("emission", emission);
    r.Field("texture", texture);
    r.Field("tiling", tiling);
    r.Field("offset", offset);
    r.Field("texturePack", texturePack);
    r.Field("static", isStatic);
    r.Field("castShadows", castShadows);
}

void MeshRenderer::OnEnable() {
    // slot_ is this renderer's index in registry_, or -1 when it is not listed, so a second enable
    // cannot list it twice.
    if (slot_ < 0) {
        slot_ = static_cast<int32_t>(registry_.size());
        registry_.push_back(this);
    }
    if (isStatic) ++staticEpoch_;
}

void MeshRenderer::OnDisable() {
    if (slot_ >= 0) {
        // Swap-remove keeps the registry dense; enable order is only kept for the survivors.
        MeshRenderer* last = registry_.back();
        registry_[static_cast<size_t>(slot_)] = last;
        last->slot_ = slot_;
        registry_.pop_back();
        // Cleared last because last may be this very object, whose slot_ was written two steps
        // earlier.
        slot_ = -1;
    }
    if (isStatic) ++staticEpoch_;
}

void MeshRenderer::Changed() {
    // A renderer outside the registry needs no bump here, since OnEnable raises the epoch when a
    // static one joins.
    if (isStatic && slot_ >= 0) ++staticEpoch_;
}

const std::shared_ptr<Mesh>& MeshRenderer::mesh() {
    // Built on first use and then cached, so later edits to meshName, size or worldUV do not show
    // until SetMesh(nullptr) drops the cached mesh.
    if (!mesh_ && !meshSetInCode_) {
        PrimitiveType type = PrimitiveType::Box;
        if (!Mesh::ParsePrimitive(meshName, type))
            Log::Warning("MeshRenderer on '" + gameObject().name + "': unknown mesh '" + meshName + "', drawing a box");
        Vec3 s = size;
        // Zero extents pass, so a flat size such as 4 x 0 x 4 is kept; negative, infinite or NaN
        // ones are replaced as a whole.
        if (!s.IsFinite() || s.x < 0 || s.y < 0 || s.z < 0) {
            Log::Warning("MeshRenderer on '" + gameObject().name + "': bad size, using 1 x 1 x 1");
            s = Vec3::One();
        }
        mesh_ = Mesh::Primitive(type, s, worldUV);
        primitive_ = type;
        primitiveSize_ = s;
    }
    return mesh_;
}

std::shared_ptr<Mesh> MeshRenderer::coarseMesh() {
    // Called first because it fills in primitive_ and primitiveSize_, including their fallbacks,
    // which the coarse version must match.
    const auto& m = mesh();
    if (meshSetInCode_ || !m) return m;
    return Mesh::Primitive(primitive_, primitiveSize_, worldUV, true);
}

bool MeshRenderer::primitiveType(PrimitiveType& out) {
    if (!mesh() || meshSetInCode_) return false;
    out = primitive_;
    return true;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> m) {
    mesh_ = std::move(m);
    // A null mesh clears the flag, which returns the renderer to the primitive described by its
    // fields.
    meshSetInCode_ = mesh_ != nullptr;
    boundsMesh_ = 0;
    Changed();
}

const std::shared_ptr<Material>& MeshRenderer::sharedMaterialPtr() {
    if (!material_) {
        if (!materialName.empty()) {
            material_ = Material::Find(materialName);
            if (!material_)
                Log::Warning("MeshRenderer on '" + gameObject().name + "': no material named '" + materialName +
                             "', using its own colour fields");
        }
        // Reached both when no name is given and when the named material was not found. The result
        // is cached, so later edits to the look fields are not picked up.
        if (!material_) material_ = SharedLook(*this);
    }
    return material_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    assert(m && "SetSharedMaterial needs a material");
    material_ = std::move(m);
    ownsMaterial_ = false;
    Changed();
}

Material* MeshRenderer::material() {
    if (!ownsMaterial_) {
        // Cloning goes through sharedMaterialPtr() so that an unresolved look is built first. From
        // then on material_ is the private copy, and sharedMaterialPtr() returns it too until
        // SetSharedMaterial replaces it.
        material_ = sharedMaterialPtr()->Clone();
        ownsMaterial_ = true;
        Changed();
    }
    return material_.get();
}

Bounds MeshRenderer::worldBounds() {
    const auto& m = mesh();
    const Transform& t = transform();
    // The cached box holds while both the transform's version and the mesh's identity and revision
    // are unchanged. The multiplier spreads ids apart, so that a revision step on one mesh is
    // unlikely to equal another mesh's key.
    if (boundsVersion_ == t.version() && m && boundsMesh_ == m->revision() + m->id() * 1000003u) return worldBounds_;
    boundsVersion_ = t.version();
    if (!m) {
        // With no mesh the box shrinks to a point at the object's position.
        worldBounds_ = {t.position(), t.position()};
        return worldBounds_;
    }
    boundsMesh_ = m->revision() + m->id() * 1000003u;
    const Mat4& w = t.localToWorldMatrix();
    const Bounds& b = m->bounds();
    Bounds out{w.MultiplyPoint3x4(b.min), w.MultiplyPoint3x4(b.min)};
    // All eight corners are transformed because rotation can make any of them the extreme one.
    // Bits of i choose max per axis: i = 5 takes max x, min y and max z. Corner 0 already seeded
    // the box.
    for (int i = 1; i < 8; ++i)
        out.Encapsulate(w.MultiplyPoint3x4({(i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                                            (i & 4) ? b.max.z : b.min.z}));
    worldBounds_ = out;
    return out;
}

}  // namespace engine
