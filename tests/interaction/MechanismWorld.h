// MechanismWorld.h -- a fixture scene through the program's wiring, with a head to aim and an E key to press.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "frontend/Localization.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "tests/WiredEngine.h"
#include "tests/game/FlowTestUtil.h"

namespace mechtest {

class World : public ::testing::Test {
protected:
    // `scene` is a file name in tests/scenes.
    void Load(const std::string& scene) {
        captured_.reset();
        engine_.reset();  // one engine at a time
        wiredtest::FreshStart();
        engine::Prefs::SetString("Language", "EN");
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        captured_ = std::make_unique<flowtest::Captured>();
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, wiredtest::FixtureScene(scene)));
        Frames(2);
        hands_ = Find("Player/Head")->GetComponent<captive::Interaction>();
        ASSERT_NE(hands_, nullptr);
    }
    void TearDown() override { wiredtest::Finish(engine_, captured_); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1 / 60.f);
    }
    engine::GameObject* Find(const std::string& path) {
        engine::GameObject* go = engine::FindObject(path, true);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    // Turns the head towards a world point and lets one interaction step see it.
    void AimAt(engine::Vec3 p) {
        hands_->transform().LookAt(p);
        Frames(1);
    }
    void AimAt(const std::string& path) { AimAt(Find(path)->transform().position()); }
    // The E key: down for one frame, then up.
    void PressE() {
        engine::Input::SimulateKey(engine::Key::E, true);
        Frames(1);
        engine::Input::SimulateKey(engine::Key::E, false);
        Frames(1);
    }
    // Items go by name: once held they are no longer under "Pickables".
    void Hold(const std::string& item) { hands_->PickItem(Find(item)); }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& e : captured_->Events("message")) out.push_back(e.value("text", ""));
        return out;
    }
    int Logged(const std::string& line) const {
        int n = 0;
        for (const auto& [level, text] : captured_->logs) n += text == line;
        return n;
    }

    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured_;
    captive::Interaction* hands_ = nullptr;
};

}  // namespace mechtest
