// The yard fixture through the program's wiring: one day from waking to exhaustion, noises and pause.
#include <gtest/gtest.h>

#include <functional>

#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "frontend/DisplayMessageController.h"
#include "frontend/Localization.h"
#include "frontend/MessageBoxController.h"
#include "game/gameController.h"
#include "player/FirstPersonController.h"
#include "player/PlayerSound.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/App.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "tests/WiredEngine.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

class GameYard : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();
        Prefs::SetString("GameMode", "Classic");
        Prefs::SetString("Difficulty", "Hard");
        Prefs::SetString("Language", "EN");  // as the menu leaves it
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        captured_ = std::make_unique<flowtest::Captured>();
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, wiredtest::FixtureScene("game_yard.json")));
    }
    void TearDown() override { wiredtest::Finish(engine_, captured_); }
    void Run(float seconds) { wiredtest::Run(*engine_, seconds); }
    float RunUntil(const std::function<bool()>& done, float limit, const char* what) {
        return wiredtest::RunUntil(*engine_, done, limit, what);
    }
    GameObject* Find(const char* path) { return wiredtest::Find(path); }
    std::vector<std::string> Warnings() const { return captured_->Lines(LogLevel::Warning); }
    int Plays(const char* object, const char* clip) const {
        int n = 0;
        for (auto& r : engine_->GetSystem<AudioSystem>()->played()) n += r.objectName == object && r.clip == clip;
        return n;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured_;
};

TEST_F(GameYard, the_player_wakes_to_the_day_title_and_gets_the_controls_after_six_seconds) {
    Run(1.0f / 60);
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    EXPECT_EQ(captured_->Events("day_started").size(), 1u);
    GameObject* dayText = Find("Canvas/DayText");
    GameObject* controls = Find("Canvas/Controls");
    auto* enemy = Find("Enemy")->GetComponent<EnemyAI>();
    auto* scorpion = Find("ScorpionArea/Scorpion")->GetComponent<scorpionAI>();
    EXPECT_TRUE(dayText->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_FALSE(enemy->canMove);
    EXPECT_NEAR(Find("Player")->transform().position().x, 0, 0.1f);  // from where the scene put him
    EXPECT_NEAR(Find("Player")->transform().position().z, -34, 0.1f);
    EXPECT_NEAR(enemy->transform().position().x, 12, 0.3f);
    EXPECT_NEAR(enemy->transform().position().z, 30, 0.3f);
    EXPECT_NEAR(scorpion->transform().position().x, -12, 0.3f);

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
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(GameYard, the_stored_options_and_the_texts_apply_at_scene_start) {
    Run(1.0f / 60);
    EXPECT_FLOAT_EQ(Find("Enemy")->GetComponent<EnemyAI>()->RunSpeed, 2.75f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.15f);
    EXPECT_TRUE(Find("CrackingPoints")->activeSelf());
    auto* fpc = Find("Player")->GetComponent<FirstPersonController>();
    EXPECT_FLOAT_EQ(fpc->mouseLook.XSensitivity, 0.3f);
    EXPECT_FLOAT_EQ(Find("Canvas/PauseMenu/Sensitivity")->GetComponent<UISlider>()->value(), 0.3f);
    auto reports = captured_->Events("analytics");
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports[0]["value"], "Hard");
    EXPECT_EQ(reports[1]["value"], "Classic");
    EXPECT_EQ(reports[2]["value"], "day_1");

    // The shipped language file reaches the menu-style widget, the message table and the message box.
    Localization::instance->UpdateLanguage();
    EXPECT_EQ(Find("Canvas/Title")->GetComponent<UIText>()->text(), "Play");
    EXPECT_NE(gameController::instance->messageController->InspectGoneFinal.find("30"), std::string::npos);
    MessageBoxController::instance->ShowMessage("Saved", 3);
    EXPECT_TRUE(Find("Canvas/MessageBox")->activeSelf());
    Run(3.1f);
    EXPECT_FALSE(Find("Canvas/MessageBox")->activeSelf());
}

// One day in order: walk over tile and wood, run over dirt and the cracking point until the bar is
// dry, stand exhausted for 12 s with the key still held, then move on with a refilled bar.
TEST_F(GameYard, a_day_of_walking_running_and_tiring_with_footsteps_and_the_cracking_point) {
    Run(6.2f);
    GameObject* body = Find("Player");
    auto* fpc = body->GetComponent<FirstPersonController>();
    auto* steps = body->GetComponent<PlayerSound>();
    auto* enemy = Find("Enemy")->GetComponent<EnemyAI>();
    GameObject* point = Find("CrackingPoints/CrackingPoint");
    auto z = [&] { return body->transform().position().z; };
    EXPECT_EQ(steps->currentFootSteps.size(), 7u);  // before the first floor: empty slots, silence
    body->SendMessage("Anim_PlayRandomFootStepSound");

    // Walk: the walk key caps the axis at 0.6, a walk at full animation speed; nothing is spent.
    Input::SimulateKey(Key::W, true);
    Input::SimulateKey(Key::LeftCtrl, true);
    RunUntil([&] { return z() > -29.5f; }, 6, "walked onto the tiles");
    EXPECT_FALSE(fpc->m_IsRunning);
    EXPECT_FLOAT_EQ(fpc->speedMultiplier, 0.7f);
    EXPECT_EQ(steps->currentFootSteps, steps->tileFootSteps);
    const int tileSteps = Plays("Player", "StepTile1");  // the walk animation plays them too
    body->SendMessage("Anim_PlayFootStepSound", 1);
    EXPECT_EQ(Plays("Player", "StepTile1"), tileSteps + 1);
    RunUntil([&] { return z() > -25.5f; }, 6, "walked onto the wood");
    EXPECT_EQ(steps->currentFootSteps, steps->woodFootSteps);
    EXPECT_FLOAT_EQ(fpc->m_StaminaLeft, 1);

    // Run: the full axis; the dirt volume and then the cracking point on the way.
    Input::SimulateKey(Key::LeftCtrl, false);
    RunUntil([&] { return fpc->m_IsRunning; }, 1, "running");
    EXPECT_FLOAT_EQ(fpc->speedMultiplier, 1.2f);
    const double runStart = Time::time();
    RunUntil([&] { return z() > -19.5f; }, 4, "ran onto the dirt");
    EXPECT_EQ(steps->currentFootSteps, steps->dirtFootSteps);
    EXPECT_NE(enemy->state, "heard");  // patrolling, not yet alerted
    RunUntil([&] { return enemy->state == "heard"; }, 4, "the cracking point heard");
    EXPECT_EQ(enemy->heardObjectPos.get(), &point->transform());
    EXPECT_EQ(Plays("CrackingPoint", "FloorCreak"), 1);
    EXPECT_EQ(captured_->CountLog(LogLevel::Info, "touched"), 1);

    // Tired: a full bar lasts 7 s of running, then exactly one exhaustion of 12 s.
    RunUntil([&] { return fpc->m_IsExausted; }, 8, "exhausted");
    const double tiredAt = Time::time();
    EXPECT_NEAR(tiredAt - runStart, 7, 0.1f);
    EXPECT_FALSE(Find("Canvas/Controls/StaminaIcon")->activeSelf());
    EXPECT_TRUE(Find("Canvas/Controls/StaminaWarning")->activeSelf());
    Run(0.2f);  // the last step of momentum
    const float exhaustedAt = z();
    Run(11.6f);
    EXPECT_NEAR(z(), exhaustedAt, 0.01f) << "held in place while the key stays down";
    // Resting since the bar ran dry: refilling began after 2.5 s, 0.025 per 0.25 s.
    EXPECT_NEAR(fpc->m_StaminaLeft, 0.925f, 0.03f);
    RunUntil([&] { return !fpc->m_IsExausted; }, 1, "rested");
    EXPECT_NEAR(Time::time() - tiredAt, 12, 0.05f);
    EXPECT_TRUE(Find("Canvas/Controls/StaminaIcon")->activeSelf());
    EXPECT_FALSE(Find("Canvas/Controls/StaminaWarning")->activeSelf());

    // Recovered: the held key runs again at once.
    Run(1);
    EXPECT_GT(z() - exhaustedAt, 2.0f);
    EXPECT_TRUE(fpc->m_IsRunning);
    Input::SimulateKey(Key::W, false);
    Run(0.5f);
    EXPECT_EQ(captured_->CountLog(LogLevel::Info, "touched"), 1);  // the point was crossed once

    // The names of the volumes walked into, and the floors' tags, are information, not warnings.
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
    for (const char* line : {"Kitchen Floor", "TileFloor", "Porch Floor", "WoodFloor", "Yard Floor", "DirtFloor", "CrackingPoint"})
        EXPECT_EQ(captured_->CountLog(LogLevel::Info, line), 1) << line;
}

TEST_F(GameYard, a_dropped_item_is_heard_on_the_floor_but_not_in_the_hole) {
    Run(6.2f);
    auto* enemy = Find("Enemy")->GetComponent<EnemyAI>();
    GameObject* key = Find("Pickables/Key");
    GameObject* bottle = Find("Pickables/Bottle");
    EXPECT_NE(enemy->state, "heard");  // patrolling, not yet alerted

    bottle->GetComponent<Rigidbody>()->SetKinematic(false);
    RunUntil([&] { return Plays("Bottle", "ItemFall") > 0; }, 2, "the bottle landed");
    Run(1);
    EXPECT_NE(enemy->state, "heard");  // patrolling, not yet alerted
    EXPECT_FALSE(enemy->heardObjectPos);

    key->GetComponent<Rigidbody>()->SetKinematic(false);
    RunUntil([&] { return Plays("Key", "ItemFall") > 0; }, 2, "the key landed");
    EXPECT_EQ(enemy->state, "heard");
    EXPECT_EQ(enemy->heardObjectPos.get(), &key->transform());
    EXPECT_EQ(Warnings(), std::vector<std::string>{});
}

TEST_F(GameYard, pause_freezes_the_message_line_until_the_game_resumes) {
    Run(6.2f);
    gameController::instance->DisplayMessage("Hold still", 2);
    gameController::instance->PauseGame();
    EXPECT_TRUE(Find("Canvas/PauseMenu")->activeSelf());
    Run(4);
    GameObject* hint = Find("Canvas/HintText");
    EXPECT_TRUE(hint->activeSelf());
    EXPECT_EQ(hint->GetComponent<UIText>()->text(), "Hold still");
    // The slider in the pause menu writes the look sensitivity back.
    Find("Canvas/PauseMenu/Sensitivity")->GetComponent<UISlider>()->SetValue(0.6f);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("Sensitivity"), 0.6f);
    EXPECT_FLOAT_EQ(Find("Player")->GetComponent<FirstPersonController>()->mouseLook.YSensitivity, 0.6f);
    Find("Canvas/PauseMenu/Resume")->GetComponent<UIButton>()->Press();
    EXPECT_FALSE(Find("Canvas/PauseMenu")->activeSelf());
    Run(1.9f);
    EXPECT_TRUE(hint->activeSelf());
    Run(0.2f);
    EXPECT_FALSE(hint->activeSelf());
}

}  // namespace
