// UIFonts.h -- (private to platform/ui) the shared font atlas: UI fonts and the debug GUI font.
#pragma once

#include <string>

#include "platform/ui/UIText.h"

struct ImFont;
struct ImFontAtlas;

namespace engine::uifonts {

// Built once per process from `fontDir` (data/fonts) with Latin, extended Latin, Cyrillic,
// punctuation, arrows and geometric shapes; later calls return the same atlas.
ImFontAtlas* Atlas(const std::string& fontDir = {});
ImFont* Font(FontStyle style);
ImFont* DebugFont();
// The atlas texture the draw lists reference (null until a renderer uploads it).
void* TextureId();

}  // namespace engine::uifonts
