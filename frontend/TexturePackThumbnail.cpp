// TexturePackThumbnail.cpp -- built at wake-up for every pack, so switching packs costs nothing.
#include "frontend/TexturePackThumbnail.h"

#include <algorithm>

#include "frontend/MenuManager.h"
#include "game/PrefKeys.h"
#include "kit/utils/TextureEditor.h"
#include "platform/core/Prefs.h"
#include "platform/render/ProceduralTexture.h"
#include "platform/render/Texture2D.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISystem.h"

namespace captive {

// Awake draws one strip per texture pack, with the kinds side by side, and registers it as a UI
// sprite under the name SpriteName gives. Update then only picks a sprite by that same name when
// the current pack changes, so no pixels are made after wake-up.
void TexturePackThumbnail::reflect(engine::Reflector& r) {
    r.Field("kinds", kinds);
    r.Field("sourceSize", sourceSize);
    r.Field("thumbnailHeight", thumbnailHeight);
}

std::string TexturePackThumbnail::SpriteName(int pack) { return "menu/texturePack" + std::to_string(pack); }

void TexturePackThumbnail::Awake() {
    image_ = engine::Ref<engine::UIImage>(GetComponent<engine::UIImage>());
    engine::UISystem* ui = engine::UISystem::Get();
    if (!ui || kinds.empty()) return;
    const int n = static_cast<int>(kinds.size());
    const int size = std::clamp(sourceSize, 4, 2048);
    for (int pack = 0; pack < engine::ProceduralTexture::kPackCount; ++pack) {
        // With the default three kinds at 128 the strip is 384 by 128, and the resize below makes
        // it 288 by 96.
        engine::Texture2D strip(n * size, size);
        for (int k = 0; k < n; ++k) {
            engine::TextureImage img;
            engine::ProceduralTexture::Generate(kinds[static_cast<size_t>(k)], pack, size, img);
            const engine::Texture2D tile = engine::Texture2D::FromImage(img);
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) strip.SetPixel(k * size + x, y, tile.GetPixel(x, y));
        }
        BrennoUtils::Texture2DUtils::TextureEditor::Bilinear(strip, n * thumbnailHeight, thumbnailHeight);
        engine::TextureImage out = strip.ToImage();
        ui->RegisterSpriteImage(SpriteName(pack), out.width, out.height, std::move(out.rgba));
    }
}

void TexturePackThumbnail::Update() {
    const MenuManager* menu = MenuManager::instance.get();
    // The menu's live index wins over the stored one, so the preview follows the choice while a
    // menu exists.
    const int pack = menu ? menu->textureIndex : engine::Prefs::GetInt(PrefKeys::TextureIndex, 0);
    if (pack == shownPack_ || !image_) return;
    // The unclamped index is remembered: a stored 99 shows the last pack and still matches next
    // frame, so the sprite is not set again.
    shownPack_ = pack;
    image_->SetSprite(SpriteName(std::clamp(pack, 0, engine::ProceduralTexture::kPackCount - 1)));
}

}  // namespace captive
