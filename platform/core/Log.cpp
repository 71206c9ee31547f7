// Log.cpp -- log sinks and listeners; thread-safe.
#include "platform/core/Log.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <utility>

namespace engine {

namespace {
// The state shared by all threads; the Log methods take the mutex before they touch the other
// fields.
struct LogState {
    std::mutex mutex;
    LogLevel level = LogLevel::Info;
    bool toStderr = true;
    FILE* file = nullptr;
    std::vector<std::pair<int, Log::Listener>> listeners;
    int nextId = 1;
    size_t counts[3] = {0, 0, 0};
};
LogState& State() {
    // Built on first use, so code that logs during static initialization finds it ready.
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
// Per thread, so a listener at work on one thread does not stop delivery of lines logged by
// another.
thread_local bool t_inListener = false;
}  // namespace

// Counts and writes the line under the lock, then calls copies of the listeners after releasing
// it. A listener can therefore log, or add and remove listeners, without deadlocking on the mutex.
void Log::Write(LogLevel level, std::string_view msg) {
    LogState& s = State();
    std::vector<Listener> listeners;
    std::string line(msg);
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Counted before the level test, so Count includes lines the sinks drop.
        ++s.counts[static_cast<int>(level)];
        if (level >= s.level) {
            if (s.toStderr) std::fprintf(stderr, "[%s] %s\n", Prefix(level), line.c_str());
            if (s.file) {
                std::fprintf(s.file, "[%s] %s\n", Prefix(level), line.c_str());
                // Flushed per line so that the last lines survive a crash.
                std::fflush(s.file);
            }
        }
        if (t_inListener) return;  // a listener that logs must not recurse
        // Since these are copies, a listener removed by another thread meanwhile may still get
        // this line.
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
    }
    t_inListener = true;
    for (auto& l : listeners) l(level, line);
    t_inListener = false;
}

void Log::SetLevel(LogLevel level) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().level = level;
}

// Matches lower-case names exactly; out is unchanged when the result is false.
bool Log::ParseLevel(std::string_view text, LogLevel& out) {
    if (text == "info") out = LogLevel::Info;
    else if (text == "warning" || text == "warn") out = LogLevel::Warning;
    else if (text == "error") out = LogLevel::Error;
    else return false;
    return true;
}

void Log::SetStderr(bool on) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().toStderr = on;
}

bool Log::OpenFile(const std::string& path) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // The old file is closed first, so a failed open leaves no file sink.
    if (State().file) std::fclose(State().file);
    State().file = std::fopen(path.c_str(), "ae");  // "e": close-on-exec, kept from opened programs
    return State().file != nullptr;
}

void Log::CloseFile() {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (State().file) std::fclose(State().file);
    State().file = nullptr;
}

int Log::AddListener(Listener l) {
    std::lock_guard<std::mutex> lock(State().mutex);
    // Ids count up and are not reused, so a stale id cannot remove a newer listener.
    int id = State().nextId++;
    State().listeners.emplace_back(id, std::move(l));
    return id;
}

void Log::RemoveListener(int id) {
    std::lock_guard<std::mutex> lock(State().mutex);
    std::erase_if(State().listeners, [id](auto& p) { return p.first == id; });
}

size_t Log::Count(LogLevel level) {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().counts[static_cast<int>(level)];
}

void Log::ResetCounts() {
    std::lock_guard<std::mutex> lock(State().mutex);
    for (auto& c : State().counts) c = 0;
}

}  // namespace engine
