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
// Starts building the atlas on a worker thread (natively), so it overlaps the window's set-up;
// Atlas() waits for it. A no-op once the atlas exists or is under way.
void Prebuild(const std::string& fontDir = {});
// The atlas Prebuild is making, not waited for: only its address may be used until Atlas()
// returns. Null when no build is under way.
ImFontAtlas* AtlasInProgress();
// The same fonts' metrics (advances, ascent, descent) without rasterising a glyph or making a
// texture: what layout needs when nothing draws. Null when the font files cannot be read.
ImFontAtlas* MetricsAtlas(const std::string& fontDir = {});
// The UI and debug fonts: the full atlas's once it is built, else the metrics-only ones once
// those are, else the full atlas is built now.
ImFont* Font(FontStyle style);
ImFont* DebugFont();
bool atlasBuilt();
// Frees the atlas's pixels once the GL holds them (the font texture exists); a later upload
// (a new GL context) builds them again. Not while a frame has the atlas locked.
void ReleaseUploadedPixels();
// The atlas texture the draw lists reference (null until a renderer uploads it).
void* TextureId();

}  // namespace engine::uifonts
