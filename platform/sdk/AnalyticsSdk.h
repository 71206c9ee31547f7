// AnalyticsSdk.h -- the local mobile analytics SDK: dependency check, collection switch and
// named events with one string parameter.
//
// Events are recorded as JSON lines in <persistentDataPath>/analytics/events.jsonl:
//   {"ts":"2026-12-23T05:59:00.123Z","session":"<id>","event":"GameMode","params":{"Mode":"Classic"}}
// LogEvent only appends to a buffer; a worker thread writes it out every
// analytics.flushSeconds (default 2), on Flush(), and on Shutdown() / exit. When the file passes
// analytics.maxFileBytes (default 262144) it is rotated to events.1.jsonl ... and at most
// analytics.maxFiles (default 3) files are kept. analytics.forceDependencyStatus names a failure
// ("missing", "disabled", ...) the check reports instead of "available".
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <istream>
#include <string>
#include <string_view>

namespace engine {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdateRequired,
    UnavailableUpdating,
    UnavailableOther,
};

// "available", "disabled", "invalid", "missing", "permission", "update_required", "updating", "other".
const char* DependencyStatusName(DependencyStatus s);
bool ParseDependencyStatus(std::string_view text, DependencyStatus& out);

// The SDK's application object, fetched after a successful check.
struct AnalyticsApp {
    std::string name = "[DEFAULT]";
    std::string appId;
    static AnalyticsApp& DefaultInstance();
};

class Analytics {
public:
    // Checks (and where it can, repairs) what the SDK needs; `done` runs on a worker thread.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // Last completed check; UnavailableOther until one completes.
    static DependencyStatus dependencyStatus();

    // On by default. Off: events are dropped, nothing is written.
    static void SetAnalyticsCollectionEnabled(bool on);
    static bool analyticsCollectionEnabled();

    // Any thread; never blocks on the disk.
    static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);

    // Wakes the writer without waiting for it.
    static void Flush();
    // Writes everything logged so far before returning (exit; tests).
    static void FlushNow();
    // Flushes, stops the writer and starts a new session on next use. Also runs at exit.
    static void Shutdown();

    static std::string sessionId();
    // Folder the lines go to; default <persistentDataPath>/analytics. Takes effect after Shutdown.
    static void SetOutputFolder(std::string folder);
    static std::string outputFolder();
};

// Counts of recorded events, per event name, then per "param=value".
struct AnalyticsCounts {
    std::map<std::string, std::map<std::string, size_t>> byEvent;
    size_t lines = 0;
    size_t badLines = 0;
};

// Reads every events*.jsonl in `folder`; unreadable lines are counted in badLines.
AnalyticsCounts ReadAnalyticsCounts(const std::string& folder);
// Adds the lines of one events file to `counts`.
void CountAnalyticsLines(std::istream& in, AnalyticsCounts& counts);
// The report `captive --analytics-report` prints.
std::string FormatAnalyticsReport(const AnalyticsCounts& counts);

}  // namespace engine
