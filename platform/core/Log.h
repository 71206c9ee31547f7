// Log.h -- the diagnostic log: three levels, listeners, stderr and an optional file sink.
// Log lines never reach the player's screen except through the debug console.
#pragma once

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Log {
public:
    using Listener = std::function<void(LogLevel, const std::string&)>;

    static void Info(std::string_view msg) { Write(LogLevel::Info, msg); }
    static void Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
    static void Error(std::string_view msg) { Write(LogLevel::Error, msg); }
    static void Write(LogLevel level, std::string_view msg);

    // Lines below this level are dropped from the stderr and file sinks (listeners get all).
    static void SetLevel(LogLevel level);
    static bool ParseLevel(std::string_view text, LogLevel& out);
    static void SetStderr(bool on);
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Returns an id for RemoveListener. Listeners run on the thread that logs.
    static int AddListener(Listener l);
    static void RemoveListener(int id);
    // Counts per level since start (tests check that a load logged no warnings).
    static size_t Count(LogLevel level);
    static void ResetCounts();
};

}  // namespace engine
