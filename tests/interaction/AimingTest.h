// AimingTest.h -- what the interaction fixtures share: a wired engine, a head to aim, keys to press, the messages shown.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "interaction/Interaction.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "tests/game/FlowTestUtil.h"

namespace interactiontest {

class AimingTest : public ::testing::Test {
public:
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
    // A key down for one frame, then up.
    void Press(engine::Key k) {
        engine::Input::SimulateKey(k, true);
        Frames(1);
        engine::Input::SimulateKey(k, false);
        Frames(1);
    }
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

}  // namespace interactiontest
