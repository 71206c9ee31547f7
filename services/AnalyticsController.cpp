// AnalyticsController.cpp -- events go to the analytics stand-in: the log and the run trace.
#include "services/AnalyticsController.h"

#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"

namespace captive {

void AnalyticsController::Awake() {
    if (!instance) {
        instance = this;
        engine::DontDestroyOnLoad(&gameObject());
    } else if (instance.get() != this) {
        engine::Destroy(&gameObject());
    }
}

void AnalyticsController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void AnalyticsController::Start() {
    // The desktop build records locally, so its dependencies are always available.
    engine::Log::Info("Analytics: dependencies available, collection on");
}

void AnalyticsController::SendEvent(const std::string& name, const std::string& param, const std::string& value) {
    engine::Log::Info("Analytics event " + name + " " + param + "=" + value);
    engine::Trace::Emit("analytics", {{"name", name}, {"param", param}, {"value", value}});
}

void AnalyticsController::LogGameMode() {
    engine::Log::Error("Logging Mode");
    SendEvent("GameMode", "Mode", engine::Prefs::GetString(PrefKeys::GameMode));
}

void AnalyticsController::LogGameDifficulty() {
    SendEvent("GameDifficulty", "Difficulty", engine::Prefs::GetString(PrefKeys::Difficulty));
}

void AnalyticsController::LogGameLanguage(const std::string& langName) {
    SendEvent("GameLanguage", "Language", langName);
}

void AnalyticsController::LogDay(int day) {
    SendEvent("DaysPlayed", "Day", "day_" + std::to_string(day));
}

}  // namespace captive
