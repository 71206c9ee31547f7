// render_view.cpp -- renders a scene file for N frames and writes a screenshot (development viewer).
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"

// Loads one scene into an engine with a single render system, steps it a fixed number of times at
// 1/60 s, prints the renderer's statistics and saves the image. Component types are registered
// before the scene is loaded, and the renderer is added before the first step. The exit code tells
// failures apart: 2 for too few arguments, 3 when the renderer cannot be created, 1 when the scene
// does not load or the screenshot is not saved.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: render_view SCENE.json OUT.png [frames] [quality] [pack] [width height]\n");
        return 2;
    }
    const int frames = argc > 3 ? std::atoi(argv[3]) : 3;
    engine::RenderConfig cfg;
    cfg.qualityLevel = argc > 4 ? std::atoi(argv[4]) : 3;
    // Width and height count only as a pair: with a width but no height, argc is 7 and both keep
    // their defaults.
    cfg.width = argc > 7 ? std::atoi(argv[6]) : 1280;
    cfg.height = argc > 7 ? std::atoi(argv[7]) : 720;
    cfg.vsync = false;
    cfg.paceFrames = false;
    engine::registerRenderComponents(engine::ComponentRegistry::Get());
    engine::Engine eng(engine::EngineConfig{.headless = false});
    std::string error;
    auto rs = engine::RenderSystem::Create(cfg, &error);
    if (!rs) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 3;
    }
    auto* render = eng.AddSystem(std::move(rs));
    if (argc > 5) render->SetTexturePack(std::atoi(argv[5]));
    eng.scenes().SetBuildList({argv[1]});
    std::vector<engine::SceneError> errors;
    if (!eng.scenes().LoadSceneNow(0, &errors)) {
        for (auto& e : errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
        return 1;
    }
    for (int i = 0; i < frames; ++i) eng.Step(1.0f / 60.0f);
    const auto& s = render->stats();
    std::printf("submit %.3f ms, %d draws, %d tris, %d batches, %d dynamic\n", s.submitMs, s.drawCalls, s.triangles,
                s.staticBatches, s.dynamicDrawn);
    return render->SaveScreenshot(argv[2]) ? 0 : 1;
}
