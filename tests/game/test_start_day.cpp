// The day cycle: everyone back at their posts at once, the title for six seconds, then play.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "game/gameController.h"
#include "game/playerCaught.h"
#include "game/startDay.h"
#include "player/FirstPersonController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIText.h"
#include "services/AnalyticsController.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// A yard as the scene author leaves it at the end of a capture: everyone out of place.
class DayCycle : public flowtest::EngineTest {
public:
    // The player lives through one frame alone, then the rest of the yard is added and no further
    // frame runs. The day component comes last, so its first frame is the first one a test steps
    // after Build, and a test can still change the scene before that, as the one with the shot
    // scorpion does.
    void Build() {
        // The player has lived through earlier frames, as on any day after the first.
        player = CreateGameObject("Player");
        capsule = player->AddComponent<CharacterController>();
        fpc = player->AddComponent<FirstPersonController>();
        head = CreateGameObject("Head", &player->transform());
        head->AddComponent<Camera>();
        // This frame has to come before the values below: anything the player's components set up
        // on their first frame is then done and cannot overwrite the disorder.
        Frames(1);
        player->transform().SetPosition({5, 0, 5});
        player->transform().SetEulerAngles({0, 90, 0});
        capsule->SetEnabled(false);
        // Leftover running input, speeds of 1 and turned look targets. The first test expects the
        // input and both targets to be cleared on the first frame, while the speeds stay at 1
        // until the title has gone.
        fpc->RunAxis = {0.5f, 0.9f};
        fpc->forwardSpeed = fpc->backwardSpeed = fpc->sideSpeed = 1;
        fpc->mouseLook.SetCharacterTargetRot(Quat::Euler({0, 45, 0}));
        fpc->mouseLook.SetCameraTargetRot(Quat::Euler({30, 0, 0}));
        fpc->SetEnabled(false);
        head->transform().SetLocalPosition({0, 0.4f, 0});  // crouched

        analytics = CreateGameObject("Analytics")->AddComponent<AnalyticsController>();
        GameObject* manager = CreateGameObject("GameManager");
        gc = manager->AddComponent<gameController>();
        GameObject* hint = CreateGameObject("HintText");
        hint->SetActive(false);
        gc->hintText = hint->AddComponent<UIText>();
        caught = manager->AddComponent<playerCaught>();
        caught->deathPlayed = true;

        GameObject* enemyObj = CreateGameObject("Enemy");
        enemy = enemyObj->AddComponent<EnemyAI>();
        enemyAnim = enemyObj->AddComponent<Animator>();
        // The animator is off and the ragdoll body is left to physics, the reverse of what the
        // first frame must restore: animator on, body kinematic.
        enemyAnim->SetEnabled(false);
        ragdoll = CreateGameObject("Spine", &enemyObj->transform())->AddComponent<Rigidbody>();
        ragdoll->SetKinematic(false);
        enemy->playerAlive = false;
        enemy->state = "chasing";
        enemy->seeTimer = 1.5f;

        GameObject* scorpionObj = CreateGameObject("Scorpion");
        scorpionObj->transform().SetPosition({-7, 0, 2});
        scorpion = scorpionObj->AddComponent<scorpionAI>();
        scorpion->playerAlive = false;
        scorpion->state = "walk";

        // Adding the component before filling in its fields works because no frame runs until
        // Build has returned, so the day starts with its references in place.
        day = manager->AddComponent<startDay>();
        day->player = player;
        day->enemy = enemy;
        day->scorpion = scorpion;
        day->playerHeadPos = {0, 0.8f, 0};
        day->playerPoint = &CreateGameObject("PlayerPoint")->transform();
        day->playerPoint->SetPosition({1, 1, 2});
        day->enemyPoint = &CreateGameObject("EnemyPoint")->transform();
        day->enemyPoint->SetPosition({10, 0, 10});
        day->scorpionPoint = &CreateGameObject("ScorpionPoint")->transform();
        day->scorpionPoint->SetPosition({-3, 0, -3});
        day->dayText = CreateGameObject("DayText");
        day->dayText->SetActive(false);
        day->controllers = CreateGameObject("Controls");
        day->controllers->SetActive(false);
        day->hideBtn = CreateGameObject("HideBtn");
        // The standing speeds 4, 3 and 2.5 all differ from the 1 given to the controller above, so
        // a test can tell whether they have been applied. The crouching speed equals that 1 and
        // would not show a change.
        day->forwardSpeedStand = 4;
        day->backwardSpeedStand = 3;
        day->sideSpeedStand = 2.5f;
        day->forwardSpeedCrouch = 1;
    }

    AnalyticsController* analytics = nullptr;
    gameController* gc = nullptr;
    playerCaught* caught = nullptr;
    startDay* day = nullptr;
    GameObject* player = nullptr;
    GameObject* head = nullptr;
    CharacterController* capsule = nullptr;
    FirstPersonController* fpc = nullptr;
    EnemyAI* enemy = nullptr;
    Animator* enemyAnim = nullptr;
    Rigidbody* ragdoll = nullptr;
    scorpionAI* scorpion = nullptr;
};

// Compares each component separately, with an absolute tolerance of 0.0001, so a failure names the
// axis that is off.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The yard is a second base beside the gtest fixture, which lets the parameterised suite further
// down share the same Build.
class StartDayTest : public ::testing::Test, public DayCycle {};

// Everything checked here must hold after a single frame. Each expected value differs from what
// Build left behind, apart from those in the last group, which must still be unchanged.
TEST_F(StartDayTest, the_first_frame_resets_everyone_and_shows_the_title) {
    Build();
    Frames(1);

    auto started = captured.Events("day_started");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0]["day"], 1);
    auto reports = captured.Events("analytics");
    // The report is searched for by name, so other analytics events on the same frame, before or
    // after it, do not disturb the check.
    auto daysPlayed = std::find_if(reports.begin(), reports.end(), [](auto& e) { return e["name"] == "DaysPlayed"; });
    ASSERT_NE(daysPlayed, reports.end());
    EXPECT_EQ((*daysPlayed)["param"], "Day");
    EXPECT_EQ((*daysPlayed)["value"], "day_1");

    EXPECT_TRUE(ragdoll->isKinematic());
    EXPECT_TRUE(enemyAnim->enabled());
    ExpectNear(head->transform().localPosition(), {0, 0.8f, 0});
    EXPECT_TRUE(fpc->enabled());
    EXPECT_EQ(fpc->mouseLook.characterTargetRot(), Quat::Identity());
    EXPECT_EQ(fpc->mouseLook.cameraTargetRot(), Quat::Identity());
    EXPECT_EQ(fpc->RunAxis, (Vec2{0, 0}));
    EXPECT_TRUE(enemy->playerAlive);
    EXPECT_TRUE(scorpion->playerAlive);
    EXPECT_FALSE(caught->deathPlayed);
    EXPECT_TRUE(day->dayText->activeSelf());
    ExpectNear(player->transform().position(), {1, 1, 2});
    ExpectNear(enemy->transform().position(), {10, 0, 10});
    EXPECT_FLOAT_EQ(enemy->seeTimer, 0);
    EXPECT_EQ(enemy->state, "idle");
    EXPECT_EQ(scorpion->state, "idle");
    ExpectNear(scorpion->transform().position(), {-3, 0, -3});
    EXPECT_TRUE(capsule->enabled());
    EXPECT_FALSE(day->hideBtn->activeSelf());

    // Nobody acts and the controls stay away while the title shows.
    EXPECT_FALSE(day->controllers->activeSelf());
    EXPECT_FALSE(enemy->canMove);
    EXPECT_FALSE(scorpion->canMove);
    // Still the 1 from Build: the standing speed of 4 is applied only when the title goes.
    EXPECT_FLOAT_EQ(fpc->forwardSpeed, 1);
}

// The two waits bracket the six seconds: 5.8 s falls just short of the end and 0.3 s more makes
// 6.1 s, so a title that is clearly too short or too long fails on one side or the other.
TEST_F(StartDayTest, after_six_seconds_the_title_goes_and_play_begins_at_standing_speeds) {
    Build();
    Frames(1);
    Seconds(5.8f);
    EXPECT_TRUE(day->dayText->activeSelf());
    EXPECT_FALSE(enemy->canMove);
    Seconds(0.3f);
    EXPECT_FALSE(day->dayText->activeSelf());
    EXPECT_TRUE(day->controllers->activeSelf());
    EXPECT_TRUE(enemy->canMove);
    EXPECT_TRUE(scorpion->canMove);
    // Build turned the player 90 degrees about the vertical axis, so an identity rotation here
    // shows that the day has turned it back.
    EXPECT_EQ(player->transform().rotation(), Quat::Identity());
    EXPECT_TRUE(capsule->enabled());
    EXPECT_FLOAT_EQ(fpc->forwardSpeed, 4);
    EXPECT_FLOAT_EQ(fpc->backwardSpeed, 3);
    EXPECT_FLOAT_EQ(fpc->sideSpeed, 2.5f);
}

TEST_F(StartDayTest, a_shot_scorpion_is_neither_moved_nor_woken) {
    Build();
    // Set after Build and before the day's first frame, because that frame is the one that would
    // move and reset the scorpion. The expected state and position are the ones Build gave it.
    scorpion->isAlive = false;
    Frames(1);
    EXPECT_EQ(scorpion->state, "walk");
    ExpectNear(scorpion->transform().position(), {-7, 0, 2});
}

TEST_F(StartDayTest, a_later_day_reports_its_own_number) {
    Build();
    // Seven seconds outlast the six of the first day's title, so day one has finished before the
    // next is started by hand.
    Seconds(7);
    // Without this, the first recorded event would still be that of day one and the lookups at
    // index 0 below would read it.
    captured.events.clear();
    enemy->playerAlive = false;
    // No frame is stepped between this call and the checks, so the event, the report and the
    // enemy's flag must all be dealt with before the coroutine first waits.
    day->StartCoroutine(day->startNewDay(3));
    EXPECT_EQ(captured.Events("day_started").at(0)["day"], 3);
    EXPECT_EQ(captured.Events("analytics").at(0)["value"], "day_3");
    EXPECT_TRUE(enemy->playerAlive);
}

// Build is not called, so each reference the day needs is null. The day must run past its six
// seconds, and each missing field must be named in exactly one warning, not one per use.
TEST_F(StartDayTest, without_scene_references_the_day_still_runs_with_warnings) {
    CreateGameObject("GameManager")->AddComponent<startDay>();
    Frames(1);
    Seconds(6.1f);
    EXPECT_EQ(captured.Events("day_started").size(), 1u);
    for (const char* field : {"controllers", "hideBtn", "enemy", "scorpion", "player", "playerPoint", "enemyPoint",
                              "scorpionPoint", "dayText"})
        EXPECT_EQ(captured.CountLog(LogLevel::Warning, std::string("startDay on \"GameManager\": no ") + field + " set"), 1)
            << field;
}

TEST_F(StartDayTest, every_torch_line_can_come_up) {
    Prefs::SetString("GameMode", "Nightmare");
    // A fixed seed makes the sequence of draws repeatable, so the test either passes on each run
    // or fails on each run.
    Random::Seed(3);
    Build();
    Frames(1);
    // Each pass first lets the running day end its title and show its line, then starts the next.
    // Day 1 comes from Build, days 2 to 40 from this loop, and the wait after it finishes day 40,
    // which gives 40 draws in all.
    for (int d = 2; d <= 40; ++d) {
        Seconds(6.1f);
        day->StartCoroutine(day->startNewDay(d));
    }
    Seconds(6.1f);
    std::set<std::string> seen;
    for (auto& e : captured.Events("message")) seen.insert(e["text"].get<std::string>());
    // Comparing whole sets checks both directions: no torch line is left out, and no message other
    // than a torch line was shown.
    EXPECT_EQ(seen, std::set<std::string>(std::begin(startDay::kTorchLines), std::end(startDay::kTorchLines)));
}

// The torch line comes only in the dark game mode, and only after the title.
struct TorchCase {
    // No value means the preference is never written, which is a different case from writing some
    // other mode.
    std::optional<std::string> mode;
    bool lineShown;
};
// gtest finds this by argument lookup and prints the mode in its reports, with "absent" where none
// is set.
void PrintTo(const TorchCase& c, std::ostream* os) { *os << c.mode.value_or("absent"); }

class TorchLines : public ::testing::TestWithParam<TorchCase>, public DayCycle {};

TEST_P(TorchLines, show_only_in_the_nightmare_mode) {
    if (GetParam().mode) Prefs::SetString("GameMode", *GetParam().mode);
    Random::Seed(11);
    Build();
    Frames(1);
    Seconds(5.8f);
    EXPECT_TRUE(captured.Events("message").empty());
    Seconds(0.3f);
    auto lines = captured.Events("message");
    // This must be an ASSERT: the code below reads the first element, so a wrong count has to stop
    // the test here.
    ASSERT_EQ(lines.size(), GetParam().lineShown ? 1u : 0u);
    if (lines.empty()) return;
    std::string text = lines[0]["text"];
    EXPECT_NE(std::find(std::begin(startDay::kTorchLines), std::end(startDay::kTorchLines), text),
              std::end(startDay::kTorchLines))
        << text;
    EXPECT_TRUE(gc->hintText->gameObject().activeSelf());
    // The hint came up at about six seconds and was still visible at 6.1 s. By about 8.2 s it must
    // have been hidden again.
    Seconds(2.1f);
    EXPECT_FALSE(gc->hintText->gameObject().activeSelf());
}

// The lower-case "nightmare" expects no line, so the comparison of the mode is case-sensitive.
INSTANTIATE_TEST_SUITE_P(Modes, TorchLines,
                         ::testing::Values(TorchCase{"Nightmare", true}, TorchCase{"Classic", false},
                                           TorchCase{std::nullopt, false}, TorchCase{"nightmare", false}));

}  // namespace
