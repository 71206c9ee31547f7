// Trace.h -- the run trace: one JSON object a line with game time, frame and event name.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace engine {

class Trace {
public:
    // Truncates `path`; false (with a warning) when it cannot be created.
    static bool Open(const std::string& path);
    static void Close();
    static bool isOpen();

    // Writes {"t": Time::time(), "frame": Time::frameCount(), "event": event, ...fields} and
    // flushes the line, so a crash keeps everything emitted before it. `fields` must be an
    // object (or null); "t", "frame" and "event" inside it are dropped with a warning.
    // Does nothing when no file is open and no listener is attached. Thread-safe.
    static void Emit(std::string_view event, const Json& fields = Json::object());
    // True when Emit would do something (skip building costly fields otherwise).
    static bool active();

    // Listeners receive the whole record of every Emit, file open or not. Returns an id.
    using Listener = std::function<void(const Json& record)>;
    static int AddListener(Listener l);
    static void RemoveListener(int id);
};

}  // namespace engine
