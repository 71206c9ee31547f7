// TraceProbes.cpp -- once-a-second probes and the run's statistics, into the trace.
#include "app/TraceProbes.h"

#include "platform/core/Browser.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// The page's read of a named field's or label's text (browser tests check what was typed).
extern "C" EMSCRIPTEN_KEEPALIVE const char* captive_ui_text(const char* name) {
    static std::string text;
    text.clear();
    if (engine::GameObject* go = engine::FindObject(name ? name : "")) {
        if (auto* field = go->GetComponent<engine::UIInputField>()) text = field->text();
        else if (auto* label = go->GetComponent<engine::UIText>()) text = label->text();
    }
    return text.c_str();
}
#endif

namespace app {

TraceProbes::TraceProbes()
    : player_(engine::Settings::GetBool("debug.tracePlayer")),
      fps_(engine::Settings::GetBool("debug.traceFps")) {
    // Rectangles in drawable pixels with a top-left origin, as the page's canvas counts them.
    engine::Browser::SetUiQuery([](const std::string& name) -> std::optional<engine::Rect> {
        engine::GameObject* go = engine::FindObject(name);
        auto* rect = go && go->activeInHierarchy() ? go->GetComponent<engine::UIRect>() : nullptr;
        if (!rect) return std::nullopt;
        const engine::Rect r = rect->screenRect();
        const float screenH = engine::UISystem::CurrentScreenSize().y;
        return engine::Rect{r.x, screenH - (r.y + r.height), r.width, r.height};
    });
}

TraceProbes::~TraceProbes() { engine::Browser::SetUiQuery(nullptr); }

void TraceProbes::OnEndFrame() {
    // The count starts after the first frame, so the first scene's load is not in it.
    if (!counting_) {
        counting_ = true;
        start_ = Clock::now();
        startFrame_ = engine::Time::frameCount();
    }
    const double now = engine::Time::unscaledTime();
    ++fpsFrames_;
    if (fps_ && now >= nextFps_) {
        engine::Trace::Emit("fps", {{"value", static_cast<double>(fpsFrames_) / (now - nextFps_ + 1.0)}});
        fpsFrames_ = 0;
        nextFps_ = now + 1.0;
    }
    if (player_ && now >= nextPlayer_) {
        nextPlayer_ = now + 1.0;
        if (engine::GameObject* p = engine::FindObject("Player")) {
            const engine::Vec3 pos = p->transform().position();
            engine::Trace::Emit("player_position", {{"x", pos.x}, {"y", pos.y}, {"z", pos.z}});
        }
    }
}

void TraceProbes::EmitRunStats() const {
    const double wall = counting_ ? std::chrono::duration<double>(Clock::now() - start_).count() : 0.0;
    const uint64_t frames = counting_ ? engine::Time::frameCount() - startFrame_ : 0;
    engine::Trace::Emit("run_stats", {{"frames", frames},
                                      {"seconds_wall", wall},
                                      {"us_per_frame", frames ? wall * 1e6 / static_cast<double>(frames) : 0.0}});
}

}  // namespace app
