// AnalyticsController.cpp -- play events handed to the analytics SDK, and the run trace's "analytics" records.
#include "services/AnalyticsController.h"

#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Trace.h"
#include "platform/sdk/AnalyticsSdk.h"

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
    // A newcomer removed in Awake still reaches its first frame before the removal happens.
    if (instance.get() != this) return;
    // Runs on the SDK's thread: it may touch only the SDK and the log.
    engine::Analytics::CheckAndFixDependenciesAsync([](engine::DependencyStatus status) {
        if (status == engine::DependencyStatus::Available) {
            engine::AnalyticsApp::DefaultInstance();
            engine::Analytics::SetAnalyticsCollectionEnabled(true);
        } else {
            engine::Log::Error(std::string("Could not resolve all analytics dependencies: ") +
                               engine::DependencyStatusName(status));
        }
    });
}

void AnalyticsController::SendEvent(const std::string& name, const std::string& param, const std::string& value) {
    // Handed over at once, checked or not: whether to record is the SDK's decision.
    engine::Analytics::LogEvent(name, param, value);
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
