// The scorpion in its area: wandering, the sight volume's chase, and the bite that ends the day.
#include "game/playerCaught.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "player/Player.h"
#include "player/playerCrouch.h"
#include "tests/enemies/ScorpionArea.h"

namespace scorpiontest {
namespace {

using Scorpion = ScorpionArea;

// Steers the scorpion by moving the player about and then waits, within a time limit, for its
// state or playerAlive to change. Entering the sight volume starts a chase and leaving it ends
// one, while the bite depends on being close. RunUntil returns the time it waited, which is how
// the pause at a patrol point is measured. The bite tests go on to the player's hands, his stance
// and the event that reports the catch.
TEST_F(Scorpion, wanders_to_a_patrol_point_pauses_three_seconds_and_moves_on) {
    ASSERT_NO_FATAL_FAILURE(Load());
    RunUntil([&] { return scorpion->state == "search"; }, 30, "the scorpion reaches a patrol point");
    // Read as soon as the state turns to search, so the timer has lost a few frames at most.
    EXPECT_NEAR(scorpion->waitTimer, 3, 0.05f);
    float nearest = 1e9f;
    // The nearest of all points is taken, so the test does not depend on which one it chose to
    // visit.
    for (auto& p : scorpion->navPos) nearest = std::min(nearest, Distance(p->position(), scorpion->transform().position()));
    EXPECT_LT(nearest, 0.8f);
    const float paused = RunUntil([&] { return scorpion->state != "search"; }, 5, "the scorpion moves on");
    EXPECT_NEAR(paused, 3, 0.1f);
}

TEST_F(Scorpion, the_sight_volume_starts_the_chase_and_leaving_it_ends_it) {
    ASSERT_NO_FATAL_FAILURE(Load());
    MovePlayer({-6, 1, 5});
    RunUntil([&] { return scorpion->state == "chasing"; }, 1, "the scorpion sees the player");
    EXPECT_EQ(captured->CountLog(LogLevel::Info, "Scorpion Saw You!"), 1);
    // The state changes first; speed, playback and destination are read after some more frames
    // have applied it.
    Run(0.1f);
    EXPECT_FLOAT_EQ(scorpion->speed, 2);
    EXPECT_FLOAT_EQ(scorpion->animspeed, 1.5f);
    const Vec3 to = scorpion->navAgent->destination(), player = Find("Player")->transform().position();
    // Height is left out, because the player's position lies above the ground the destination is
    // on.
    EXPECT_LT(Distance(Vec3{to.x, 0, to.z}, Vec3{player.x, 0, player.z}), 0.3f);

    MovePlayer({0, 1, -14});
    RunUntil([&] { return scorpion->state != "chasing"; }, 1, "the scorpion loses the player");
    EXPECT_EQ(captured->CountLog(LogLevel::Info, "Scorpion Lost You!"), 1);
    Run(0.1f);
    EXPECT_FLOAT_EQ(scorpion->animspeed, 1.5f) << "wandering keeps the chase's playback speed";
}

TEST_F(Scorpion, the_bite_stands_a_crouching_player_up_drops_only_the_right_hand_and_ends_the_day) {
    ASSERT_NO_FATAL_FAILURE(Load());
    GameObject* key = Find("Pickables/Key");
    GameObject* torch = Find("Pickables/FlashLight");
    hands->PickItem(key);
    hands->PickItem(torch);  // the flashlight goes to the left hand
    ASSERT_EQ(hands->PickedItem.get(), key);
    ASSERT_EQ(hands->LeftItem.get(), torch);
    auto* crouch = Find("GameManager")->GetComponent<playerCrouch>();
    crouch->Crouch();
    ASSERT_TRUE(crouch->playerCrouching);

    MovePlayer(scorpion->transform().position() + Vec3{0.6f, 1, 0});
    RunUntil([&] { return !scorpion->playerAlive; }, 1, "the bite");
    EXPECT_EQ(hands->PickedItem.get(), nullptr);
    // Unlike the guard's catch, which empties both hands, the bite leaves the left one alone.
    EXPECT_EQ(hands->LeftItem.get(), torch);
    EXPECT_FALSE(crouch->playerCrouching);
    auto* voice = scorpion->GetComponent<AudioSource>();
    EXPECT_EQ(voice->clip, scorpion->clips[0]);

    Run(0.1f);
    auto caught = captured->Events("captured");
    // Must be fatal, since the first element is read next.
    ASSERT_EQ(caught.size(), 1u);
    EXPECT_EQ(caught[0].value("by", ""), "scorpion");
    // It stays still over the player until the next day.
    EXPECT_FLOAT_EQ(scorpion->speed, 0);
}

// Both flags together keep a player at the guard's feet alive, but they do not stop a bite at 0.6.
// With canMove off the scorpion cannot close the distance itself, so the check for reach has to
// run apart from its movement.
TEST_F(Scorpion, a_hiding_player_within_reach_is_bitten_even_while_it_may_not_move) {
    ASSERT_NO_FATAL_FAILURE(Load());
    scorpion->canMove = false;
    auto* body = Find("Player")->GetComponent<Player>();
    body->isHiding = true;
    body->hiddenFromEnemy = true;
    MovePlayer(scorpion->transform().position() + Vec3{0.6f, 1, 0});
    RunUntil([&] { return !scorpion->playerAlive; }, 0.5f, "the bite");
}

}  // namespace
}  // namespace scorpiontest
