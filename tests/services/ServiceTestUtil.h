// ServiceTestUtil.h -- an engine in a scratch user folder, and log capture safe for the SDKs' threads.
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace servicetest {

// Log lines and trace records from any thread.
class Captured {
public:
    // The mutex and both vectors are declared before the two ids, so they already exist when the
    // listeners register and a line from another thread can arrive at once.
    Captured()
        : logId_(engine::Log::AddListener([this](engine::LogLevel l, const std::string& m) {
              std::lock_guard<std::mutex> lock(m_);
              logs_.push_back({l, m});
          })),
          traceId_(engine::Trace::AddListener([this](const engine::Json& r) {
              std::lock_guard<std::mutex> lock(m_);
              events_.push_back(r);
          })) {}
    // Both listeners hold a pointer to this object, so they are removed before its members are
    // destroyed.
    ~Captured() {
        engine::Log::RemoveListener(logId_);
        engine::Trace::RemoveListener(traceId_);
    }
    // The whole line must match, trailing spaces included: "Ad loaded" does not count "Ad loaded
    // ".
    int Count(engine::LogLevel level, const std::string& line) const {
        std::lock_guard<std::mutex> lock(m_);
        int n = 0;
        for (auto& [l, m] : logs_) n += (l == level && m == line);
        return n;
    }
    int CountInfo(const std::string& line) const { return Count(engine::LogLevel::Info, line); }
    // Lines that start with `prefix`, any level.
    int CountPrefix(const std::string& prefix) const {
        std::lock_guard<std::mutex> lock(m_);
        int n = 0;
        // Searching backwards from position 0 can only match at the start, so a prefix found later
        // in the line adds nothing.
        for (auto& [l, m] : logs_) n += m.rfind(prefix, 0) == 0;
        return n;
    }
    std::vector<std::string> Warnings() const {
        std::lock_guard<std::mutex> lock(m_);
        std::vector<std::string> out;
        for (auto& [l, m] : logs_)
            if (l == engine::LogLevel::Warning) out.push_back(m);
        return out;
    }
    // Returns copies, which the caller can read without the lock while other threads go on
    // logging.
    std::vector<engine::Json> Events(const std::string& name) const {
        std::lock_guard<std::mutex> lock(m_);
        std::vector<engine::Json> out;
        for (auto& e : events_)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }

private:
    // Mutable, so that the const queries can lock it.
    mutable std::mutex m_;
    std::vector<std::pair<engine::LogLevel, std::string>> logs_;
    std::vector<engine::Json> events_;
    int logId_, traceId_;
};

// Waits in real time, without stepping frames, until `done` holds.
inline bool WaitReal(const std::function<bool()>& done, double limitSeconds = 5) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // limit of zero. No frame runs here, so waiting for something that needs a frame ends in
    // false.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Fast, filled advertisement loads and a short countdown that completes by itself (cleared with the overrides).
inline void FastAds() {
    engine::Settings::Override("ads.fillRate", "1");
    engine::Settings::Override("ads.loadSeconds", "0.02");
    engine::Settings::Override("ads.countdownSeconds", "0.1");
    engine::Settings::Override("ads.autoClose", "true");
    engine::Settings::Override("ads.closeEarly", "false");
    engine::Settings::Override("ads.failToShow", "false");
}

// A fresh engine and scene, preferences and user folder in a scratch directory.
class ServiceTest {
public:
    ServiceTest() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "captive-services-XXXXXX").string();
        // mkdtemp writes the unique name over the X characters, hence the writable buffer. Each
        // test gets its own folder.
        dir_ = mkdtemp(tmpl.data());
        engine::App::SetPersistentDataPath(dir_);
        engine::Prefs::Open(dir_ + "/prefs.json");
        engine::Prefs::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine_ = std::make_unique<engine::Engine>();
        engine_->scenes().NewScene("test");
        // Capture starts after the engine and scene exist, so counts leave out their start-up
        // lines.
        captured_ = std::make_unique<Captured>();
    }
    virtual ~ServiceTest() {
        // Listeners go first, then the engine while the overrides still apply, and the folder
        // last, after the preferences are saved. A derived fixture may have reset the engine
        // already; a second reset does nothing.
        captured_.reset();
        engine_.reset();
        engine::Settings::ClearOverrides();
        engine::Prefs::Save();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing out of the destructor.
        std::filesystem::remove_all(dir_, ec);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1 / 60.f);
    }
    // Adding a half rounds to the nearest frame, so a product just under a whole number loses
    // none: 2.9 s gives 174 frames and 0.2 s gives 12.
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    // Steps frames, giving the SDK's thread a moment between them, until `done` holds.
    bool FramesUntil(const std::function<bool()>& done, double limitSeconds = 5) {
        // The limit is real time, while each pass advances the game by 1/60 s and sleeps about 1
        // ms. Far more than five game seconds can therefore pass before it gives up.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    const std::string& dir() const { return dir_; }

    std::string dir_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<Captured> captured_;
};

}  // namespace servicetest
