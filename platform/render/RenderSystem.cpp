// RenderSystem.cpp -- SDL window and GL context, frame pacing, quality state, screenshots.
#include "platform/render/RenderSystem.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#define STB_IMAGE_WRITE_IMPLEMENTATION  // Debian's compiled libstb is for the desktop only
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/core/App.h"
#include "platform/core/Browser.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/GLRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/GLDriverPreload.h"
#include "platform/render/TexturePrefetch.h"
#include "platform/render/RenderSettings.h"

namespace engine {

// Owns the SDL window and GL context and drives each frame through them, while also keeping the
// render state game code sets. Create either returns a working system or unwinds what it had
// opened; headless, it leaves the window and renderer null, and the other methods test for that.
// Each frame the drawable size is published, the scene is rendered with the active pipeline,
// overlays draw on top, and the buffers are swapped. Screenshots take the same path without the
// swap. Quality levels are stored configurations, copied into the active pipeline when selected.
struct RenderSystem::Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool fullscreen = false;
    bool vsync = false;
    // The context goes before the window it was made for, and the video subsystem last. Null
    // checks let a half-built Window clean up after a failed Create; the quit matches the init
    // that succeeded just before the Window was made.
    ~Window() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

RenderSystem::RenderSystem(const RenderConfig& cfg) : cfg_(cfg), textures_(std::make_unique<TexturePrefetch>()) {
    for (int i = 0; i < RenderPipeline::kLevelCount; ++i) levels_[i] = RenderPipeline::ForLevel(i);
    quality_ = std::clamp(cfg.qualityLevel, 0, RenderPipeline::kLevelCount - 1);
    pipeline_ = levels_[quality_];
}

std::unique_ptr<RenderSystem> RenderSystem::Create(const RenderConfig& cfgIn, std::string* error) {
    RenderConfig cfg = cfgIn;
    if (cfg.width <= 0 || cfg.height <= 0) {
        Log::Warning("RenderSystem: bad window size " + std::to_string(cfg.width) + "x" + std::to_string(cfg.height) +
                     ", using 1280x720");
        cfg.width = 1280;
        cfg.height = 720;
    }
    std::unique_ptr<RenderSystem> rs(new RenderSystem(cfg));
    if (cfg.headless) {
        App::SetScreenSize(cfg.width, cfg.height);
        return rs;
    }
    auto fail = [&](const std::string& why) -> std::unique_ptr<RenderSystem> {
        if (error) *error = why;
        Log::Error(why);
        return nullptr;
    };
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return fail(std::string("cannot open a display: ") + SDL_GetError() +
                    " (set SDL_VIDEODRIVER=offscreen to render without one, or use --headless)");
    rs->videoOpen_ = true;
    const char* chosen = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const std::string driver = chosen ? chosen : "";
    // SDL falls back to window-less drivers by itself; only accept them when asked for.
    if ((driver == "offscreen" || driver == "dummy" || driver == "evdev") && !(asked && *asked))
        return fail("cannot open a display: no X11 or Wayland display is available (set "
                    "SDL_VIDEODRIVER=offscreen to render without one, or use --headless)");
    GLDriverPreload::Start();
    if (cfg.openLater) {
        // The size asked for until the drawable's own is known.
        App::SetScreenSize(cfg.width, cfg.height);
        return rs;
    }
    if (!rs->OpenWindow(error)) return nullptr;
    return rs;
}

bool RenderSystem::OpenWindow(std::string* error) {
    if (cfg_.headless || window_) return true;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        Log::Error(why);
        return false;
    };
    if (!videoOpen_) return fail("cannot open a window: the display was not opened");
    const RenderConfig& cfg = cfg_;
    // The Window quits the video subsystem with it, on the way out as when this fails.
    auto win = std::make_unique<Window>();
    videoOpen_ = false;
#if defined(__EMSCRIPTEN__)
    // WebGL2 is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene draws into its own target with its own depth buffer. A window without depth or
    // stencil lets llvmpipe take its 8-bit span path for the copy up (a third of the cost).
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (cfg.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The driver starts once the preloading worker is done with it: two starts side by side are
    // not something drivers promise to survive.
    GLDriverPreload::Wait();
    win->window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, cfg.width,
                                   cfg.height, flags);
    if (!win->window) return fail(std::string("cannot open a window on the display: ") + SDL_GetError());
    win->context = SDL_GL_CreateContext(win->window);
    if (!win->context) return fail(std::string("cannot create an OpenGL context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(win->window, win->context);
    GLDriverPreload::Release();
    win->fullscreen = cfg.fullscreen;
#if defined(__EMSCRIPTEN__)
    win->vsync = true;  // the page draws once per animation frame; swap intervals do not apply
#else
    win->vsync = cfg.vsync && SDL_GL_SetSwapInterval(1) == 0;
    if (!cfg.vsync) SDL_GL_SetSwapInterval(0);
#endif
    window_ = std::move(win);
    gl_ = std::make_unique<GLRenderer>(*textures_);
    std::string why;
    if (!gl_->Init(&why)) {
        gl_.reset();
        return fail("the OpenGL renderer could not start: " + why);
    }
    PublishScreenSize();
    const char* chosen = SDL_GetCurrentVideoDriver();
    Log::Info(std::string("RenderSystem: ") + (chosen ? chosen : "") + " window " + std::to_string(drawableWidth()) +
              "x" + std::to_string(drawableHeight()));
    return true;
}

RenderSystem* RenderSystem::Get() {
    Engine* e = Engine::TryGet();
    return e ? e->GetSystem<RenderSystem>() : nullptr;
}

RenderSystem::~RenderSystem() {
    // GL objects go while their context is still current.
    if (window_) SDL_GL_MakeCurrent(window_->window, window_->context);
    gl_.reset();
    window_.reset();
    if (videoOpen_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool RenderSystem::headless() const { return cfg_.headless; }
size_t RenderSystem::texturesMadeAhead() const { return textures_->pending(); }
void* RenderSystem::nativeWindow() const { return window_ ? window_->window : nullptr; }
void* RenderSystem::glContext() const { return window_ ? window_->context : nullptr; }

int RenderSystem::drawableWidth() const {
    if (!window_) return App::screenWidth();
    int w = 0, h = 0;
    // With high-DPI allowed, the drawable can hold more pixels than the window size asked for:
    // 1280x720 at a display scale of 2 gives 2560x1440.
    SDL_GL_GetDrawableSize(window_->window, &w, &h);
    return w;
}

int RenderSystem::drawableHeight() const {
    if (!window_) return App::screenHeight();
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->window, &w, &h);
    return h;
}

void RenderSystem::PublishScreenSize() {
    if (!window_) return;
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_->window, &w, &h);
    if (w <= 0 || h <= 0) return;
    const bool resized = w != App::screenWidth() || h != App::screenHeight();
    if (!Browser::available()) {
        if (resized) {
            App::SetScreenSize(w, h);
            App::SetSafeArea({0, 0, static_cast<float>(w), static_cast<float>(h)});
        }
        return;
    }
    // A notched phone's insets change as it turns; reading the page's style is not free, so
    // they are looked at on a resize and twice a second.
    static int sinceInsets = 0;
    if (!resized && ++sinceInsets < 30) return;
    sinceInsets = 0;
    const Browser::Insets in = Browser::safeAreaInsets(Browser::devicePixelRatio());
    // The safe area's origin is bottom-left, in drawable pixels.
    const Rect safe{in.left, in.bottom, std::max(1.0f, w - in.left - in.right), std::max(1.0f, h - in.top - in.bottom)};
    if (resized || !(safe == App::safeArea())) {
        App::SetScreenSize(w, h);
        App::SetSafeArea(safe);
    }
}

void RenderSystem::SetFullscreen(bool on) {
    if (!window_) {
        cfg_.fullscreen = on;
        return;
    }
    // On failure the stored flag is left alone, so fullscreen() keeps reporting the last mode that
    // was set successfully.
    if (SDL_SetWindowFullscreen(window_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("RenderSystem: fullscreen switch failed: ") + SDL_GetError());
        return;
    }
    window_->fullscreen = on;
}

bool RenderSystem::fullscreen() const { return window_ ? window_->fullscreen : cfg_.fullscreen; }

void RenderSystem::SetVSync(bool on) {
    cfg_.vsync = on;
    if (!window_) return;
    window_->vsync = on && SDL_GL_SetSwapInterval(1) == 0;
    if (!on) SDL_GL_SetSwapInterval(0);
}

bool RenderSystem::vsync() const { return window_ ? window_->vsync : cfg_.vsync; }

void RenderSystem::SetTargetFrameRate(int fps) {
    // Zero and values below -1 become -1, while -1 itself passes without a warning. The cap below
    // leaves -1 as it is and turns 5000 into 1000.
    if (fps == 0 || fps < -1) {
        Log::Warning("RenderSystem: target frame rate " + std::to_string(fps) + " means unlimited (-1)");
        fps = -1;
    }
    targetFrameRate_ = std::min(fps, 1000);
    pacer_.SetTargetFrameRate(targetFrameRate_);
}

void RenderSystem::PaceFrame() {
#if defined(__EMSCRIPTEN__)
    return;  // the browser paces frames (one per animation frame); sleeping would block the page
#endif
    if (window_) pacer_.Wait();
}

void RenderSystem::SetBrightness(float brightness) {
    brightness_ = std::isfinite(brightness) ? std::clamp(brightness, kMinBrightness, kMaxBrightness) : 1.0f;
}

void RenderSystem::SetQualityLevel(int level) {
    if (level < 0 || level >= RenderPipeline::kLevelCount) {
        Log::Warning("RenderSystem: quality level " + std::to_string(level) + " does not exist (0..4); clamped");
        level = std::clamp(level, 0, RenderPipeline::kLevelCount - 1);
    }
    // The level's stored configuration replaces the active one, which discards anything set
    // through SetActivePipeline.
    quality_ = level;
    pipeline_ = levels_[level];
}

// Changes the active copy only; the stored levels stay as they were, so selecting a level again
// brings its own configuration back.
void RenderSystem::SetActivePipeline(const RenderPipeline& p) { pipeline_ = p; }

const RenderPipeline& RenderSystem::pipelineForLevel(int level) const {
    return levels_[std::clamp(level, 0, RenderPipeline::kLevelCount - 1)];
}

void RenderSystem::SetPipelineForLevel(int level, const RenderPipeline& p) {
    // Rejected rather than clamped as in SetQualityLevel, since clamping would overwrite the
    // configuration of a different level.
    if (level < 0 || level >= RenderPipeline::kLevelCount) {
        Log::Warning("RenderSystem: no quality level " + std::to_string(level) + " to configure");
        return;
    }
    levels_[level] = p;
    // The active pipeline is a copy, so editing the current level has to refresh it to take effect
    // at once.
    if (level == quality_) pipeline_ = p;
}

void RenderSystem::SetTexturePack(int pack) {
    if (pack < 0 || pack > 1) {
        Log::Warning("RenderSystem: texture pack " + std::to_string(pack) + " does not exist (0..1); clamped");
        pack = std::clamp(pack, 0, 1);
    }
    texturePack_ = pack;
}

int RenderSystem::AddOverlay(std::function<void()> drawGL) {
    assert(drawGL && "AddOverlay needs a callback");
    // Overlays draw in the order they were added. Ids count up from 1 and are separate from
    // positions, so removing one overlay leaves the other ids valid.
    overlays_.emplace_back(nextOverlay_, std::move(drawGL));
    return nextOverlay_++;
}

void RenderSystem::RemoveOverlay(int id) {
    std::erase_if(overlays_, [id](auto& o) { return o.first == id; });
}

bool RenderSystem::postProcessingActive() const {
    Camera* cam = Camera::main();
    return cam && cam->postProcessing && pipeline_.postProcessing;
}

void RenderSystem::OnSceneLoaded(Scene& scene) {
    const Json& settings = scene.settings();
    Json render = settings.is_object() && settings.contains("render") ? settings["render"] : Json();
    RenderSettings::ApplySceneSettings(render);
    if (render.is_object() && render.contains("materials")) {
        const Json& mats = render["materials"];
        if (!mats.is_object()) {
            Log::Warning("scene settings render.materials must map names to materials");
        } else {
            for (auto& [name, def] : mats.items()) {
                auto m = Material::Create();
                m->name = name;
                m->ApplyJson(def, "material '" + name + "'");
                Material::Register(name, m);
            }
        }
    }
    Mesh::TrimCache();
    // The scene's renderers are enabled by now: their textures are made on workers while the
    // rest of the load, the window's opening and the first frame's logic run.
    if (!cfg_.headless) {
        const int size = std::clamp(pipeline_.textureSize, 16, 2048);  // as the renderer asks
        for (MeshRenderer* r : MeshRenderer::all())
            if (const Material* m = r->sharedMaterial(); m && !m->texture().empty())
                textures_->Request(m->texture(), m->texturePack() >= 0 ? m->texturePack() : texturePack_, size);
    }
}

void RenderSystem::DrawFrame(bool swap) {
    PublishScreenSize();
    FrameInput in;
    in.camera = Camera::main();
    in.pipeline = &pipeline_;
    in.texturePack = texturePack_;
    in.brightness = brightness_;
    in.sceneCovered = sceneCovered_;
    SDL_GL_GetDrawableSize(window_->window, &in.drawableWidth, &in.drawableHeight);
    in.time = static_cast<float>(Time::unscaledTime());
    gl_->Render(in, stats_);
    for (auto& [id, draw] : overlays_) draw();
    if (swap) {
        auto t0 = std::chrono::steady_clock::now();
        SDL_GL_SwapWindow(window_->window);
        stats_.swapMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
}

void RenderSystem::OnRender() {
    // A run that did not open its deferred window itself (a tool, a benchmark) gets it at its
    // first frame; a failure is logged once and the run goes on without drawing.
    if (!window_ && !cfg_.headless && videoOpen_) OpenWindow();
    if (window_ && gl_) DrawFrame(true);
    // Producers queue lines every frame; what was not drawn this frame is stale.
    DebugDraw::Clear();
}

void RenderSystem::OnEndFrame() {
    if (cfg_.paceFrames) PaceFrame();
}

void RenderSystem::WaitForGPU() {
    if (gl_) gl_->Finish();
}

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
    if (!window_ || !gl_) {
        Log::Warning("RenderSystem: no pixels to read without a window (headless)");
        return false;
    }
    // A swap leaves the back buffer's contents undefined, so a new frame is drawn and left
    // unswapped for reading.
    DrawFrame(false);
    SDL_GL_GetDrawableSize(window_->window, &width, &height);
    // Four bytes per pixel, widened to size_t before multiplying; 1920x1080 needs 8,294,400 bytes.
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    gl_->ReadBackBuffer(width, height, rgba.data());
    return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path) {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // ReadPixels has already logged the reason when it fails.
    if (!ReadPixels(px, w, h)) return false;
    // The window has no meaningful alpha; store it opaque.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    // The last argument is the row stride in bytes: rows are tightly packed, so a width of 1280
    // gives 5120.
    if (!stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4)) {
        Log::Warning("RenderSystem: cannot write the screenshot '" + path + "'");
        return false;
    }
    Log::Info("Screenshot written to " + path);
    return true;
}

}  // namespace engine
