// MipChain.cpp -- the box filter behind a texture's mip levels.
#include "platform/render/MipChain.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace engine {

// Halves an image repeatedly on the CPU until it is one texel, keeping each result. An unusable
// base (a side of zero or less, or fewer bytes than its size needs) gives an empty list, and so
// does a 1 x 1 base, which has nothing below it. Each level is averaged from the one before, not
// from the base: 5 x 3 gives 2 x 1, then 1 x 1.
std::vector<TextureImage> BuildMipChain(const TextureImage& base) {
    std::vector<TextureImage> levels;
    if (base.width <= 0 || base.height <= 0 ||
        base.rgba.size() < static_cast<size_t>(base.width) * static_cast<size_t>(base.height) * 4)
        return levels;
    const TextureImage* above = &base;
    while (above->width > 1 || above->height > 1) {
        const int aw = above->width, ah = above->height;
        TextureImage level;
        level.width = std::max(1, aw / 2);
        level.height = std::max(1, ah / 2);
        level.rgba.resize(static_cast<size_t>(level.width) * static_cast<size_t>(level.height) * 4);
        // A side of one texel has only one texel to take from that way.
        const int dx = aw > 1 ? 1 : 0, dy = ah > 1 ? 1 : 0;
        const int n = (dx + 1) * (dy + 1);
        const uint8_t* src = above->rgba.data();
        for (int y = 0; y < level.height; ++y) {
            const uint8_t* r0 = src + static_cast<size_t>(y * (dy + 1)) * static_cast<size_t>(aw) * 4;
            const uint8_t* r1 = r0 + static_cast<size_t>(dy) * static_cast<size_t>(aw) * 4;
            uint8_t* out = level.rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(level.width) * 4;
            for (int x = 0; x < level.width; ++x) {
                const size_t a = static_cast<size_t>(x * (dx + 1)) * 4, b = a + static_cast<size_t>(dx) * 4;
                for (int c = 0; c < 4; ++c) {
                    const int sum = n == 4   ? r0[a + c] + r0[b + c] + r1[a + c] + r1[b + c]
                                    : dx     ? r0[a + c] + r0[b + c]
                                    : dy     ? r0[a + c] + r1[a + c]
                                             : r0[a + c];
                    // Adding n / 2 first rounds halves up: a sum of 10 over 4 texels gives 12 / 4
                    // = 3.
                    out[x * 4 + c] = static_cast<uint8_t>((sum + n / 2) / n);
                }
            }
        }
        levels.push_back(std::move(level));
        // Set again after every push_back, since growing the list can move its elements and leave
        // the old pointer dangling.
        above = &levels.back();
    }
    return levels;
}

}  // namespace engine
