// TextureSelector.cpp -- the material of pack "TextureIndex" on the object's renderer.
#include "frontend/TextureSelector.h"

#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace captive {

// Swaps an object's material once, at Start, for the one named by the stored texture pack index.
// It finds a renderer, checks the index and looks up the material in turn; if a step fails, the
// object keeps the material it had.
void TextureSelector::reflect(engine::Reflector& r) { r.Field("texturePacks", texturePacks); }

void TextureSelector::Start() {
    engine::MeshRenderer* renderer = GetComponent<engine::MeshRenderer>();
    if (renderer) {
        // Only one of the two fields is set; the local pointer carries whichever renderer was
        // found to the last step.
        _mRenderer = renderer;
    } else if ((renderer = GetComponentInChildren<engine::MeshRenderer>(true))) {
        _smRenderer = renderer;
    } else {
        return;
    }
    const int i = engine::Prefs::GetInt(PrefKeys::TextureIndex, 0);
    // With three packs, 0 to 2 pass, while 3 or -1 logs a warning.
    if (i < 0 || static_cast<size_t>(i) >= texturePacks.size()) {
        engine::Log::Warning("TextureSelector: no texture pack " + std::to_string(i) + " on " + gameObject().name);
        return;
    }
    std::shared_ptr<engine::Material> m = engine::Material::Find(texturePacks[static_cast<size_t>(i)]);
    if (!m) {
        engine::Log::Warning("TextureSelector: no material '" + texturePacks[static_cast<size_t>(i)] + "' for " +
                             gameObject().name);
        return;
    }
    renderer->SetSharedMaterial(std::move(m));
}

}  // namespace captive
