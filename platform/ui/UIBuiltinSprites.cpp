// UIBuiltinSprites.cpp -- discs and rings drawn into RGBA images at start.
#include "platform/ui/UIBuiltinSprites.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/UISystem.h"

namespace engine::uisprites {

// Draws white square images whose alpha forms a disc or a ring, and registers three of them with
// the UI system under the built-in names. Distances are measured from texel centres as fractions
// of half the size, so one formula serves every size.
std::vector<unsigned char> Annulus(int size, float inner) {
    std::vector<unsigned char> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
    const float half = size * 0.5f;
    const float soft = 2.0f / half;  // two texels, in radii
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f - half) / half, dy = (y + 0.5f - half) / half;
            const float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp((1 - d) / soft + 0.5f, 0.0f, 1.0f);
            // Skipped for a disc: at size 128 the middle texels lie at d = 0.011, and this term
            // would dim them to about 0.85.
            if (inner > 0) a = std::min(a, std::clamp((d - inner) / soft + 0.5f, 0.0f, 1.0f));
            rgba[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
                static_cast<unsigned char>(std::lround(a * 255));
        }
    return rgba;
}

void RegisterBuiltins(UISystem& ui) {
    ui.RegisterSpriteImage(kDisc, kSize, kSize, Annulus(kSize, 0));
    ui.RegisterSpriteImage(kRing, kSize, kSize, Annulus(kSize, 0.84f));
    ui.RegisterSpriteImage(kRingThin, kSize, kSize, Annulus(kSize, 0.93f));
}

}  // namespace engine::uisprites
