// ConsoleToGUI.h -- the on-device log console: every log message, filtered and collapsed, over
// the game. Toggled by three quick presses, a three-finger tap or F2.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/ui/LogData.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace DebugStuff {

class ConsoleToGUI final : public engine::Component {
    ENGINE_COMPONENT(ConsoleToGUI)
public:
    static constexpr size_t kMaxContent = 5000;  // past this the content is cut ...
    static constexpr size_t kKeptContent = 4000; // ... to its latest characters
    static constexpr float kPressInterval = 0.2f;
    static constexpr size_t kMaxLogs = 1000;     // the oldest captured messages go past this

    // The console's content. Captures mark it stale; it is rebuilt once a frame while the console
    // is up, or on reading content(), so a chatty frame costs one rebuild.
    static inline std::string myLog;
    const std::string& content() {
        if (dirty_) Rebuild();
        return myLog;
    }
    std::vector<LogData> allLogs;
    bool showConsole = true;
    bool allowConsole = true;
    int fontSize = 12;
    bool allowStackTrace = false;
    bool allowLogs = true, allowWarnings = true, allowErrors = true;
    bool isCollapsed = false;
    bool showLatest = false;
    // Three presses of the primary pointer flip allowConsole. Game scenes turn this off (a
    // player taps fast) and keep the three-finger tap and F2.
    bool triplePress = true;
    int clickCount = 0;
    float clickElapsed = 0;
    engine::Vec2 scrollPosition;

    // The capture listener: from the main thread at once, from others at the next frame.
    void Capture(const std::string& logString, const std::string& stackTrace, LogType type);
    void Rebuild();
    // "X": empties the content and the captured list.
    void Clear();
    // One flip of allowConsole (what the three gestures do).
    void Toggle() { allowConsole = !allowConsole; }
    // Counts a press of the primary pointer at `time` (seconds); true when it completes three.
    bool CountPress(float now);

    static LogType TypeOf(engine::LogLevel level);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    void DrainPending();
    void Draw();
    int listener_ = 0;
    // Messages logged on other threads. Shared with the listener, which a logging thread may
    // still be running after this console is gone.
    struct Inbox {
        std::thread::id mainThread;
        std::mutex mutex;
        std::vector<std::pair<engine::LogLevel, std::string>> messages;
    };
    std::shared_ptr<Inbox> inbox_ = std::make_shared<Inbox>();
    float lastPress_ = -1;
    std::string fontSizeText_;
    bool capturing_ = false;  // a message logged while capturing is not captured again
    bool dirty_ = false;
};

// A test overlay: a scroll view of four buttons that do nothing.
class guiTest final : public engine::Component {
    ENGINE_COMPONENT(guiTest)
public:
    void Update() override;
};

}  // namespace DebugStuff
