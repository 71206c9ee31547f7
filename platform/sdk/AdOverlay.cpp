// AdOverlay.cpp
#include "platform/sdk/AdOverlay.h"

#include <cmath>
#include <string>

#include "platform/core/Time.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/DebugGui.h"

namespace engine {

// Draws whatever the ad network has up through the debug GUI on each input poll, and turns button
// presses into calls back to the network. No ad state is kept here: each poll asks AdNetwork
// afresh and returns after the first match, so a full-screen ad hides an open landing page, which
// in turn hides the banner strip. The one stored flag is the headless choice made at construction;
// it decides whether polls drive the network's clock and whether the destructor gives that clock
// back.
AdOverlaySystem::AdOverlaySystem() {
    const Engine* e = Engine::TryGet();
    engineClock_ = e && e->config().headless;
    if (engineClock_) AdNetwork::UseEngineClock(true);
}

AdOverlaySystem::~AdOverlaySystem() {
    if (engineClock_) AdNetwork::UseEngineClock(false);
}

void AdOverlaySystem::OnInputPoll() {
    // Last of the input polls: the jobs the events queue run in this frame's job phase.
    if (engineClock_) AdNetwork::AdvanceClock(Time::unscaledDeltaTime());
    // Comes after the clock step, so ads still progress when there is no GUI frame to draw in.
    if (!DebugGui::active()) return;
    Vec2 screen = DebugGui::screenSize();
    if (AdNetwork::fullScreenShowing()) {
        DebugGui::SetNextWindowRect({0, 0}, screen, true);
        if (DebugGui::Begin("Advertisement")) {
            if (AdNetwork::fullScreenIsTestAd()) DebugGui::Label("Test Ad", 0, Color{1, 0.8f, 0.2f, 1});
            DebugGui::Label("Rewarded advertisement", 32);
            float left = AdNetwork::fullScreenCountdown();
            if (left > 0) {
                // Rounding up keeps the number above zero until the countdown ends: 2.1 seconds
                // left shows 3, 0.2 shows 1.
                DebugGui::Label("Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s", 24);
                // Leaving early is allowed, as on phones, but earns nothing.
                if (DebugGui::Button("Skip (no reward)")) AdNetwork::CloseFullScreen();
            } else {
                DebugGui::Label("Reward granted", 24);
                if (DebugGui::Button("Close", {160, 48})) AdNetwork::CloseFullScreen();
            }
        }
        DebugGui::End();
        return;
    }
    if (AdNetwork::bannerLandingOpen()) {
        DebugGui::SetNextWindowRect({screen.x * 0.1f, screen.y * 0.1f}, {screen.x * 0.8f, screen.y * 0.8f}, true);
        if (DebugGui::Begin("Advertiser")) {
            DebugGui::Label("The advertiser's page", 24);
            if (DebugGui::Button("Back to the game", {200, 48})) AdNetwork::DismissBannerLanding();
        }
        DebugGui::End();
        return;
    }
    if (AdNetwork::bannerShowing()) {
        const float h = 50;
        DebugGui::SetNextWindowRect({0, screen.y - h}, {screen.x, h}, true);
        if (DebugGui::Begin("Banner")) {
            if (DebugGui::Button("Advertisement -- tap to open")) AdNetwork::ClickBanner();
        }
        DebugGui::End();
    }
}

}  // namespace engine
