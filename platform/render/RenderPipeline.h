// RenderPipeline.h -- one quality level's render configuration (resolution, shadows, lights).
#pragma once

#include <string>

namespace engine {

struct RenderPipeline {
    std::string name;              // "Very Low" ... "Ultra"
    float resolutionScale = 1.0f;  // 3D scene resolution relative to the window (0.25..1)
    bool shadows = false;          // the directional light's shadow map
    int shadowMapSize = 1024;      // texels per side
    float shadowDistance = 30.0f;  // metres around the camera that receive shadows
    int maxPointLights = 4;        // nearest enabled point lights kept per frame (0..8)
    bool spotLight = true;         // the one spot light (the flashlight)
    bool postProcessing = true;    // whether cameras' post-processing switch may take effect
    int textureSize = 256;         // procedural texture resolution (texels per side)
    bool specular = true;          // highlights (a tenth of the pixel cost on a software rasteriser)
    // Distances per metre of a static object's size (StaticChunk::VisibleSize; 0: never):
    // beyond cullDistance it is not drawn (a 0.12 m can at 150 is dropped past 18 m, a few
    // pixels in the fog), beyond detailDistance round primitives use fewer facets.
    float cullDistance = 0.0f;
    float detailDistance = 0.0f;
    bool operator==(const RenderPipeline&) const = default;

    static constexpr int kLevelCount = 5;
    static constexpr int kMaxPointLights = 8;
    // The built-in configuration of quality level 0..4 (clamped).
    static RenderPipeline ForLevel(int level);
};

}  // namespace engine
