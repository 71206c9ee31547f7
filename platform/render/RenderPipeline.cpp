// RenderPipeline.cpp -- the five built-in quality levels.
#include "platform/render/RenderPipeline.h"

#include <algorithm>

namespace engine {

RenderPipeline RenderPipeline::ForLevel(int level) {
    // Levels 0 and 1 are for weak devices: lower resolution, few lights, no shadows or post.
    static const RenderPipeline levels[kLevelCount] = {
        {"Very Low", 0.5f, false, 512, 20.0f, 1, true, false, 128},
        {"Low", 0.75f, false, 512, 20.0f, 2, true, false, 256},
        {"Medium", 1.0f, true, 1024, 30.0f, 4, true, true, 256},
        {"High", 1.0f, true, 2048, 40.0f, 6, true, true, 256},
        {"Ultra", 1.0f, true, 2048, 50.0f, 8, true, true, 512},
    };
    return levels[std::clamp(level, 0, kLevelCount - 1)];
}

}  // namespace engine
