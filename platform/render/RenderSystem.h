// RenderSystem.h -- the window, the OpenGL renderer and the render state game code sets.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/FramePacer.h"
#include "platform/render/RenderPipeline.h"

namespace engine {

class GLRenderer;
class TexturePrefetch;

struct RenderConfig {
    int width = 1280;
    int height = 720;
    std::string title = "Captive";
    bool fullscreen = false;
    bool vsync = true;
    // No window and no GL; every piece of render state still works (tests, simulations).
    bool headless = false;
    int qualityLevel = 2;
    // OnEndFrame sleeps to hold the target frame rate (windowed only). Off for benchmarks
    // and for apps that call PaceFrame() themselves.
    bool paceFrames = true;
    // Create checks the display and leaves the window and its context to OpenWindow(): the GL
    // driver's libraries load on a worker meanwhile, so a scene loaded in between hides most
    // of that wait.
    bool openLater = false;
};

// What the last drawn frame cost; submitMs is the main thread's CPU time to issue its GL
// commands (culling, sorting, uniforms, and what the driver does on this thread; waits, the
// swap and read-back excluded).
struct RenderStats {
    double submitMs = 0;
    // submitMs split: inside the GL's working calls (draws, clears, uploads, program and target
    // switches; on llvmpipe mostly vertex shading and binning) and the rest, the renderer's
    // own culling, sorting and state setting (uniform calls included).
    double glMs = 0;
    double engineMs = 0;
    double swapMs = 0;
    int drawCalls = 0;
    int triangles = 0;
    int staticBatches = 0;
    int dynamicDrawn = 0;
    int dynamicCulled = 0;
    int chunksCulled = 0;   // parts of static batches left out (view or cull distance)
    int pointLights = 0;
    bool shadows = false;
    bool postProcessing = false;
    bool sceneCovered = false;  // the UI hid the whole window: the scene was not drawn
    int sceneWidth = 0, sceneHeight = 0;  // after the resolution scale
    // Storage handed to the GL (the driver keeps its own copy): mesh buffers, textures with
    // their mips, and the render targets.
    size_t bufferBytes = 0, textureBytes = 0, targetBytes = 0;
};

class RenderSystem final : public System {
public:
    // Opens the window and the GL 3.3 core context (or nothing when headless). Null, with the
    // reason in *error, when no display can be opened; the app exits with code 3 then.
    // Unless SDL_VIDEODRIVER is set, SDL's window-less fallbacks count as "no display".
    static std::unique_ptr<RenderSystem> Create(const RenderConfig& cfg, std::string* error = nullptr);
    // Opens the window Create left for later (RenderConfig::openLater); true at once when it is
    // open or the run is headless. False, with the reason in *error, as Create.
    bool OpenWindow(std::string* error = nullptr);
    // The render system of the live engine, or null.
    static RenderSystem* Get();
    ~RenderSystem() override;

    const char* name() const override { return "render"; }
    void OnRender() override;
    void OnEndFrame() override;
    // Reads scene settings "render" (fog, ambient, sky, named materials).
    void OnSceneLoaded(Scene& scene) override;

    // No window, now or later (RenderConfig::headless).
    bool headless() const;
    // SDL_Window* and SDL_GLContext for the UI layer's backends; null when headless or not yet open.
    void* nativeWindow() const;
    void* glContext() const;
    // Pixels of the drawable (also published as App::SetScreenSize).
    int drawableWidth() const;
    int drawableHeight() const;

    void SetFullscreen(bool on);
    bool fullscreen() const;
    void SetVSync(bool on);
    bool vsync() const;

    // Frames per second the loop holds; -1 (default) is unlimited, or the display's rate with vsync.
    void SetTargetFrameRate(int fps);
    int targetFrameRate() const { return targetFrameRate_; }
    // Sleeps until the next frame is due at the target rate; returns at once when headless
    // or unlimited. Called by OnEndFrame when RenderConfig::paceFrames.
    void PaceFrame();

    // Quality levels 0..4 (out-of-range values are clamped with a warning).
    void SetQualityLevel(int level);
    int qualityLevel() const { return quality_; }
    // The active configuration; SetQualityLevel makes the level's configuration active.
    const RenderPipeline& pipeline() const { return pipeline_; }
    void SetActivePipeline(const RenderPipeline& p);
    const RenderPipeline& pipelineForLevel(int level) const;
    void SetPipelineForLevel(int level, const RenderPipeline& p);

    // The player's brightness, kept across scenes: 1 leaves the picture as lit; above 1 lifts the
    // dark end, below 1 lowers it, black and white staying put. Clamped to 0.5..2.
    void SetBrightness(float brightness);
    float brightness() const { return brightness_; }
    static constexpr float kMinBrightness = 0.5f, kMaxBrightness = 2.0f;
    // What the brightness does to a tone c in 0..1 (the post pass's curve), for colours drawn
    // outside the 3D picture that must match it.
    static float BrightnessCurve(float c, float brightness) {
        c = c < 0 ? 0 : (c > 1 ? 1 : c);
        return c * brightness / (1 + (brightness - 1) * c);
    }

    // 0 "worn" or 1 "clean": every material that follows the active pack switches at once.
    void SetTexturePack(int pack);
    int texturePack() const { return texturePack_; }

    // Called after the 3D scene and before the swap with the default framebuffer bound and a
    // full-window viewport; the UI draws here. Returns an id for RemoveOverlay.
    int AddOverlay(std::function<void()> drawGL);
    void RemoveOverlay(int id);
    // Set each frame by the UI when an opaque overlay covers the whole window (a loading screen):
    // the frame then skips the 3D scene and only clears under the overlays.
    void SetSceneCovered(bool covered) { sceneCovered_ = covered; }
    bool sceneCovered() const { return sceneCovered_; }

    // Renders the current state (scene and overlays) and writes it as a PNG. False, with a
    // warning, when headless or the file cannot be written.
    bool SaveScreenshot(const std::string& path);
    // Renders the current state and reads it back, top row first, RGBA8.
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height);

    // Blocks until the GL has finished every frame issued so far (frame timing in benchmarks;
    // llvmpipe queues frames behind the swap). No-op when headless.
    void WaitForGPU();

    const RenderStats& stats() const { return stats_; }
    // Textures asked for ahead (from a loaded scene's materials) and not drawn yet.
    size_t texturesMadeAhead() const;
    // Whether the main camera's post-processing takes effect under the active pipeline.
    bool postProcessingActive() const;

private:
    struct Window;
    explicit RenderSystem(const RenderConfig& cfg);
    void DrawFrame(bool swap);
    void PublishScreenSize();

    RenderConfig cfg_;
    bool videoOpen_ = false;  // the video subsystem is up and no Window owns it yet
    std::unique_ptr<Window> window_;
    // Made ahead from the scene's materials, before or after the window opens; outlives gl_.
    std::unique_ptr<TexturePrefetch> textures_;
    std::unique_ptr<GLRenderer> gl_;
    int quality_ = 2;
    RenderPipeline pipeline_;
    RenderPipeline levels_[RenderPipeline::kLevelCount];
    int texturePack_ = 0;
    float brightness_ = 1;
    int targetFrameRate_ = -1;
    FramePacer pacer_;
    std::vector<std::pair<int, std::function<void()>>> overlays_;
    int nextOverlay_ = 1;
    bool sceneCovered_ = false;
    RenderStats stats_;
};

}  // namespace engine
