// RenderPipeline.cpp -- the five built-in quality levels.
#include "platform/render/RenderPipeline.h"

#include <algorithm>

namespace engine {

RenderPipeline RenderPipeline::ForLevel(int level) {
    // Measured on the compound under llvmpipe on two cores: pixels dominate, so the lower
    // levels render fewer of them (the post pass scales up) and shadows start at High.
    static const RenderPipeline levels[kLevelCount] = {
        // The cull distance drops an object when it is some 3 pixels across at the level's
        // scene resolution; the coarse facets start where a barrel is some 15 pixels wide.
        {"Very Low", 0.4f, false, 512, 20.0f, 1, true, false, 128, false, 100.0f, 17.0f},
        {"Low", 0.5f, false, 512, 20.0f, 2, true, false, 256, false, 125.0f, 21.0f},
        {"Medium", 0.5f, false, 1024, 30.0f, 3, true, true, 256, false, 150.0f, 25.0f},
        {"High", 1.0f, true, 1024, 40.0f, 6, true, true, 256, true, 250.0f, 42.0f},
        {"Ultra", 1.0f, true, 2048, 50.0f, 8, true, true, 512, true, 0.0f, 64.0f},
    };
    return levels[std::clamp(level, 0, kLevelCount - 1)];
}

}  // namespace engine
