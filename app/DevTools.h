// DevTools.h -- the developer keys of a window run: F11 fullscreen, F3 the debug overlay with
// the frame's phase times (F1, the inspector, belongs to the UI system).
#pragma once

#include <string>

#include "platform/core/Engine.h"

namespace app {

class DevTools final : public engine::System {
public:
    // The settings "debug.overlay" and "debug.inspector" start a run with the F3 overlay or the F1
    // inspector shown (`--set debug.overlay=true`); "debug.inspect" names an object to select in it.
    DevTools();
    const char* name() const override { return "devtools"; }
    // Runs after the UI system opened the debug GUI frame, so the overlay can draw.
    void OnInputPoll() override;

    // Takes a requested screenshot once the frame's lines and UI are queued.
    void OnUI(float dt) override;

    bool overlayShown() const { return overlay_; }
    // Saves a PNG of the next frame as drawn, debug lines and UI included.
    void RequestScreenshot(std::string path) { screenshotPath_ = std::move(path); }
    bool screenshotSaved() const { return screenshotSaved_; }

private:
    bool overlay_ = false;
    bool started_ = false;
    std::string screenshotPath_;
    bool screenshotSaved_ = false;
    // Phase times are averaged over a short window; single frames jitter too much to read.
    double smoothed_[engine::FramePhaseTimes::kCount] = {};
};

}  // namespace app
