// ProceduralTexture.h -- the game's surface textures, generated in code (no binary art).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct TextureImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom, 4 bytes a texel
};

// Kinds: "tiles", "planks", "dirt", "brick", "concrete", "metal", "grass". Two packs with
// their own palettes and wear: 0 "worn" (grimy, cracked, rusty) and 1 "clean". Every image
// tiles seamlessly and is the same for the same arguments.
class ProceduralTexture {
public:
    static constexpr int kPackCount = 2;
    static const std::vector<std::string>& Kinds();
    static bool IsKind(std::string_view kind);
    static const char* PackName(int pack);
    // False (and a white image) for an unknown kind; size is clamped to 4..2048. `threads` share
    // the rows (0: as many as the processors, up to 4; the image is the same either way).
    static bool Generate(std::string_view kind, int pack, int size, TextureImage& out, int threads = 0);
};

}  // namespace engine
