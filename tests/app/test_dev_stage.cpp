// The debug.* staging settings on the playable compound: once the first day's title is over the
// player stands and looks where asked, the guard is placed and runs at him, an item is put in
// the player's hands; a malformed setting is named in the log and changes nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

class DevStage : public ::testing::Test {
protected:
    void TearDown() override {
        engine_.reset();
        Settings::ClearOverrides();
        Input::Reset();
    }
    void Load(std::initializer_list<std::pair<const char*, const char*>> settings) {
        for (auto& [k, v] : settings) Settings::Override(k, v);
        wiredtest::FreshStart();  // not the player's own store: a stored difficulty changes the guard
        Random::Seed(4);
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_NE(engine_, nullptr) << error;
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneFile(App::dataPath() + "/scenes/classic.json", -1, &errors));
    }
    void Run(float seconds) {
        for (int i = 0; i < int(seconds * 60); ++i) engine_->Step(1.0f / 60);
    }
    static float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    std::unique_ptr<Engine> engine_;
};

}  // namespace

TEST_F(DevStage, places_the_player_and_sends_the_guard_running_at_him_after_the_title) {
    // The player in the kitchen, the guard in the yard beyond its wall: he cannot see him, so only
    // the setting sends him.
    Load({{"debug.playerAt", "[-8, 1, 9.4, 90, 10]"}, {"debug.enemyAt", "[-8, 0, -1.5]"}, {"debug.chase", "true"},
          {"debug.give", "FlashLight"}});
    GameObject* player = FindObject("Player");
    auto* guard = FindObjectOfType<captive::EnemyAI>();
    ASSERT_TRUE(player && guard);
    Run(6.0f);
    EXPECT_GT(Flat(player->transform().position(), {-8, 0, 9.4f}), 5) << "not before the day cycle has placed everyone";
    Run(0.5f);
    EXPECT_LT(Flat(player->transform().position(), {-8, 0, 9.4f}), 0.2f);
    const Vec3 facing = player->transform().forward();
    EXPECT_NEAR(facing.x, 1, 0.02f) << "yaw 90 looks east";
    EXPECT_EQ(guard->state, "chasing");
    auto* hands = FindObjectOfType<captive::Interaction>();
    ASSERT_NE(hands, nullptr);
    ASSERT_TRUE(hands->LeftItem);
    EXPECT_EQ(hands->LeftItem->name, "FlashLight");
    const float gap = Flat(guard->transform().position(), player->transform().position());
    EXPECT_NEAR(gap, 10, 1);
    // With no difficulty stored he runs at the fallback speed of 1 m/s.
    Run(1.5f);
    EXPECT_LT(Flat(guard->transform().position(), player->transform().position()), gap - 1) << "he closes on the player";
}

TEST_F(DevStage, a_malformed_place_is_named_and_ignored) {
    std::vector<std::string> warnings;
    const int id = Log::AddListener([&](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning) warnings.push_back(m);
    });
    Load({{"debug.playerAt", "[1, 2]"}});
    GameObject* player = FindObject("Player");
    ASSERT_NE(player, nullptr);
    Run(6.5f);
    Log::RemoveListener(id);
    const Vec3 start = FindObject("PlayerPoint")->transform().position();
    EXPECT_LT(Flat(player->transform().position(), start), 0.5f) << "still where the day began";
    bool named = false;
    for (const auto& w : warnings) named = named || w.find("debug.playerAt") != std::string::npos;
    EXPECT_TRUE(named);
}
