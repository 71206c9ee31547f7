// MipChain.h -- a texture's smaller levels, averaged on the CPU.
#pragma once

#include <vector>

#include "platform/render/ProceduralTexture.h"

namespace engine {

// Levels 1 and down of `base` to 1 x 1, each half the size of the one above (rounded down, at
// least 1): every texel is the rounded mean of the 2 x 2 texels above it (1 x 2 or 2 x 1 where the
// level above is one texel wide or tall; an odd last row or column is left out). Made here rather
// than by the driver, whose mipmap pass compiles a shader of its own on the first texture and can
// run on a worker thread.
std::vector<TextureImage> BuildMipChain(const TextureImage& base);

}  // namespace engine
