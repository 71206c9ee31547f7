// QualityProbe.cpp -- times the menu's first frames and stores the quality level they allow.
#include "frontend/QualityProbe.h"

#include <algorithm>
#include <vector>

#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"

namespace captive {

namespace {

// A compound frame at each level per menu frame at "Medium", measured on the software renderer on
// two cores (bench_compound's views against the menu's first frames, both at Medium: 11.4 ms in the
// slowest view, 10 to 14 ms in the menu, whose interface costs more than the game's HUD); Low and
// Very Low draw fewer pixels, High and Ultra four times as many, with shadows.
constexpr double kCompoundPerMenuMs[5] = {0.55, 0.7, 0.9, 2.4, 3.0};
// A 60 Hz frame with room for a busy moment.
constexpr double kBudgetMs = 1000.0 / 60.0 * 0.85;

}  // namespace

bool QualityProbe::Wanted() {
    if (engine::Prefs::HasKey(PrefKeys::Quality)) return false;
    auto* rs = engine::RenderSystem::Get();
    return timeHeadless || (rs && !rs->headless());
}

int QualityProbe::PickLevel(double menuMs) {
    if (!(menuMs > 0)) return kProbeLevel;  // nothing measured: the engine's own default
    for (int level = 4; level > 0; --level)
        if (menuMs * kCompoundPerMenuMs[level] <= kBudgetMs) return level;
    return 0;
}

engine::Sequence QualityProbe::Run(std::function<void(int)> done) const {
    auto* rs = engine::RenderSystem::Get();
    const bool vsync = rs && rs->vsync();
    const int cap = rs ? rs->targetFrameRate() : -1;
    if (rs) {
        rs->SetVSync(false);
        rs->SetTargetFrameRate(-1);
        rs->SetQualityLevel(kProbeLevel);
    }
    for (int i = 0; i < kSettleFrames; ++i) co_await engine::NextFrame();
    std::vector<double> ms;
    ms.reserve(kTimedFrames);
    for (int i = 0; i < kTimedFrames; ++i) {
        co_await engine::NextFrame();
        ms.push_back(static_cast<double>(engine::Time::unscaledDeltaTime()) * 1000.0);
    }
    // The median: a hitch from the system or a late upload does not decide it.
    std::nth_element(ms.begin(), ms.begin() + static_cast<long>(ms.size() / 2), ms.end());
    const double median = ms[ms.size() / 2];
    const int level = PickLevel(median);
    if ((rs = engine::RenderSystem::Get())) {
        rs->SetVSync(vsync);
        rs->SetTargetFrameRate(cap);
    }
    engine::Log::Info("QualityProbe: menu frame " + std::to_string(median) + " ms at level " + std::to_string(kProbeLevel) +
                      ", quality " + std::to_string(level) + " stored");
    engine::Prefs::SetInt(PrefKeys::Quality, level);
    if (done) done(level);
}

}  // namespace captive
