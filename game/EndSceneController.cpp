// EndSceneController.cpp -- the end scene's set-up each time it is switched on.
#include "game/EndSceneController.h"

#include "game/PrefKeys.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/render/RenderSettings.h"

namespace captive {

// Prepares an end scene each time its object is enabled: ambient light by game mode, then the
// object lists, then fog for one ending. HeliEscape applies the same fog on request, directly or
// by message.
void EndSceneController::reflect(engine::Reflector& r) {
    r.Field("objsToDeactive", objsToDeactive);
    r.Field("objsToActive", objsToActive);
    r.Field("endScreen", endScreen);
}

void EndSceneController::OnEnable() {
    const std::string mode = engine::Prefs::GetString(PrefKeys::GameMode);
    // The stored mode is a std::string, so this compares text, not pointers.
    if (mode == GameModes::Classic || mode == GameModes::Nightmare)
        engine::RenderSettings::SetAmbientLight(engine::Color{1, 1, 1, 1});
    for (auto& o : objsToDeactive)
        if (o) o->SetActive(false);
    // Runs after the switch-off loop, so an object in both lists ends up active.
    for (auto& o : objsToActive)
        if (o) o->SetActive(true);
    if (endScreen == EndScreenType::Escape02) engine::RenderSettings::SetFogDensity(kHeliFogDensity);
}

void EndSceneController::HeliEscape() { engine::RenderSettings::SetFogDensity(kHeliFogDensity); }

bool EndSceneController::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "HeliEscape") return false;
    HeliEscape();
    return true;
}

}  // namespace captive
