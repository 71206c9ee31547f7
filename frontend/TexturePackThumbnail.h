// TexturePackThumbnail.h -- the settings' texture-pack preview: a strip of the pack's surfaces,
// made from the procedural textures and resized to the widget once, shown for the current pack.
#pragma once

#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace engine {
class UIImage;
}

namespace captive {

class TexturePackThumbnail final : public engine::Component {
    ENGINE_COMPONENT(TexturePackThumbnail)
public:
    // Procedural texture kinds shown side by side, each generated at sourceSize.
    std::vector<std::string> kinds{"tiles", "planks", "brick"};
    int sourceSize = 128;
    int thumbnailHeight = 96;  // pixels; each kind becomes a square of this size

    // The UI sprite of pack `pack` ("menu/texturePack0", ...).
    static std::string SpriteName(int pack);
    int shownPack() const { return shownPack_; }

    void Awake() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    engine::Ref<engine::UIImage> image_;
    int shownPack_ = -1;
};

}  // namespace captive
