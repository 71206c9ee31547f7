// ConsoleToGUI.cpp -- the log listener may run on any thread (the ad network logs from its
// own); messages from other threads wait for the main thread's next frame.
#include "kit/ui/ConsoleToGUI.h"

#include <charconv>

#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/DebugGui.h"

namespace DebugStuff {

using engine::DebugGui;
using engine::Input;
using engine::Vec2;

// Collects log messages and draws them as a filtered text over the game. The listener added in
// Awake passes main-thread messages straight to Capture and queues the others in a locked inbox,
// which Update drains. Capture appends to allLogs and marks the text stale; Rebuild turns the list
// into myLog using the current filters. Update also reads the gestures that show or hide the
// console, and draws it while it is allowed. The text is static, so all consoles share it, while
// each has its own message list.
void ConsoleToGUI::reflect(engine::Reflector& r) {
    r.Field("showConsole", showConsole);
    r.Field("allowConsole", allowConsole);
    r.Field("fontSize", fontSize);
    r.Field("allowStackTrace", allowStackTrace);
    r.Field("allowLogs", allowLogs);
    r.Field("allowWarnings", allowWarnings);
    r.Field("allowErrors", allowErrors);
    r.Field("isCollapsed", isCollapsed);
    r.Field("showLatest", showLatest);
    r.Field("triplePress", triplePress);
}

// Yields Error, Warning or Log alone; the Assert and Exception types that Rebuild also tests for
// do not come from here.
LogType ConsoleToGUI::TypeOf(engine::LogLevel level) {
    switch (level) {
        case engine::LogLevel::Error: return LogType::Error;
        case engine::LogLevel::Warning: return LogType::Warning;
        default: return LogType::Log;
    }
}

void ConsoleToGUI::Awake() {
    // Set before the listener is added, because the listener compares against it from whatever
    // thread is logging.
    inbox_->mainThread = std::this_thread::get_id();
    engine::Ref<ConsoleToGUI> self(this);
    // The console itself is reached on the main thread alone. Other threads touch nothing but the
    // inbox, which the lambda's own shared pointer keeps alive.
    listener_ = engine::Log::AddListener([self, inbox = inbox_](engine::LogLevel level, const std::string& text) {
        if (std::this_thread::get_id() == inbox->mainThread) {
            if (ConsoleToGUI* c = self.get()) c->Capture(text, "", TypeOf(level));
            return;
        }
        std::lock_guard<std::mutex> lock(inbox->mutex);
        inbox->messages.emplace_back(level, text);
    });
}

void ConsoleToGUI::OnDestroy() { engine::Log::RemoveListener(listener_); }

void ConsoleToGUI::DrainPending() {
    std::vector<std::pair<engine::LogLevel, std::string>> got;
    {
        // The lock covers just the swap, so logging threads do not wait while the messages are
        // captured.
        std::lock_guard<std::mutex> lock(inbox_->mutex);
        got.swap(inbox_->messages);
    }
    for (auto& [level, text] : got) Capture(text, "", TypeOf(level));
}

void ConsoleToGUI::Capture(const std::string& logString, const std::string& stackTrace, LogType type) {
    if (capturing_) return;
    capturing_ = true;
    // The third copy of a text finds two earlier ones and gets count 3. Clearing isLast on those
    // makes a collapsed view skip them. Copies already dropped from the list no longer count.
    int count = 1;
    for (LogData& d : allLogs)
        if (d.output == logString) {
            ++count;
            d.isLast = false;
        }
    allLogs.emplace_back(logString, stackTrace, type, count);
    // Message 1001 pushes out the first one.
    if (allLogs.size() > kMaxLogs) allLogs.erase(allLogs.begin(), allLogs.begin() + (allLogs.size() - kMaxLogs));
    dirty_ = true;
    capturing_ = false;
}

void ConsoleToGUI::Rebuild() {
    dirty_ = false;
    // Newest first, stopping once past the limit: only the latest text can be kept.
    std::vector<std::string> pieces;
    // The total counts bytes, and the loop ends after the piece that takes it past the limit, so
    // long histories are not formatted in full.
    size_t total = 0;
    for (auto it = allLogs.rbegin(); it != allLogs.rend() && total <= kMaxContent; ++it) {
        const LogType t = it->logType;
        const bool isError = t == LogType::Error || t == LogType::Assert || t == LogType::Exception;
        if (isError && !allowErrors) continue;
        if (t == LogType::Warning && !allowWarnings) continue;
        if (t == LogType::Log && !allowLogs) continue;
        if (isCollapsed && !it->isLast) continue;
        pieces.push_back(it->GetDiplayMessage(allowStackTrace, isCollapsed) + '\n');
        total += pieces.back().size();
    }
    std::string text;
    text.reserve(total);
    // The pieces were gathered newest first, so walking them backwards restores the order of
    // logging.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) text += *it;
    // The latest lines are what a tester opens the console for: the oldest go.
    if (text.size() > kMaxContent) {
        // A text of 5200 bytes is cut at 1200 and keeps 4000; one of exactly 5000 stays whole. If
        // the cut falls inside a multi-byte character, the loop moves it past the continuation
        // bytes, so slightly fewer remain.
        size_t cut = text.size() - kKeptContent;
        while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) ++cut;  // whole UTF-8
        text.erase(0, cut);
    }
    myLog = std::move(text);
}

void ConsoleToGUI::Clear() {
    allLogs.clear();
    myLog.clear();
    dirty_ = false;
}

// Presses at 1.00, 1.15 and 1.30 seconds are each within 0.2 of the one before, so the third
// returns true. The count then starts over, and a fourth press at 1.40 is a first press again. A
// lastPress_ of -1 means no press is pending.
bool ConsoleToGUI::CountPress(float now) {
    clickCount = (lastPress_ >= 0 && now - lastPress_ <= kPressInterval) ? clickCount + 1 : 1;
    lastPress_ = now;
    clickElapsed = 0;
    if (clickCount < 3) return false;
    clickCount = 0;
    lastPress_ = -1;
    return true;
}

void ConsoleToGUI::Update() {
    // Drained even while the console is hidden, so messages from other threads are not held back
    // until it opens.
    DrainPending();
    const float now = static_cast<float>(engine::Time::unscaledTime());
    clickElapsed = lastPress_ >= 0 ? now - lastPress_ : 0;
    if (lastPress_ >= 0 && clickElapsed > kPressInterval) {
        clickCount = 0;
        lastPress_ = -1;
    }
    if (triplePress && Input::GetMouseButtonDown(0) && CountPress(now)) Toggle();
    // Three fingers landing together: the third goes down while the other two are held.
    int began = 0;
    for (const engine::Touch& t : Input::touches()) began += t.phase == engine::TouchPhase::Began;
    // Requiring a touch that began this frame makes the tap flip the console once, not on each
    // frame the fingers stay down.
    if (Input::touchCount() == 3 && began > 0) {
        bool allDown = true;
        for (const engine::Touch& t : Input::touches())
            allDown = allDown && t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
        if (allDown) Toggle();
    }
    if (Input::GetKeyDown(engine::Key::F2)) Toggle();
    // Only while the console is up: Space is also the game's jump.
    if (allowConsole && Input::GetKeyDown(engine::Key::Space)) engine::Log::Info("Space");
    // This return comes after the gestures, or a hidden console could not be brought back. The
    // stale mark stays set meanwhile, and the text is rebuilt when the console shows again.
    if (!allowConsole) return;
    if (dirty_) Rebuild();
    Draw();
}

void ConsoleToGUI::Draw() {
    if (!DebugGui::active()) return;
    const Vec2 screen = DebugGui::screenSize();
    // Buttons scale with the screen but keep a minimum size: at 1920 by 1080 they are 96 by 48.6,
    // at 640 by 480 they are 40 by 28.
    const float bw = std::max(40.0f, screen.x * 0.05f), bh = std::max(28.0f, screen.y * 0.045f);
    DebugGui::SetNextWindowRect({0, 0}, {screen.x, showConsole ? screen.y * 0.6f : bh + 16}, true);
    DebugGui::Begin("Console");
    auto flag = [&](const char* label, bool& v) {
        DebugGui::SameLine();
        // Rebuilt at once, so the log drawn further down already follows the changed switch.
        if (DebugGui::ToggleButton(label, &v, {bw, bh})) Rebuild();
    };
    bool shown = showConsole;
    if (DebugGui::Button(showConsole ? "\xE2\x96\xB2##console" : "\xE2\x96\xBC##console", {bw, bh})) showConsole = !shown;
    if (showConsole) {
        DebugGui::SameLine();
        if (DebugGui::Button("X", {bw, bh})) Clear();
        flag("S", allowStackTrace);
        DebugGui::SameLine();
        // An emptied box is filled again from the current size on the next draw.
        if (fontSizeText_.empty()) fontSizeText_ = std::to_string(fontSize);
        if (DebugGui::InputText("##fontSize", fontSizeText_)) {
            int v = 0;
            // The end pointer must reach the end of the text: for "14px" from_chars succeeds but
            // stops after 14, and the size is left alone.
            auto r = std::from_chars(fontSizeText_.data(), fontSizeText_.data() + fontSizeText_.size(), v);
            // A text that is no integer leaves the size unchanged.
            if (r.ec == std::errc() && r.ptr == fontSizeText_.data() + fontSizeText_.size() && v > 0) fontSize = v;
        }
        flag("C", isCollapsed);
        flag("N", showLatest);
        flag("L", allowLogs);
        flag("W", allowWarnings);
        flag("E", allowErrors);
        DebugGui::InputTextMultiline("##log", myLog, {screen.x - 16, screen.y * 0.6f - bh - 40},
                                     static_cast<float>(fontSize));
        if (showLatest) DebugGui::ScrollToBottom();
    }
    DebugGui::End();
}

void guiTest::Update() {
    if (!DebugGui::active()) return;
    DebugGui::SetNextWindowRect({10, 300}, {500, 500});
    DebugGui::Begin("guiTest");
    DebugGui::BeginScrollArea("guiTestArea", {480, 460});
    DebugGui::Button("Top-left", {100, 20});
    DebugGui::SameLine();
    DebugGui::Button("Top-right", {100, 20});
    DebugGui::Button("Bottom-left", {100, 20});
    DebugGui::SameLine();
    DebugGui::Button("Bottom-right", {100, 20});
    DebugGui::EndScrollArea();
    DebugGui::End();
}

}  // namespace DebugStuff
