// DevTools.cpp -- developer keys and the F3 overlay.
#include "app/DevTools.h"

#include <cstdio>

#include "platform/core/DebugDraw.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/DebugGui.h"
#include "platform/ui/UISystem.h"

namespace app {

// Handles the developer keys at input poll and takes a requested screenshot later, in the UI
// phase. overlay_ switches both the F3 window and DebugDraw, so each change to it is passed on to
// DebugDraw. A path given to RequestScreenshot waits until OnUI, which saves the picture and
// leaves the outcome in screenshotSaved_.
DevTools::DevTools() : overlay_(engine::Settings::GetBool("debug.overlay", false)) {
    engine::DebugDraw::SetEnabled(overlay_);
}

void DevTools::OnInputPoll() {
    using namespace engine;
    Engine& engine = Engine::Get();
    // Done on the first poll and not in the constructor, because Run adds the systems before it
    // loads the scene that holds the object to inspect.
    if (!started_) {
        started_ = true;
        if (auto* ui = engine.GetSystem<UISystem>()) {
            std::string path = Settings::GetString("debug.inspect");
            if (!path.empty()) ui->Inspect(FindObject(path, true));
            if (!path.empty() || Settings::GetBool("debug.inspector", false)) ui->SetInspectorOpen(true);
        }
    }
    if (Input::GetKeyDown(Key::F11)) {
        if (auto* rs = engine.GetSystem<RenderSystem>()) rs->SetFullscreen(!rs->fullscreen());
    }
    if (Input::GetKeyDown(Key::F3)) {
        overlay_ = !overlay_;
        DebugDraw::SetEnabled(overlay_);
    }
    const FramePhaseTimes& t = engine.phaseTimes();
    // Each frame moves the shown value a tenth of the way to the new one: from 0, a steady 10 ms
    // reads 1.0, 1.9, 2.71. It runs before the return below, so the averages are current when F3
    // opens the window.
    for (int i = 0; i < FramePhaseTimes::kCount; ++i) smoothed_[i] += (t.ms[i] - smoothed_[i]) * 0.1;
    if (!overlay_ || !DebugGui::active()) return;

    DebugGui::SetNextWindowRect({10, 10}, {250, 350});
    if (DebugGui::Begin("Frame (F3)")) {
        char line[64];
        for (int i = 0; i < FramePhaseTimes::kCount; ++i) {
            std::snprintf(line, sizeof line, "%-10s %7.3f ms", FramePhaseTimes::kNames[i], smoothed_[i]);
            DebugGui::Label(line);
        }
        if (auto* rs = engine.GetSystem<RenderSystem>()) {
            const RenderStats& s = rs->stats();
            DebugGui::Separator();
            std::snprintf(line, sizeof line, "draws %d  tris %d", s.drawCalls, s.triangles);
            DebugGui::Label(line);
            std::snprintf(line, sizeof line, "submit %.2f ms  quality %d", s.submitMs, rs->qualityLevel());
            DebugGui::Label(line);
        }
    }
    DebugGui::End();
}

}  // namespace app

namespace app {

// The last system's UI phase: every producer has queued its debug lines and the UI has built its
// draw lists, but the renderer has not consumed them yet.
void DevTools::OnUI(float) {
    if (screenshotPath_.empty()) return;
    auto* rs = engine::Engine::Get().GetSystem<engine::RenderSystem>();
    screenshotSaved_ = rs && rs->SaveScreenshot(screenshotPath_);
    // Cleared after a failed save too, so one request makes one attempt.
    screenshotPath_.clear();
}

}  // namespace app
