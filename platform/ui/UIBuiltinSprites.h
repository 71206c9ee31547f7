// UIBuiltinSprites.h -- the sprites every UI has without shipped art: a soft disc and rings, white,
// so round buttons, the joystick and markers are tinted by their image's colour.
#pragma once

#include <vector>

namespace engine {

class UISystem;

namespace uisprites {

inline constexpr const char* kDisc = "ui/disc";          // filled
inline constexpr const char* kRing = "ui/ring";          // a band 16% of the radius wide
inline constexpr const char* kRingThin = "ui/ringThin";  // 7%
inline constexpr int kSize = 128;

// White RGBA, rows top to bottom; alpha is the coverage of the band between `inner` and 1 (radii
// as fractions of half the size), with an edge about two texels soft so scaled copies stay smooth.
std::vector<unsigned char> Annulus(int size, float inner);

// Called by every UISystem when it is made.
void RegisterBuiltins(UISystem& ui);

}  // namespace uisprites
}  // namespace engine
