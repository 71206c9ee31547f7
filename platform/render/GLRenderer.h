// GLRenderer.h -- the OpenGL 3.3 drawing backend of RenderSystem (private to platform/render).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/render/RenderPipeline.h"

namespace engine {

class Camera;
struct RenderStats;
class TexturePrefetch;

struct FrameInput {
    Camera* camera = nullptr;  // null: clear to the sky colour only
    const RenderPipeline* pipeline = nullptr;
    int texturePack = 0;
    int drawableWidth = 0, drawableHeight = 0;
    float time = 0;  // seconds, animates the grain
    float brightness = 1;  // the player's brightness setting (RenderSystem::SetBrightness)
    bool sceneCovered = false;  // an opaque overlay hides the whole window: clear only
};

// Needs a current GL 3.3 core context for its whole life.
class GLRenderer {
public:
    // Textures are taken from `textures` (made ahead there when asked for), which outlives this.
    explicit GLRenderer(TexturePrefetch& textures);
    ~GLRenderer();
    bool Init(std::string* error);
    // Draws the 3D scene, the debug lines and the post pass into the default framebuffer.
    void Render(const FrameInput& in, RenderStats& stats);
    // Reads the default framebuffer's back buffer, top row first.
    void ReadBackBuffer(int width, int height, uint8_t* rgbaOut);
    void Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
