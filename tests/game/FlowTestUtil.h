// FlowTestUtil.h -- an engine with a fresh preference store, and capture of log lines and trace events.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"

namespace flowtest {

// One preference file and user folder per test binary, the file emptied before every test. The folder goes at exit, after
// the store's own last flush (its statics are made later, so they are destroyed first).
inline const std::string& PrefsFile() {
    struct Folder {
        std::string dir, file;
        Folder() {
            std::string tmpl = (std::filesystem::temp_directory_path() / "captive-flow-XXXXXX").string();
            dir = mkdtemp(tmpl.data());
            file = dir + "/prefs.json";
            engine::App::SetPersistentDataPath(dir);  // the analytics SDK writes its files here, not in the home folder
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    };
    static const Folder folder;
    return folder.file;
}

struct Captured {
    std::vector<std::pair<engine::LogLevel, std::string>> logs;
    std::vector<engine::Json> events;
    int logId, traceId;
    Captured()
        : logId(engine::Log::AddListener([this](engine::LogLevel l, const std::string& m) { logs.push_back({l, m}); })),
          traceId(engine::Trace::AddListener([this](const engine::Json& r) { events.push_back(r); })) {}
    ~Captured() {
        engine::Log::RemoveListener(logId);
        engine::Trace::RemoveListener(traceId);
    }
    std::vector<std::string> Lines(engine::LogLevel level) const {
        std::vector<std::string> out;
        for (auto& [l, m] : logs)
            if (l == level) out.push_back(m);
        return out;
    }
    int CountLog(engine::LogLevel level, const std::string& line) const {
        int n = 0;
        for (auto& [l, m] : logs) n += (l == level && m == line);
        return n;
    }
    std::vector<engine::Json> Events(const std::string& name) const {
        std::vector<engine::Json> out;
        for (auto& e : events)
            if (e.value("event", "") == name) out.push_back(e);
        return out;
    }
};

class EngineTest {
public:
    EngineTest() {
        engine::Prefs::Open(PrefsFile());
        engine::Prefs::DeleteAll();
        engine::Time::SetTimeScale(1);
        engine_.scenes().NewScene("test");
    }
    virtual ~EngineTest() {
        engine::Time::SetTimeScale(1);
        engine::Prefs::Save();  // nothing left to write into the folder after it is removed
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_.Step(1 / 60.f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    engine::Engine engine_;
    Captured captured;
};

}  // namespace flowtest
