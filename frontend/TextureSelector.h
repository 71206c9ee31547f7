// TextureSelector.h -- puts the stored texture pack's material on its object at scene start.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {
class MeshRenderer;
}

namespace captive {

class TextureSelector final : public engine::Component {
    ENGINE_COMPONENT(TextureSelector)
public:
    // Named materials (scene settings render.materials), one per texture pack.
    std::vector<std::string> texturePacks;
    engine::Ref<engine::MeshRenderer> _mRenderer;
    // This engine has no skinned meshes: a figure is bone objects carrying mesh renderers, so
    // an object without its own renderer takes the first one below it.
    engine::Ref<engine::MeshRenderer> _smRenderer;

    void reflect(engine::Reflector& r) override;
    void Start() override;
};

}  // namespace captive
