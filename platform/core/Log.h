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

// Holds a service's lock; the warnings it queued in `pending` while locked go to the log once the
// lock is released, because a log listener may call back into that service.
class LockWithDeferredWarnings {
public:
    LockWithDeferredWarnings(std::mutex& m, std::vector<std::string>& pending) : lock_(m), pending_(pending) {}
    LockWithDeferredWarnings(const LockWithDeferredWarnings&) = delete;
    LockWithDeferredWarnings& operator=(const LockWithDeferredWarnings&) = delete;
    ~LockWithDeferredWarnings() {
        std::vector<std::string> out;
        out.swap(pending_);
        lock_.unlock();
        for (auto& w : out) Log::Warning(w);
    }

private:
    std::unique_lock<std::mutex> lock_;
    std::vector<std::string>& pending_;
};

}  // namespace engine
