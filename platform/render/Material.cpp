// Material.cpp -- colour properties, texture settings and the named-material library.
#include "platform/render/Material.h"

#include <atomic>
#include <cassert>
#include <map>

#include "platform/core/Log.h"
#include "platform/render/RenderJson.h"

namespace engine {

namespace {
// Holds a material's colours, texture settings and shader choice, and keeps a process-wide library
// of shared materials by name. Values arrive from code through the setters or from scene JSON
// through ApplyJson, which sends the shader, the tiling and the "colors" entries through the same
// setters. Ids come from one atomic counter starting at 1, and the constructor and Clone each take
// the next one.
std::atomic<uint64_t> g_nextMaterialId{1};

// Built on the first call, so it is ready even for a caller running during static initialisation.
// The transparent std::less<> lets Find look up a string_view without making a string.
std::map<std::string, std::shared_ptr<Material>, std::less<>>& Library() {
    static std::map<std::string, std::shared_ptr<Material>, std::less<>> lib;
    return lib;
}
}  // namespace

Material::Material(std::string shader) : id_(g_nextMaterialId++) { SetShader(shader); }

// The copy constructor duplicates id_ too, so the fresh id must be assigned afterwards. The name
// is copied as well, but the library entry still points at the original.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(*this);
    m->id_ = g_nextMaterialId++;
    return m;
}

void Material::SetShader(std::string_view shader) {
    if (shader == "Standard" || shader == "Unlit" || shader == "Indoor" || shader == "Halo") {
        shader_ = std::string(shader);
        return;
    }
    Log::Warning("Material '" + name + "': unknown shader '" + std::string(shader) + "', using Standard");
    shader_ = "Standard";
}

void Material::SetColor(std::string_view property, Color c) {
    if (property == "_BaseColor") {
        baseColor_ = c;
    } else if (property == "_EmissionColor") {
        emission_ = c;
    } else {
        // Updating in place keeps one entry per name, which the first-match searches in GetColor
        // and HasProperty rely on.
        for (auto& [n, v] : extra_)
            if (n == property) {
                v = c;
                return;
            }
        extra_.emplace_back(std::string(property), c);
    }
}

Color Material::GetColor(std::string_view property) const {
    if (property == "_BaseColor") return baseColor_;
    if (property == "_EmissionColor") return emission_;
    for (auto& [n, v] : extra_)
        if (n == property) return v;
    Log::Warning("Material '" + name + "' has no colour property '" + std::string(property) + "'");
    return Color::Clear();
}

bool Material::HasProperty(std::string_view property) const {
    if (property == "_BaseColor" || property == "_EmissionColor") return true;
    for (auto& [n, v] : extra_)
        if (n == property) return true;
    return false;
}

void Material::SetTiling(Vec2 t) {
    if (!std::isfinite(t.x) || !std::isfinite(t.y)) {
        Log::Warning("Material '" + name + "': non-finite tiling ignored");
        return;
    }
    tiling_ = t;
}

void Material::SetTexturePack(int pack) {
    if (pack < -1 || pack > 1) {
        Log::Warning("Material '" + name + "': texture pack " + std::to_string(pack) + " does not exist; following the active pack");
        pack = -1;
    }
    texturePack_ = pack;
}

void Material::ApplyJson(const Json& j, std::string_view context) {
    using namespace renderjson;
    if (!j.is_object()) {
        Log::Warning(std::string(context) + ": a material must be an object");
        return;
    }
    std::string shader;
    if (ReadString(j, "shader", shader, context)) SetShader(shader);
    ReadColor(j, "color", baseColor_, context);
    ReadColor(j, "emission", emission_, context);
    ReadString(j, "texture", texture_, context);
    // Read into a copy so that SetTiling can reject non-finite values before tiling_ changes.
    Vec2 t = tiling_;
    if (ReadVec2(j, "tiling", t, context)) SetTiling(t);
    ReadVec2(j, "offset", offset_, context);
    int pack = texturePack_;
    if (ReadInt(j, "texturePack", pack, context, -1, 1)) texturePack_ = pack;
    if (auto it = j.find("colors"); it != j.end()) {
        if (!it->is_object()) {
            Log::Warning(std::string(context) + ": 'colors' must map property names to colours");
        } else {
            for (auto& [prop, value] : it->items()) {
                Color c;
                // Runs after "color" and "emission", so a "_BaseColor" here wins: "color" red with
                // "_BaseColor" blue ends up blue.
                if (renderjson::ParseColor(value, c)) SetColor(prop, c);
                else Log::Warning(std::string(context) + ": colour '" + prop + "' is not a colour");
            }
        }
    }
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
    auto& lib = Library();
    auto it = lib.find(name);
    return it == lib.end() ? nullptr : it->second;
}

// The material must not be null, as its name is written here. Reusing a name replaces the entry,
// while holders of the former material keep it.
void Material::Register(const std::string& name, std::shared_ptr<Material> m) {
    assert(m && "Material::Register needs a material");
    m->name = name;
    Library()[name] = std::move(m);
}

void Material::ClearLibrary() { Library().clear(); }

}  // namespace engine
