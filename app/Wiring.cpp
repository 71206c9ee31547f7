// Wiring.cpp -- the explicit component registry and the systems of a game run.
#include "app/Wiring.h"

#include "app/DevStage.h"
#include "app/DevTools.h"
#include "app/gallery/KitGallery.h"
#include "app/sandbox/SandboxComponents.h"
#include "enemies/EnemyComponents.h"
#include "frontend/FrontendComponents.h"
#include "game/GameComponents.h"
#include "interaction/InteractionComponents.h"
#include "kit/KitComponents.h"
#include "online/OnlineComponents.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/App.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/input/InputSystem.h"
#include "platform/net/ColyseusRoomsClient.h"
#include "platform/net/RoomsSystem.h"
#include "platform/navigation/NavigationComponents.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/UIComponents.h"
#include "platform/ui/UISystem.h"
#include "platform/web/WebSystem.h"
#include "player/PlayerComponents.h"
#include "services/ServiceComponents.h"
#include "tools/autoplay/AutoplayBot.h"

namespace app {

void RegisterAllComponents(engine::ComponentRegistry& registry) {
    engine::registerPhysicsComponents(registry);
    engine::registerNavigationComponents(registry);
    engine::registerRenderComponents(registry);
    engine::registerAudioComponents(registry);
    engine::registerAnimComponents(registry);
    engine::registerUIComponents(registry);
    registerSandboxComponents(registry);
    registry.Add<KitGallery>();
    captive::registerKitComponents(registry);
    captive::registerGameComponents(registry);
    captive::registerPlayerComponents(registry);
    captive::registerEnemyComponents(registry);
    captive::registerInteractionComponents(registry);
    captive::registerFrontendComponents(registry);
    captive::registerServiceComponents(registry);
    captive::registerOnlineComponents(registry);
}

bool AddSystems(engine::Engine& engine, const Options& options, std::string& error) {
    using namespace engine;
    const bool headless = options.headless;
    // Input polls first so every later phase of the frame sees this frame's events.
    engine.AddSystem(std::make_unique<InputSystem>(!headless));
    engine.AddSystem(std::make_unique<WebSystem>());
    // The rooms client runs on the web requests polled just before it. "rooms.enabled" false
    // (--set rooms.enabled=false) keeps the offline client: a run that must not reach a network.
    if (Settings::GetBool("rooms.enabled", true)) RoomsClient::Set(std::make_unique<ColyseusRoomsClient>());
    engine.AddSystem(std::make_unique<RoomsSystem>());
    // Physics registers a scene's colliders before navigation builds its mesh from them.
    engine.AddSystem(std::make_unique<PhysicsSystem>());
    engine.AddSystem(std::make_unique<NavigationSystem>());
    engine.AddSystem(std::make_unique<AnimationSystem>());
    engine.AddSystem(std::make_unique<AudioSystem>(!headless));

    // The UI's font atlas builds on a worker while the window and its GL context come up.
    if (!headless) UISystem::PrebuildFonts(App::dataPath() + "/fonts");
    RenderConfig rc;
    rc.headless = headless;
#if !defined(__EMSCRIPTEN__)
    // The window opens once the first scene is loaded (OpenWindow): the GL driver loads beside it.
    rc.openLater = !headless;
#endif
    // "debug.window" [width, height]: another screen shape (4:3, a tall phone) for layout checks.
    if (const Json w = Settings::GetJson("debug.window"); w.is_array() && w.size() == 2 && w[0].is_number() && w[1].is_number()) {
        rc.width = w[0].get<int>();
        rc.height = w[1].get<int>();
    }
    auto render = RenderSystem::Create(rc, &error);
    if (!render) return false;
    engine.AddSystem(std::move(render));

    // Added after the renderer so it is destroyed first, while the GL context still exists;
    // it draws itself through the renderer's overlay.
    UISystemConfig uc;
    uc.fontDir = App::dataPath() + "/fonts";
    uc.screenSize = {static_cast<float>(App::screenWidth()), static_cast<float>(App::screenHeight())};
    uc.headless = headless;
    engine.AddSystem(std::make_unique<UISystem>(uc));

    engine.AddSystem(std::make_unique<DevTools>());
    if (DevStage::Wanted()) engine.AddSystem(std::make_unique<DevStage>());
    if (!options.autoplay.empty()) {
        autoplay::Route route;
        if (!autoplay::ParseRoute(options.autoplay, route)) {
            error = "unknown autoplay route '" + options.autoplay + "' (gate, heli or sewer)";
            return false;
        }
        engine.AddSystem(std::make_unique<autoplay::AutoplayBot>(route, options.autoplaySkill == "careful"));
    }
    // Draws in the debug GUI frame the UI system opens, so it comes after it.
    engine.AddSystem(std::make_unique<AdOverlaySystem>());
    return true;
}

bool SaveScreenshot(engine::Engine& engine, const std::string& path) {
    auto* rs = engine.GetSystem<engine::RenderSystem>();
    return rs && rs->SaveScreenshot(path);
}

}  // namespace app
