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
#include "tests/interaction/AimingTest.h"

namespace mechtest {

class World : public interactiontest::AimingTest {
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

    // The E key: down for one frame, then up.
    void PressE() { Press(engine::Key::E); }
    // Items go by name: once held they are no longer under "Pickables".
    void Hold(const std::string& item) { hands_->PickItem(Find(item)); }
};

}  // namespace mechtest
