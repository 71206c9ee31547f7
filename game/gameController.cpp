// gameController.cpp -- pause through the time scale, sensitivity through the store, hint messages.
#include "game/gameController.h"

#include "frontend/DisplayMessageController.h"
#include "game/PrefKeys.h"
#include "interaction/codelockControl.h"
#include "kit/utils/UIUtils.h"
#include "player/FirstPersonController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "services/AnalyticsController.h"

namespace captive {

// Runs the game scene's pause, look sensitivity and hint line, reached through the singleton
// instance or by messages that ReceiveMessage maps to the methods. Pausing is held in the time
// scale and the menu object's active state, and PauseKey reads the latter to decide which way to
// toggle. Sensitivity lives in Prefs: Start loads it, and ChangeSensitivity stores the slider's
// value and hands it to the player's mouse look. Hints each run as their own coroutine but share
// one text object and one fade handle.
void gameController::reflect(engine::Reflector& r) {
    r.Field("pauseMenu", pauseMenu);
    r.Field("hintText", hintText);
    r.Field("keypadInfoText", keypadInfoText);
    r.Field("keypadTypedText", keypadTypedText);
    r.Field("playerMovementController", playerMovementController);
    r.Field("SensitivitySlider", SensitivitySlider);
    r.Field("codeLock", codeLock);
}

void gameController::Awake() {
    // This override hides the base Awake, so the base one must be called by name or the
    // singleton's own set-up would not run.
    ComponentSingleton::Awake();
    messageController = GetComponent<DisplayMessageController>();
}

void gameController::Start() {
    // The three reads share one key and one default, so with nothing stored both axes and the
    // slider start from 0.3.
    float x = engine::Prefs::GetFloat(PrefKeys::Sensitivity, 0.3f);
    float y = engine::Prefs::GetFloat(PrefKeys::Sensitivity, 0.3f);
    float s = engine::Prefs::GetFloat(PrefKeys::Sensitivity, 0.3f);
    if (playerMovementController) {
        playerMovementController->mouseLook.XSensitivity = x;
        playerMovementController->mouseLook.YSensitivity = y;
    } else {
        engine::Log::Warning("gameController: no playerMovementController set");
    }
    // Setting the slider raises its change binding, which writes the (range-clamped) value back.
    if (SensitivitySlider)
        SensitivitySlider->SetValue(s);
    else
        engine::Log::Warning("gameController: no SensitivitySlider set");
    engine::Log::Error("Mode: " + engine::Prefs::GetString(PrefKeys::GameMode) +
                       ". Diff: " + engine::Prefs::GetString(PrefKeys::Difficulty));
    if (AnalyticsController::instance) {
        AnalyticsController::instance->LogGameDifficulty();
        AnalyticsController::instance->LogGameMode();
    }
}

void gameController::ChangeSensitivity() {
    if (!SensitivitySlider) {
        engine::Log::Warning("gameController: no SensitivitySlider set");
        return;
    }
    engine::Prefs::SetFloat(PrefKeys::Sensitivity, SensitivitySlider->value());
    // Both axes take the one stored value, so the mouse look matches what the next Start will
    // load.
    float s = engine::Prefs::GetFloat(PrefKeys::Sensitivity);
    if (playerMovementController) {
        playerMovementController->mouseLook.XSensitivity = s;
        playerMovementController->mouseLook.YSensitivity = s;
    }
}

void gameController::PauseGame() {
    engine::Time::SetTimeScale(0);
    if (pauseMenu) pauseMenu->SetActive(true);
}

void gameController::ResumeGame() {
    engine::Time::SetTimeScale(1);
    if (pauseMenu) pauseMenu->SetActive(false);
}

void gameController::MainMenu() {
    // The menu must run, so the pause is lifted before it loads.
    engine::Time::SetTimeScale(1);
    if (auto* e = engine::Engine::TryGet()) e->scenes().LoadSceneAsync(0);
}

void gameController::DisplayMessage(const std::string& _message, float _timer) {
    StartCoroutine(DisplayMessageCourotine(_message, _timer));
    engine::Log::Info("function called");
}

// The text is taken by value because the coroutine resumes after the caller's string may be gone.
// For example, a 2-second hint at 0 s and another at 1 s share hintText: the first ends at 2 s and
// hides the line, so the second shows for one second.
engine::Sequence gameController::DisplayMessageCourotine(std::string message, float timer) {
    engine::Log::Info(message);
    engine::Trace::Emit("message", {{"text", message}});
    if (hintText) {
        hintText->SetText(message);
        hintText->gameObject().SetActive(true);
        if (engine::UIGroup* g = hintText->GetComponent<engine::UIGroup>()) {
            // An earlier fade may still be driving the same group. It is stopped before its handle
            // is overwritten, since afterwards it could not be reached through hintFade_.
            StopCoroutine(hintFade_);
            hintFade_ = BrennoUtils::UIUtils::FadeTransition(*this, g, true, kHintFadeSeconds);
        }
    } else {
        engine::Log::Warning("gameController: no hintText set");
    }
    co_await engine::WaitSeconds(timer);
    if (hintText) hintText->gameObject().SetActive(false);
}

bool gameController::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "ChangeSensitivity") ChangeSensitivity();
    else if (method == "PauseGame") PauseGame();
    else if (method == "ResumeGame") ResumeGame();
    else if (method == "MainMenu") MainMenu();
    else if (method == "DisplayMessage") {
        // The message brings only the text, so the time is fixed at 2 seconds. An argument that is
        // not a string shows nothing, yet the message still counts as handled.
        if (auto* s = std::get_if<std::string>(&arg)) DisplayMessage(*s, 2);
    } else return false;
    return true;
}

}  // namespace captive
