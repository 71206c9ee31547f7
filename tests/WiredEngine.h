// WiredEngine.h -- a headless engine with the program's own components and systems, and fixture scenes loaded into it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "frontend/Localization.h"
#include "platform/core/App.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "tests/game/FlowTestUtil.h"

namespace wiredtest {

// What a first start sees: an empty preference store, real time, no language loaded, the source data folder.
inline void FreshStart() {
    engine::Prefs::Open(flowtest::PrefsFile());
    engine::Prefs::DeleteAll();
    engine::Time::SetTimeScale(1);
    captive::Localization::jsonString.clear();
    engine::App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
}

// The program's wiring without a window; null with `error` set when a system does not start.
// The user folder is the binary's own temp folder, never the home folder another run may have filled.
inline std::unique_ptr<engine::Engine> WiredEngine(std::string& error) {
    (void)flowtest::PrefsFile();
    app::Options o;
    o.headless = true;
    auto e = std::make_unique<engine::Engine>(engine::EngineConfig{});
    app::RegisterAllComponents(engine::ComponentRegistry::Get());
    // No test reaches a rooms service unless it asks for one (--set rooms.enabled=true).
    if (!engine::Settings::Has("rooms.enabled")) engine::Settings::Override("rooms.enabled", "false");
    if (!app::AddSystems(*e, o, error)) return nullptr;
    return e;
}

inline std::string FixtureScene(const std::string& file) {
    return std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/" + file;
}

// Loads a scene file as build index `index`; every scene error fails the test.
inline bool LoadScene(engine::Engine& e, const std::string& path, int index = 1) {
    std::vector<engine::SceneError> errors;
    const bool ok = e.scenes().LoadSceneFile(path, index, &errors);
    for (auto& err : errors) ADD_FAILURE() << err.ToString();
    return ok;
}

// Steps the engine at 60 frames a second for `seconds` of game time.
inline void Run(engine::Engine& e, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) e.Step(1.0f / 60);
}

// Steps until `done` holds; the seconds it took, or a failure after `limit`.
inline float RunUntil(engine::Engine& e, const std::function<bool()>& done, float limit, const char* what) {
    for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
        if (done()) return i / 60.0f;
        e.Step(1.0f / 60);
    }
    ADD_FAILURE() << "not within " << limit << " s: " << what;
    return limit;
}

// An object by path, inactive ones included; a missing one fails the test.
inline engine::GameObject* Find(const char* path) {
    engine::GameObject* go = engine::FindObject(path, true);
    EXPECT_NE(go, nullptr) << path;
    return go;
}

// The other end of FreshStart: no key left held, the log listeners and the engine gone, real time, the store written.
inline void Finish(std::unique_ptr<engine::Engine>& e, std::unique_ptr<flowtest::Captured>& captured) {
    engine::Input::Reset();
    captured.reset();
    e.reset();
    captive::Localization::jsonString.clear();
    engine::Time::SetTimeScale(1);
    engine::Prefs::Save();
}

}  // namespace wiredtest
