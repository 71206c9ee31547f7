// The stored difficulty applied at scene start: enemy speeds, fog and which hazards stay.
#include <gtest/gtest.h>

#include <optional>

#include "enemies/EnemyAI.h"
#include "game/difficultyControl.h"
#include "platform/render/RenderSettings.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Checks how difficultyControl turns the stored difficulty into enemy speeds, fog and a choice of
// hazards. Each test writes the preference first, builds a small scene and steps one frame, in
// which the component applies its row; the results are then read from the scene objects, the
// render settings and the captured log. A table covers the known names and the fallback, and two
// further tests cover a value of the wrong type and absent references. The text here is compared
// as a whole line, odd capitals included.
constexpr const char* kFallbackLine = "Difficulty not selected!! Please select from the MaIn Menu";

struct DifficultyCase {
    std::optional<std::string> stored;  // nullopt: nothing written
    float runSpeed;                     // 9 = left as the scene set it
    float fog;
    bool enemyKept, crackingKept, scorpionKept, errorLogged;
};

// Puts quotes around a stored value, so that a failure message tells a written text from a
// preference that was not written.
void PrintTo(const DifficultyCase& c, std::ostream* os) { *os << (c.stored ? '"' + *c.stored + '"' : "absent"); }

class DifficultyTable : public ::testing::TestWithParam<DifficultyCase>, public flowtest::EngineTest {};

TEST_P(DifficultyTable, applies_its_row) {
    const auto& c = GetParam();
    // An absent value really is absent, because the EngineTest constructor has emptied the store.
    if (c.stored) Prefs::SetString("Difficulty", *c.stored);
    // No row expects 0.05, so a matching fog value must have been set by the component.
    RenderSettings::SetFogDensity(0.05f);

    GameObject* enemyObj = CreateGameObject("Enemy");
    auto* enemy = enemyObj->AddComponent<EnemyAI>();
    enemy->RunSpeed = 9;
    enemy->animRunSpeed = 9;
    GameObject* cracking = CreateGameObject("CrackingPoints");
    GameObject* scorpionArea = CreateGameObject("ScorpionArea");
    auto* dc = CreateGameObject("Difficulty")->AddComponent<difficultyControl>();
    dc->enemy = enemy;
    dc->CrackingPoints = cracking;
    dc->scorpionArea = scorpionArea;
    Frames(1);

    // The text is kept as stored even when the fallback applies: "hard" stays "hard" and is not
    // replaced by a known name.
    EXPECT_EQ(dc->difficulty, c.stored.value_or(""));
    EXPECT_FLOAT_EQ(enemy->RunSpeed, c.runSpeed);
    EXPECT_FLOAT_EQ(enemy->animRunSpeed, c.runSpeed);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), c.fog);
    EXPECT_EQ(enemyObj->activeSelf(), c.enemyKept);
    EXPECT_EQ(cracking->activeSelf(), c.crackingKept);
    EXPECT_EQ(scorpionArea->activeSelf(), c.scorpionKept);
    // Rows with a known name expect a count of 0, so a stray error fails them too.
    EXPECT_EQ(captured.CountLog(LogLevel::Error, kFallbackLine), c.errorLogged ? 1 : 0);
}

// Only "Practice" removes the enemy, which is why its speed stays 9, and only "Ghost" removes the
// scorpion area. Names are case-sensitive: "Hard" gives speed 2.75, "hard" the fallback's 1.
INSTANTIATE_TEST_SUITE_P(
    EveryValue, DifficultyTable,
    ::testing::Values(DifficultyCase{"Practice", 9, 0.1f, false, false, true, false},
                      DifficultyCase{"Easy", 1.5f, 0.1f, true, false, true, false},
                      DifficultyCase{"Normal", 2, 0.12f, true, true, true, false},
                      DifficultyCase{"Hard", 2.75f, 0.15f, true, true, true, false},
                      DifficultyCase{"Extreme", 3.5f, 0.2f, true, true, true, false},
                      DifficultyCase{"Ghost", 1.5f, 0.1f, true, false, false, false},
                      DifficultyCase{"Nightmare", 4, 0.22f, true, true, true, false},
                      // The fallback row: absent, wrong case, unknown.
                      DifficultyCase{std::nullopt, 1, 0.22f, true, true, true, true},
                      DifficultyCase{"hard", 1, 0.22f, true, true, true, true},
                      DifficultyCase{"Impossible", 1, 0.22f, true, true, true, true}));

class DifficultyBadInput : public ::testing::Test, public flowtest::EngineTest {};

TEST_F(DifficultyBadInput, a_difficulty_of_the_wrong_type_takes_the_fallback_row) {
    // Stored as a number under the key that is otherwise read as text.
    Prefs::SetInt("Difficulty", 3);
    auto* enemy = CreateGameObject("Enemy")->AddComponent<EnemyAI>();
    auto* dc = CreateGameObject("Difficulty")->AddComponent<difficultyControl>();
    dc->enemy = enemy;
    Frames(1);
    EXPECT_FLOAT_EQ(enemy->RunSpeed, 1);
    EXPECT_EQ(captured.CountLog(LogLevel::Error, kFallbackLine), 1);
}

TEST_F(DifficultyBadInput, missing_scene_references_warn_instead_of_crashing) {
    // "Ghost" has work for every reference: it sets the enemy's speed and switches off both
    // hazards. The fog needs none of them and must still be applied.
    Prefs::SetString("Difficulty", "Ghost");
    CreateGameObject("Difficulty")->AddComponent<difficultyControl>();
    Frames(1);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.1f);
    int warnings = 0;
    for (auto& [level, line] : captured.logs) warnings += level == LogLevel::Warning;
    // A lower bound, so further warnings do not fail the test.
    EXPECT_GE(warnings, 2);
}

}  // namespace
