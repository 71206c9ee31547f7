// endGame.cpp -- the end screen's buttons.
#include "game/endGame.h"

#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

namespace captive {

// Handles the end screen's button messages: ReceiveMessage matches the method name and runs one
// handler, and the handlers neither depend on each other nor keep state. A missing engine, panel
// or page setting makes a button do nothing beyond, at most, a warning.
void endGame::reflect(engine::Reflector& r) { r.Field("rateUsPanel", rateUsPanel); }

bool endGame::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "ReturnToHome") ReturnToHome();
    else if (method == "ShowRateUs") ShowRateUs();
    else if (method == "RateOnPlayStore") RateOnPlayStore();
    else return false;
    // True means the name was known, not that the action succeeded: RateOnPlayStore with an empty
    // page still ends up here.
    return true;
}

void endGame::ReturnToHome() {
    if (auto* e = engine::Engine::TryGet()) e->scenes().LoadScene(0);
}

void endGame::ShowRateUs() {
    if (rateUsPanel) rateUsPanel->SetActive(true);
    else engine::Log::Warning("endGame: no rateUsPanel set");
}

void endGame::RateOnPlayStore() {
    const std::string page = engine::Settings::GetString(kRatePageSetting);
    if (page.empty()) {
        engine::Log::Warning(std::string("endGame: no rating page set (setting \"") + kRatePageSetting + "\")");
        return;
    }
    engine::App::OpenURL(page);
}

}  // namespace captive
