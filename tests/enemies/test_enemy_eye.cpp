// The guard's eyes on the enemy yard: sight by line and view, the ranges, muffled steps, catches and "Ghost".
#include "interaction/Interaction.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/CharacterController.h"
#include "player/playerCrouch.h"
#include "tests/enemies/EnemyYard.h"

using namespace engine;
using namespace captive;
using enemytest::EnemyYard;

namespace {

// Drives the guard's sight and catch checks by placing him and the player, stepping frames and
// reading back his fields. A table covers the combinations of view, distance, walls and hiding,
// and each row gets a freshly loaded yard. Two further tests pin how often the sight check runs
// and what a catch does to the player's stance and hands. Difficulty and prefs are set before
// Load, positions and flags after it.
class EnemyEyeYard : public EnemyYard {};

// The rows fill this by position, so a field inserted or moved here shifts every value after it in
// each row.
struct SightCase {
    const char* what;
    Vec3 enemyPos;
    float yaw;
    Vec3 playerPos;
    // hidden goes to hiddenFromEnemy and hiding to isHiding, and the pair decides a catch near a
    // hiding place: with both set the player survives at 1.2, with hiding alone he is caught at
    // 1.5.
    bool hidden = false, hiding = false, capsuleOff = false;
    const char* difficulty = "Normal";
    int diffData = 0;
    bool seeBefore = false;
    float timerBefore = 0;
    // Expected after a few frames.
    bool sees, alive, inFront;
    // A sighting sets it to 2; losing sight does not reset it, so the row starting at 1.5 also
    // ends at 1.5.
    float timer;        // the enemy's seeTimer
    float stepVolume;   // his footstep volume; < 0: not looked at
};

// The enemy stands facing +z (yaw 0) at the origin unless a case says otherwise; he does not move
// (the day title is still up), his eyes work all the same.
const SightCase kSight[] = {
    {"in view and in range: seen", {0, 0, 0}, 0, {0, 1, 8}, false, false, false, "Normal", 0, false, 0,
     true, true, true, 2, 0.12f},
    {"in view beyond the range of 200: not seen", {0, 0, 0}, 0, {0, 1, 14.5f}, false, false, false, "Normal", 0,
     false, 0, false, true, true, 0, 0.12f},
    {"DiffData 2 reaches 250", {0, 0, 0}, 0, {0, 1, 14.5f}, false, false, false, "Normal", 2, false, 0,
     true, true, true, 2, -1},
    {"behind him within reach: caught though out of view", {0, 0, 0}, 0, {0, 1, -1.6f}, false, false, false,
     "Normal", 0, false, 0, false, false, true, 0, -1},
    {"behind him in range: sight cleared, the chase memory left running", {0, 0, 0}, 0, {0, 1, -8}, false, false,
     false, "Normal", 0, true, 1.5f, false, true, true, 1.5f, -1},
    {"hidden unseen in view at his feet: neither seen nor caught", {0, 0, 0}, 0, {0, 1, 1.2f}, true, true, false,
     "Normal", 0, false, 0, false, true, true, 0, -1},
    {"hidden unseen inside the hiding place at his feet: not caught", {0, 0, 0}, 0, {0, 1, 1.2f}, true, true, true,
     "Normal", 0, false, 0, false, true, false, 0, -1},
    {"seen going into the hiding place, next to it: caught through it", {0, 0, 0}, 0, {0, 1, 1.5f}, false, true,
     true, "Normal", 0, false, 0, false, false, false, 0, -1},
    {"seen going into the hiding place, out of reach: not caught", {0, 0, 0}, 0, {0, 1, 3}, false, true, true,
     "Normal", 0, false, 0, false, true, false, 0, -1},
    {"Ghost: in view, never seen", {0, 0, 0}, 0, {0, 1, 5}, false, false, false, "Ghost", 0, false, 0,
     false, true, false, 0, -1},
    {"Ghost: within reach, never caught", {0, 0, 0}, 0, {0, 1, 1.2f}, false, false, false, "Ghost", 0, false, 0,
     false, true, false, 0, -1},
    {"behind the room's wall: sight cleared, steps muffled", {3, 0, 8}, 90, {9, 1, 8}, false, false, false, "Normal",
     0, true, 0, false, true, false, 0, 0.075f},
};

TEST_F(EnemyEyeYard, sight_and_catching_by_line_view_range_and_hiding) {
    for (const SightCase& c : kSight) {
        SCOPED_TRACE(c.what);
        difficulty = c.difficulty;
        if (c.diffData) Prefs::SetInt("DiffData", c.diffData);
        Load();
        PlaceEnemy(c.enemyPos, c.yaw);
        PlacePlayer(c.playerPos);
        // With the capsule off the player no longer counts as in front: the two hidden rows at 1.2
        // differ just in this and expect true and false.
        if (c.capsuleOff) player->GetComponent<CharacterController>()->SetEnabled(false);
        body->hiddenFromEnemy = c.hidden;
        body->isHiding = c.hiding;
        // Starting from true proves that sight is actively cleared; from false, a check that never
        // ran would pass too.
        enemy->seePlayer = c.seeBefore;
        enemy->seeTimer = c.timerBefore;
        Step();  // the eyes' counter may be at either frame: two frames hold one test
        Step();
        EXPECT_EQ(enemy->seePlayer, c.sees);
        EXPECT_FLOAT_EQ(enemy->seeTimer, c.timer);
        EXPECT_EQ(enemy->playerAlive, c.alive);
        EXPECT_EQ(eye->playerInFront, c.inFront);
        if (c.stepVolume >= 0) {
            EXPECT_FLOAT_EQ(enemy->GetComponent<AudioSource>()->volume, c.stepVolume);
        }
        // He has been held still, so the distances in the table are the ones tested.
        EXPECT_FALSE(enemy->canMove);
        // The framework calls these once per test, not per row. The last SetUp leaves a live
        // fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// The flag is cleared before each step, so it counts just the frames that ran the check: 5 of 10,
// whichever frame the counter starts on.
TEST_F(EnemyEyeYard, the_sight_test_runs_every_second_frame) {
    Load();
    PlaceEnemy({0, 0, 0}, 0);
    PlacePlayer({0, 1, 8});
    int seen = 0;
    for (int n = 0; n < 10; ++n) {
        enemy->seePlayer = false;
        Step();
        seen += enemy->seePlayer;
    }
    EXPECT_EQ(seen, 5);
}

TEST_F(EnemyEyeYard, the_catch_stands_a_crouching_player_up_and_empties_both_hands) {
    Load();
    auto* hands = Find("Player/Head")->GetComponent<Interaction>();
    auto* crouch = Find("GameManager")->GetComponent<playerCrouch>();
    hands->PickItem(Find("Pickables/Key"));
    hands->PickLeftItem(Find("Pickables/Bottle"));
    crouch->Crouch();
    // Without these preconditions the checks after the catch could pass on hands that were empty
    // from the start.
    ASSERT_TRUE(hands->isPicking);
    ASSERT_TRUE(hands->LeftItem);
    ASSERT_TRUE(crouch->playerCrouching);
    PlaceEnemy({0, 0, 0}, 0);
    PlacePlayer({0, 1, -1.5f});
    Run(0.1f);
    EXPECT_FALSE(enemy->playerAlive);
    EXPECT_FALSE(crouch->playerCrouching);
    EXPECT_FALSE(hands->isPicking);
    EXPECT_FALSE(hands->PickedItem);
    EXPECT_FALSE(hands->LeftItem);
    EXPECT_EQ(captured_->CountLog(LogLevel::Info, "Right Item Dropping"), 1);
    EXPECT_EQ(captured_->CountLog(LogLevel::Info, "Left Item Dropping"), 1);
    EXPECT_EQ(captured_->Events("captured").size(), 1u);
}

}  // namespace
