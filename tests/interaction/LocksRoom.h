// LocksRoom.h -- the locks room fixture through the program's wiring: aim the head, press keys, read messages.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Wiring.h"
#include "frontend/Localization.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "tests/WiredEngine.h"
#include "tests/game/FlowTestUtil.h"
#include "tests/interaction/AimingTest.h"

namespace lockstest {

class LocksRoom : public interactiontest::AimingTest {
public:
    void SetUp() override {
        wiredtest::FreshStart();
        engine::Prefs::SetString("Language", "EN");
        engine::Prefs::SetString("GameMode", "Classic");
        engine::Prefs::SetString("Difficulty", "Normal");
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        captured_ = std::make_unique<flowtest::Captured>();
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, wiredtest::FixtureScene("locks_room.json")));
        Frames(2);
        hands_ = Find("Player/_Head")->GetComponent<captive::Interaction>();
        ASSERT_NE(hands_, nullptr);
        for (engine::Transform* t : Find("Pickables")->transform().children()) items_[t->gameObject().name] = &t->gameObject();
    }
    // Every step of every test runs on complete wiring: a warning means a broken reference or a missing part.
    void TearDown() override {
        if (captured_) {
            EXPECT_EQ(captured_->Lines(engine::LogLevel::Warning), std::vector<std::string>{});
        }
        wiredtest::Finish(engine_, captured_);
    }

    void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
    void AimAtSky() { AimAt(hands_->transform().position() + engine::Vec3{0, 10, 0.01f}); }
    // Aim at the object and press E.
    void Use(const std::string& path) {
        AimAt(path);
        Press(engine::Key::E);
    }
    // Into the right hand (or the left, by the item's own rule) through the "Pick" job.
    void Take(const std::string& item) {
        AimAt(Item(item)->transform().position());
        Press(engine::Key::E);
    }
    // Items by name, wherever they are now (in a hand, in the room, mounted on a lock).
    engine::GameObject* Item(const std::string& item) {
        auto it = items_.find(item);
        engine::GameObject* go = it == items_.end() ? nullptr : it->second.get();
        EXPECT_NE(go, nullptr) << item;
        return go;
    }
    bool Shown(const std::string& path) { return Find(path)->activeSelf(); }

    static std::string Text(const char* key) { return captive::Localization::GetText("EN", key); }
    std::map<std::string, engine::Ref<engine::GameObject>> items_;
};

}  // namespace lockstest
