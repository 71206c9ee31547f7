// Trace.cpp -- line-buffered JSON trace file plus in-process listeners.
#include "platform/core/Trace.h"

#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// Turns each emitted event into one JSON line for a file or stdout and passes the same record to
// in-process listeners. A single mutex guards the file and the listener list, which Open, Close,
// AddListener and RemoveListener change. Emit writes the line under that lock, so lines from
// different threads do not mix, and calls the listeners after releasing it.
struct TraceState {
    std::mutex mutex;
    FILE* file = nullptr;
    bool ownsFile = false;  // "-" writes to stdout, which is not ours to close
    std::vector<std::pair<int, Trace::Listener>> listeners;
    int nextId = 1;
    ~TraceState() { CloseFile(); }
    // Does nothing when no file is set, so it can run before every open and again at destruction.
    void CloseFile() {
        if (file && ownsFile) std::fclose(file);
        else if (file) std::fflush(file);
        file = nullptr;
    }
};

TraceState& S() {
    static TraceState s;
    return s;
}

}  // namespace

bool Trace::Open(const std::string& path) {
    TraceState& s = S();
    {
        std::lock_guard lock(s.mutex);
        // The old file is closed first; if the new one fails to open, no file is left active.
        s.CloseFile();
        s.ownsFile = path != "-";
        s.file = s.ownsFile ? std::fopen(path.c_str(), "we") : stdout;  // "e": close-on-exec
        if (s.file) return true;
    }
    Log::Warning("Could not open the trace file " + path);  // unlocked: a listener may emit
    return false;
}

void Trace::Close() {
    TraceState& s = S();
    std::lock_guard lock(s.mutex);
    s.CloseFile();
}

bool Trace::isOpen() {
    TraceState& s = S();
    std::lock_guard lock(s.mutex);
    return s.file != nullptr;
}

bool Trace::active() {
    TraceState& s = S();
    std::lock_guard lock(s.mutex);
    return s.file || !s.listeners.empty();
}

void Trace::Emit(std::string_view event, const Json& fields) {
    TraceState& s = S();
    std::vector<Listener> listeners;
    std::vector<std::string> warnings;
    std::string line;
    Json record;
    {
        std::lock_guard lock(s.mutex);
        if (!s.file && s.listeners.empty()) return;
        // Copies let a listener add or remove listeners during the call.
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
        // The three fixed keys lead every line; nlohmann would sort them among the fields.
        line = "{\"t\":" + Json(Time::time()).dump() + ",\"frame\":" + std::to_string(Time::frameCount()) +
               ",\"event\":" + Json(std::string(event)).dump(-1, ' ', false, Json::error_handler_t::replace);
        // Holds the same data as the line, for the listeners. An event "spawn" with {"hp":5} at
        // time 1.5, frame 90 writes {"t":1.5,"frame":90,"event":"spawn","hp":5}.
        record = Json::object();
        record["t"] = Time::time();
        record["frame"] = Time::frameCount();
        record["event"] = std::string(event);
        if (!fields.is_null() && !fields.is_object()) {
            warnings.push_back("Trace event " + std::string(event) + ": fields are not an object; dropped");
        } else if (fields.is_object()) {
            for (auto it = fields.begin(); it != fields.end(); ++it) {
                if (record.contains(it.key())) {
                    warnings.push_back("Trace event " + std::string(event) + ": field '" + it.key() + "' is reserved");
                    continue;
                }
                record[it.key()] = *it;
                // The replace handler swaps invalid UTF-8 for a substitute character, where the
                // default one would throw.
                line += "," + Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ":" + it->dump(-1, ' ', false, Json::error_handler_t::replace);
            }
        }
        line += "}\n";
        if (s.file) {
            std::fputs(line.c_str(), s.file);
            std::fflush(s.file);
        }
    }
    // Outside the lock: a log listener or a trace listener may emit in turn.
    for (auto& w : warnings) Log::Warning(w);
    for (auto& l : listeners) l(record);
}

int Trace::AddListener(Listener l) {
    TraceState& s = S();
    std::lock_guard lock(s.mutex);
    // Ids start at 1 and count upwards without reuse, so 0 does not name a listener.
    s.listeners.emplace_back(s.nextId, std::move(l));
    return s.nextId++;
}

// An Emit already past its copy step can still call the listener after this returns, so what it
// captures must live on.
void Trace::RemoveListener(int id) {
    TraceState& s = S();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](auto& p) { return p.first == id; });
}

}  // namespace engine
