// The yard fixture through the program's wiring: the day title, then the controls, then play.
#include <gtest/gtest.h>

#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "game/gameController.h"
#include "player/FirstPersonController.h"
#include "platform/core/App.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UIText.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

class GameYard : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Open(flowtest::PrefsFile());
        Prefs::DeleteAll();
        Prefs::SetString("GameMode", "Classic");
        Prefs::SetString("Difficulty", "Hard");
        Time::SetTimeScale(1);
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        app::Options o;
        o.headless = true;
        engine_ = std::make_unique<Engine>(EngineConfig{});
        app::RegisterAllComponents(ComponentRegistry::Get());
        std::string error;
        ASSERT_TRUE(app::AddSystems(*engine_, o, error)) << error;
        captured_ = std::make_unique<flowtest::Captured>();
        std::vector<SceneError> errors;
        bool ok = engine_->scenes().LoadSceneFile(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/game_yard.json",
                                                  1, &errors);
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        ASSERT_TRUE(ok);
    }
    void TearDown() override {
        Input::Reset();
        captured_.reset();
        engine_.reset();
        Time::SetTimeScale(1);
        Prefs::Save();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i) engine_->Step(1.0f / 60);
    }
    GameObject* Find(const char* path) {
        GameObject* go = FindObject(path, true);
        EXPECT_NE(go, nullptr) << path;
        return go;
    }
    int Warnings() const {
        int n = 0;
        for (auto& [level, line] : captured_->logs) n += level == LogLevel::Warning;
        return n;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured_;
};

TEST_F(GameYard, the_player_wakes_to_the_day_title_and_gets_the_controls_after_six_seconds) {
    Run(1.0f / 60);
    EXPECT_EQ(Warnings(), 0);
    EXPECT_EQ(captured_->Events("day_started").size(), 1u);
    GameObject* dayText = Find("Canvas/DayText");
    GameObject* controls = Find("Canvas/Controls");
    auto* enemy = Find("Enemy")->GetComponent<EnemyAI>();
    auto* scorpion = Find("ScorpionArea/Scorpion")->GetComponent<scorpionAI>();
    EXPECT_TRUE(dayText->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(enemy->canMove);
    EXPECT_NEAR(Find("Player")->transform().position().x, 0, 0.1f);  // from where the scene put him
    EXPECT_NEAR(Find("Player")->transform().position().z, -10, 0.1f);
    EXPECT_NEAR(enemy->transform().position().x, 8, 0.3f);
    EXPECT_NEAR(enemy->transform().position().z, 10, 0.3f);

    Run(5.8f);
    EXPECT_TRUE(dayText->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    Run(0.3f);
    EXPECT_FALSE(dayText->activeSelf());
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_TRUE(enemy->canMove);
    EXPECT_TRUE(scorpion->canMove);
    auto* fpc = Find("Player")->GetComponent<FirstPersonController>();
    EXPECT_FLOAT_EQ(fpc->forwardSpeed, 4);
    EXPECT_FLOAT_EQ(fpc->backwardSpeed, 2.5f);
    EXPECT_FLOAT_EQ(fpc->sideSpeed, 3);
    EXPECT_TRUE(captured_->Events("message").empty());  // no torch line in the classic mode
    EXPECT_EQ(Warnings(), 0);
}

TEST_F(GameYard, the_stored_options_apply_at_scene_start) {
    Run(1.0f / 60);
    EXPECT_FLOAT_EQ(Find("Enemy")->GetComponent<EnemyAI>()->RunSpeed, 2.75f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.15f);
    EXPECT_TRUE(Find("CrackingPoints")->activeSelf());
    auto* fpc = Find("Player")->GetComponent<FirstPersonController>();
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 0.3f);
    auto reports = captured_->Events("analytics");
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[0]["value"], "Hard");
    EXPECT_EQ(reports[1]["value"], "Classic");
    EXPECT_EQ(reports[2]["value"], "day_1");
}

TEST_F(GameYard, after_the_title_the_player_walks_and_pause_freezes_the_message_line) {
    Run(6.2f);
    Vec3 start = Find("Player")->transform().position();
    Input::SimulateKey(Key::W, true);
    Run(1);
    Input::SimulateKey(Key::W, false);
    EXPECT_GT(Find("Player")->transform().position().z - start.z, 1.0f);

    gameController::instance->DisplayMessage("Hold still", 2);
    gameController::instance->PauseGame();
    EXPECT_TRUE(Find("Canvas/PauseMenu")->activeSelf());
    Run(4);
    GameObject* hint = Find("Canvas/HintText");
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(hint->GetComponent<UIText>()->text(), "Hold still");
    gameController::instance->ResumeGame();
    Run(2.1f);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
