// UIFonts.cpp -- builds the shared Dear ImGui font atlas from the shipped DejaVu fonts.
#include "platform/ui/UIFonts.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#if !defined(__EMSCRIPTEN__)
#include <thread>
#endif

// Only the metric queries, private to this file: the atlas builder inside Dear ImGui keeps its own.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>

#include "platform/core/Log.h"

namespace engine::uifonts {

namespace {
constexpr float kUiFontPixels = 40;    // text scales from this size
constexpr float kDebugFontPixels = 16;

// Inclusive first/last pairs ended by a single 0, which AddMetricsFont relies on to stop. Dear
// ImGui keeps the pointer rather than a copy, so the table must outlive every atlas that uses it.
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

// The atlas owns the three ImFont objects, so the pointers last exactly as long as the atlas
// beside them.
struct Fonts {
    ImFontAtlas atlas;
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* debug = nullptr;
};

std::string Dir(const std::string& fontDir) {
    return fontDir.empty() ? std::string(CAPTIVE_SOURCE_DATA_DIR) + "/fonts" : fontDir;
}

// Shared by the full and the metrics-only build, so text measured with one has the same size
// settings and glyph ranges as the other.
ImFontConfig Config(float pixels) {
    ImFontConfig cfg;
    cfg.SizePixels = pixels;
    cfg.OversampleH = 2;
    cfg.OversampleV = 1;
    cfg.GlyphRanges = kRanges;
    return cfg;
}

// Builds the full atlas; may run on the prebuild worker, so it logs nothing itself.
void BuildFull(Fonts& f, const std::string& fontDir, std::vector<std::string>& warnings) {
    auto load = [&](const std::string& path, float pixels) {
        // The error_code overload reports failure without throwing; an exception leaving the
        // worker thread would end the process.
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            warnings.push_back("UI font '" + path + "' not found; using the built-in ASCII font");
            ImFontConfig cfg;
            cfg.SizePixels = pixels;
            return f.atlas.AddFontDefault(&cfg);
        }
        ImFontConfig cfg = Config(pixels);
        return f.atlas.AddFontFromFileTTF(path.c_str(), pixels, &cfg, kRanges);
    };
    std::string dir = Dir(fontDir);
    f.debug = load(dir + "/DejaVuSans.ttf", kDebugFontPixels);
    f.regular = load(dir + "/DejaVuSans.ttf", kUiFontPixels);
    f.bold = load(dir + "/DejaVuSans-Bold.ttf", kUiFontPixels);
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    // Asking for the pixels is what makes Dear ImGui rasterise and pack the glyphs, so the costly
    // work happens here, on whichever thread runs this.
    f.atlas.GetTexDataAsRGBA32(&pixels, &w, &h);
    if (!pixels) warnings.push_back("UI font atlas failed to build");
}

// What Dear ImGui's builder does for a font's metrics (the same scale, rounding and glyph set),
// leaving out the packing and rasterising. The font data is dropped afterwards.
ImFont* AddMetricsFont(ImFontAtlas& atlas, const std::string& path, float pixels) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    // The atlas takes ownership and frees this block with Dear ImGui's own allocator, so it has to
    // come from IM_ALLOC, not from the vector or new.
    void* data = IM_ALLOC(bytes.size());
    std::memcpy(data, bytes.data(), bytes.size());
    ImFontConfig cfg = Config(pixels);
    cfg.FontData = data;
    cfg.FontDataSize = static_cast<int>(bytes.size());
    cfg.FontDataOwnedByAtlas = true;
    ImFont* font = atlas.AddFont(&cfg);
    // AddFont stores its own copy of the config; the metrics set-up below has to refer to that
    // stored entry, not to the local cfg.
    ImFontConfig& c = atlas.ConfigData.back();
    auto* ttf = static_cast<const unsigned char*>(c.FontData);
    stbtt_fontinfo info;
    int offset = stbtt_GetFontOffsetForIndex(ttf, c.FontNo);
    if (offset < 0 || !stbtt_InitFont(&info, ttf, offset)) return nullptr;
    const float scale = stbtt_ScaleForPixelHeight(&info, c.SizePixels);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The extra unit before rounding pushes the value away from zero: a scaled ascent of 37.2
    // becomes 38.2, then 38.
    ImFontAtlasBuildSetupFont(&atlas, font, &c, ImFloor(ascent * scale + (ascent > 0 ? +1 : -1)),
                              ImFloor(descent * scale + (descent > 0 ? +1 : -1)));
    for (const ImWchar* r = c.GlyphRanges; r[0] && r[1]; r += 2)
        for (unsigned cp = r[0]; cp <= r[1]; ++cp) {
            int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            // Glyph index 0 means the font lacks this code point; skipping it leaves the lookup to
            // use the font's fallback glyph.
            if (!glyph) continue;
            int advance = 0, lsb = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &lsb);
            // The quad and texture coordinates are all zero because nothing is drawn from this
            // atlas; only the advance matters.
            font->AddGlyph(&c, static_cast<ImWchar>(cp), 0, 0, 0, 0, 0, 0, 0, 0, scale * static_cast<float>(advance));
        }
    font->BuildLookupTable();
    return font;
}

// Lives to process exit: contexts of later engines share the atlas. The worker is joined first.
struct Store {
    Fonts full;
    // Set by Atlas() after the build has finished, never by the worker, so this flag needs no lock
    // between the two threads.
    bool fullReady = false;
    std::unique_ptr<Fonts> metrics;
    // Remembers a failed attempt too, so missing font files are not read again on each call.
    bool metricsTried = false;
    // Filled during the build, possibly on the worker, and read only after the join in Atlas().
    std::vector<std::string> warnings;
#if !defined(__EMSCRIPTEN__)
    std::thread worker;
    // Destroying a joinable std::thread terminates the process. The body also runs before the
    // members are destroyed, so the worker is done with the atlas and warnings by then.
    ~Store() {
        if (worker.joinable()) worker.join();
    }
#endif
};
Store& S() {
    static Store s;
    return s;
}

// The answer can change from the metrics fonts to the full ones once Atlas() has run. Older
// pointers stay valid, since the metrics atlas is kept, but they belong to a different atlas.
Fonts* Current() {
    Store& s = S();
    if (s.fullReady) return &s.full;
    if (s.metrics) return s.metrics.get();
    Atlas();
    return &s.full;
}
}  // namespace

ImFontAtlas* Atlas(const std::string& fontDir) {
    Store& s = S();
    if (s.fullReady) return &s.full.atlas;
#if !defined(__EMSCRIPTEN__)
    // When a prebuild is under way its result is used, so the directory given to Prebuild decides
    // and this call's fontDir is ignored.
    if (s.worker.joinable()) s.worker.join();
    else
#endif
        BuildFull(s.full, fontDir, s.warnings);
    s.fullReady = true;
    for (const std::string& w : s.warnings) Log::Warning(w);
    s.warnings.clear();
    return &s.full.atlas;
}

void Prebuild(const std::string& fontDir) {
#if !defined(__EMSCRIPTEN__)
    Store& s = S();
    // Assigning to a thread that is still joinable would terminate the process, so a second
    // request returns here.
    if (s.fullReady || s.worker.joinable()) return;
    // The directory is copied because the caller's string may be gone before the worker reads it;
    // the store is static, so a reference is enough.
    s.worker = std::thread([&s, dir = fontDir] { BuildFull(s.full, dir, s.warnings); });
#else
    (void)fontDir;
#endif
}

ImFontAtlas* AtlasInProgress() {
#if !defined(__EMSCRIPTEN__)
    Store& s = S();
    if (!s.fullReady && s.worker.joinable()) return &s.full.atlas;
#endif
    return nullptr;
}

ImFontAtlas* MetricsAtlas(const std::string& fontDir) {
    Store& s = S();
    if (s.metrics) return &s.metrics->atlas;
    if (s.metricsTried) return nullptr;
    s.metricsTried = true;
    auto f = std::make_unique<Fonts>();
    std::string dir = Dir(fontDir);
    f->debug = AddMetricsFont(f->atlas, dir + "/DejaVuSans.ttf", kDebugFontPixels);
    f->regular = AddMetricsFont(f->atlas, dir + "/DejaVuSans.ttf", kUiFontPixels);
    f->bold = AddMetricsFont(f->atlas, dir + "/DejaVuSans-Bold.ttf", kUiFontPixels);
    if (!f->debug || !f->regular || !f->bold) return nullptr;  // the full atlas then, with its fallback font
    f->atlas.ClearInputData();
    s.metrics = std::move(f);
    return &s.metrics->atlas;
}

ImFont* Font(FontStyle style) {
    Fonts* f = Current();
    return style == FontStyle::Bold ? f->bold : f->regular;
}

ImFont* DebugFont() { return Current()->debug; }

bool atlasBuilt() { return S().fullReady; }

void ReleaseUploadedPixels() {
    Store& s = S();
    // Until the build is finished the worker may still be writing to the atlas, so none of its
    // fields are read.
    if (!s.fullReady) return;
    ImFontAtlas& a = s.full.atlas;
    if (a.TexID && !a.Locked && (a.TexPixelsAlpha8 || a.TexPixelsRGBA32)) a.ClearTexData();
}

void* TextureId() { return S().fullReady ? S().full.atlas.TexID : nullptr; }

}  // namespace engine::uifonts
