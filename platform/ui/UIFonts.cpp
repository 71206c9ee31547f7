// UIFonts.cpp -- builds the shared Dear ImGui font atlas from the shipped DejaVu fonts.
#include "platform/ui/UIFonts.h"

#include <imgui.h>

#include <filesystem>

#include "platform/core/Log.h"

namespace engine::uifonts {

namespace {
constexpr float kUiFontPixels = 40;    // text scales from this size
constexpr float kDebugFontPixels = 16;

const ImWchar kRanges[] = {
    0x0020, 0x00FF,  // Basic Latin, Latin-1
    0x0100, 0x024F,  // Latin Extended-A and -B
    0x0400, 0x052F,  // Cyrillic and its supplement
    0x2000, 0x206F,  // punctuation
    0x20A0, 0x20CF,  // currency
    0x2190, 0x21FF,  // arrows
    0x25A0, 0x25FF,  // geometric shapes (the console's triangles)
    0,
};

struct Fonts {
    ImFontAtlas atlas;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* debug = nullptr;
};

Fonts* g_fonts = nullptr;

ImFont* Load(ImFontAtlas& atlas, const std::string& path, float pixels) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Warning("UI font '" + path + "' not found; using the built-in ASCII font");
        ImFontConfig cfg;
        cfg.SizePixels = pixels;
        return atlas.AddFontDefault(&cfg);
    }
    ImFontConfig cfg;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    return atlas.AddFontFromFileTTF(path.c_str(), pixels, &cfg, kRanges);
}
}  // namespace

ImFontAtlas* Atlas(const std::string& fontDir) {
    if (g_fonts) return &g_fonts->atlas;
    static Fonts fonts;  // lives to process exit: contexts of later engines share it
    g_fonts = &fonts;
    std::string dir = fontDir.empty() ? std::string(CAPTIVE_SOURCE_DATA_DIR) + "/fonts" : fontDir;
    fonts.debug = Load(fonts.atlas, dir + "/DejaVuSans.ttf", kDebugFontPixels);
    fonts.regular = Load(fonts.atlas, dir + "/DejaVuSans.ttf", kUiFontPixels);
    fonts.bold = Load(fonts.atlas, dir + "/DejaVuSans-Bold.ttf", kUiFontPixels);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    fonts.atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels) Log::Error("UI font atlas failed to build");
    return &fonts.atlas;
}

ImFont* Font(FontStyle style) {
    Atlas();
    return style == FontStyle::Bold ? g_fonts->bold : g_fonts->regular;
}

ImFont* DebugFont() {
    Atlas();
    return g_fonts->debug;
}

void* TextureId() { return g_fonts ? g_fonts->atlas.TexID : nullptr; }

}  // namespace engine::uifonts
