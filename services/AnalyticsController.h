// AnalyticsController.h -- the run's analytics reporter: game mode, difficulty, days and language.
// Callers go through `instance` and skip the call when it is empty.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace captive {

class AnalyticsController final : public engine::Component {
    ENGINE_COMPONENT(AnalyticsController)
public:
    static inline engine::Ref<AnalyticsController> instance;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LogGameMode();
    void LogGameDifficulty();
    void LogGameLanguage(const std::string& langName);
    void LogDay(int day);

    // Hands an event with one string parameter to the SDK and writes the "analytics" trace record.
    static void SendEvent(const std::string& name, const std::string& param, const std::string& value);
};

}  // namespace captive
