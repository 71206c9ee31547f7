// The gun in the scorpion area: loading and firing, the shoot button's rest, knocking the guard out, killing the scorpion.
#include <algorithm>

#include "enemies/EnemyEye.h"
#include "game/startDay.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"
#include "tests/enemies/ScorpionArea.h"

namespace scorpiontest {
namespace {

using Gun = ScorpionArea;

// Compares whole strings, so a message that carries another number or an extra word is not
// counted.
int CountMessage(const std::vector<std::string>& messages, const std::string& text) {
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

TEST_F(Gun, two_bullets_load_and_the_third_shot_asks_for_ammo) {
    // An ASSERT inside Load() only returns from Load() itself. This wrapper ends the test as well,
    // so the lines below never reach through pointers that were not filled in.
    ASSERT_NO_FATAL_FAILURE(Load());
    Arm(2);
    EXPECT_EQ(gun->ammo, 2);
    EXPECT_FALSE(Find("Pickables/Bullet 0")->activeSelf());
    Aim({0, 1.5f, -8});  // the target wall
    // Ammo goes 2, 1, 0 over the first two shots, and the third finds the gun empty. That makes
    // two wall hits and one message from three calls.
    for (int shot = 0; shot < 3; ++shot) {
        gun->Shoot();
        // Longer than the half-second rest after a shot, so each call starts from a rested gun.
        Run(0.6f);
    }
    EXPECT_EQ(gun->ammo, 0);
    EXPECT_EQ(CountMessage(Messages(), "No bullets left!"), 1);
    EXPECT_EQ(captured->CountLog(LogLevel::Info, "hit Target Wall"), 2);
}

TEST_F(Gun, q_fires_only_while_the_shoot_button_shows_so_half_a_second_parts_two_shots) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Arm(2);
    GameObject* button = Find("Canvas/Controls/ShootBtn");
    ASSERT_TRUE(button->activeInHierarchy());
    // One frame with the key down and one with it up, so the next call is a new press and not a
    // key still held. Each call takes 1/30 s of game time.
    auto pressQ = [&] {
        Input::SimulateKey(Key::Q, true);
        engine_->Step(1.0f / 60);
        Input::SimulateKey(Key::Q, false);
        engine_->Step(1.0f / 60);
    };
    pressQ();
    EXPECT_EQ(gun->ammo, 1);
    EXPECT_FALSE(button->activeSelf());
    Run(0.25f);
    pressQ();  // about 0.3 s after the shot
    EXPECT_EQ(gun->ammo, 1);
    // The first press, 0.25 s, the second press and this 0.2 s add up to about 0.52 s, just past
    // the half second after which the button shows again.
    Run(0.2f);
    EXPECT_TRUE(button->activeSelf());
    pressQ();
    EXPECT_EQ(gun->ammo, 0);
}

TEST_F(Gun, every_shot_sounds_but_only_a_hit_plays_the_recoil) {
    ASSERT_NO_FATAL_FAILURE(Load());
    // Puts the gun in the hand without loading it. Each row below sets `ammo` itself.
    Arm(0);
    auto* source = gun->GetComponent<AudioSource>();
    auto* recoil = gun->GetComponent<AnimationPlayer>();
    ASSERT_NE(recoil, nullptr);
    const struct {
        const char* what;
        Vec3 at;
        bool recoils;
    } shots[] = {{"the open sky", {0, 400, -13}, false}, {"the target wall", {0, 1.5f, -8}, true}};
    for (const auto& s : shots) {
        SCOPED_TRACE(s.what);
        // Both players are stopped first, so `isPlaying()` further down can only speak of this
        // row's shot.
        recoil->Stop();
        source->Stop();
        gun->ammo = 1;
        Aim(s.at);
        gun->Shoot();
        EXPECT_EQ(source->clip, gun->fireClip);
        EXPECT_TRUE(source->isPlaying());
        // Read straight after Shoot() with no frame between, so the sound and the recoil must
        // begin inside the call.
        EXPECT_EQ(recoil->isPlaying(), s.recoils);
        Run(0.6f);
    }
    // Counted over both rows: the shot at the sky adds no hit line.
    EXPECT_EQ(captured->CountLog(LogLevel::Info, "hit Target Wall"), 1);
}

// KnockOutFor needs only its two arguments, so this runs without an engine or a scene.
TEST(KnockOut, the_message_number_and_the_time_away_follow_the_difficulty) {
    // The 30 stands twice in the text, which shows that both places get the new number.
    const std::string message = "He is knocked out for 30 seconds. Move! (30)";
    const struct {
        const char* difficulty;
        const char* number;
        // Seconds between his vanishing and his return. He lies for five seconds first, so on Hard
        // 5 + 55 makes the 60 that the message promises. Names outside the first four rows, the
        // empty one and the lower-case "hard" included, get 5 and 0.
        float wait;
    } rows[] = {{"Easy", "90", 85},    {"Normal", "90", 85}, {"Hard", "60", 55}, {"Extreme", "45", 40},
                {"Practice", "5", 0}, {"Ghost", "5", 0},   {"Nightmare", "5", 0}, {"", "5", 0}, {"hard", "5", 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.difficulty);
        const auto ko = GunControl::KnockOutFor(r.difficulty, message);
        const std::string n = r.number;
        EXPECT_EQ(ko.text, "He is knocked out for " + n + " seconds. Move! (" + n + ")");
        EXPECT_FLOAT_EQ(ko.wait, r.wait);
    }
}

TEST_F(Gun, on_hard_the_guard_collapses_says_60_and_stands_again_at_the_spot_60_seconds_after_the_hit) {
    ASSERT_NO_FATAL_FAILURE(Load("Hard"));
    Arm(1);
    GameObject* guard = &enemy->gameObject();
    GameObject* hips = Find("enemy/Hips");
    auto* rb = guard->GetComponent<Rigidbody>();  // the shipped guard falls as one piece
    ASSERT_NE(rb, nullptr);
    ASSERT_TRUE(rb->isKinematic());
    Aim(hips->transform().position());
    gun->Shoot();
    ASSERT_EQ(captured->CountLog(LogLevel::Info, "hit enemy"), 1);
    // Taken before another frame runs, while he still stands. The height above his feet is kept
    // for the comparison after his return.
    const float hipsBefore = hips->transform().position().y;
    const float hipsAboveFeet = hipsBefore - guard->transform().position().y;
    Run(0.05f);
    EXPECT_FALSE(enemy->enabled());
    EXPECT_FALSE(rb->isKinematic());
    EXPECT_FALSE(guard->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_FALSE(Find("enemy/Eyes")->GetComponent<EnemyEye>()->enabled());
    EXPECT_TRUE(guard->GetComponent<Animator>()->GetBool("dead"));
    EXPECT_EQ(CountMessage(Messages(), "He is knocked out for 60 seconds. Move!"), 1);

    // Within two seconds of the hit he is down, and he stays down until he vanishes: a body that
    // rights itself again has not collapsed.
    float lowestHips = hipsBefore;
    // 120 frames are two seconds, which with the 0.05 s above reaches 2.05 s after the hit.
    for (int i = 0; i < 120; ++i) {
        engine_->Step(1.0f / 60);
        lowestHips = std::min(lowestHips, hips->transform().position().y);
    }
    EXPECT_GT(hipsBefore - lowestHips, 0.5f) << "his hips drop";
    float mostUpright = -1;
    // 177 frames are 2.95 s and end at the fifth second, just before he vanishes. The highest
    // value is kept, so a single upright moment is enough to fail.
    for (int i = 0; i < 177; ++i) {
        mostUpright = std::max(mostUpright, Dot(guard->transform().up(), Vec3::Up()));
        engine_->Step(1.0f / 60);
    }
    // The dot product is 1 when he stands and 0.5 at a tilt of 60 degrees, so he must lean further
    // than that in every frame sampled.
    EXPECT_LT(mostUpright, 0.5f) << "he lies on the ground";
    Run(0.05f);  // five seconds after the hit he vanishes
    EXPECT_FALSE(guard->activeSelf());
    // Ends about 59.75 s after the hit, when he must still be away. The wait below allows 0.4 s
    // more.
    Run(54.7f);
    EXPECT_FALSE(guard->activeSelf());
    RunUntil([&] { return guard->activeSelf(); }, 0.4f, "his return");  // by 60.1 s
    const Vec3 spot = Find("Points/EnemyPoint")->transform().position();
    EXPECT_LT(Distance(guard->transform().position(), spot), 0.3f);
    EXPECT_TRUE(enemy->enabled());
    EXPECT_TRUE(guard->GetComponent<NavMeshAgent>()->enabled());
    EXPECT_TRUE(Find("enemy/Eyes")->GetComponent<EnemyEye>()->enabled());
    EXPECT_EQ(enemy->state, "idle");
    EXPECT_TRUE(rb->isKinematic());
    EXPECT_GT(Dot(guard->transform().up(), Vec3::Up()), 0.99f) << "he stands again";
    EXPECT_NEAR(hips->transform().position().y - guard->transform().position().y, hipsAboveFeet, 0.05f)
        << "his hips at their height above his feet";
}

TEST_F(Gun, a_second_hit_while_he_lies_uses_the_bullet_and_does_not_move_him_again_after_his_return) {
    ASSERT_NO_FATAL_FAILURE(Load("Hard"));
    Arm(2);
    GameObject* guard = &enemy->gameObject();
    GameObject* hips = Find("enemy/Hips");
    Aim(hips->transform().position());
    gun->Shoot();
    Run(1);
    // Aimed anew because his hips have moved with the fall.
    Aim(hips->transform().position());
    gun->Shoot();
    ASSERT_EQ(captured->CountLog(LogLevel::Info, "hit enemy"), 2);
    EXPECT_EQ(gun->ammo, 0);
    RunUntil([&] { return !guard->activeSelf(); }, 5, "he vanishes");
    // He is away for 55 s on Hard, so the limit leaves one second to spare.
    RunUntil([&] { return guard->activeSelf(); }, 56, "his return");
    Run(3);  // past the second hit's own 60 seconds
    EXPECT_TRUE(guard->activeSelf());
    EXPECT_TRUE(enemy->enabled());
    EXPECT_GT(Dot(guard->transform().up(), Vec3::Up()), 0.99f) << "he stays on his feet";
    // A second return would put him back on the point. Being half a metre off shows that he went
    // on with his round.
    EXPECT_GT(Distance(guard->transform().position(), Find("Points/EnemyPoint")->transform().position()), 0.5f)
        << "he walks on from the spot";
}

TEST_F(Gun, a_shot_scorpion_dies_once_and_stays_dead_where_it_fell_on_a_new_day) {
    ASSERT_NO_FATAL_FAILURE(Load());
    Arm(1);
    MovePlayer({-10, 1, -2});  // clear of the target wall, outside the sight volume
    Run(0.1f);
    GameObject* body = &scorpion->gameObject();
    // A little above the body's origin, so the ray does not run along the floor.
    Aim(body->transform().position() + Vec3{0, 0.3f, 0});
    gun->Shoot();
    ASSERT_EQ(captured->CountLog(LogLevel::Info, "hit scorpion!!"), 1);
    Run(0.05f);
    EXPECT_FALSE(scorpion->isAlive);
    EXPECT_FALSE(scorpion->enabled());
    EXPECT_FALSE(body->GetComponent<NavMeshAgent>()->enabled());
    auto* cry = body->GetComponent<AudioSource>();
    EXPECT_EQ(cry->clip, scorpion->clips[1]);
    EXPECT_TRUE(cry->isPlaying());
    EXPECT_FALSE(body->GetComponent<Collider>()->enabled());

    // Shot again (the sequence itself, since its collider no longer stops rays): nothing changes.
    Run(2);
    cry->Stop();
    // The cry is silenced and the state overwritten by hand, so a sequence that acted a second
    // time would show in one of them.
    scorpion->state = "walk";
    gun->StartCoroutine(gun->KillScorpion());
    Run(0.1f);
    EXPECT_EQ(scorpion->state, "walk");
    EXPECT_FALSE(cry->isPlaying());

    const Vec3 fell = body->transform().position();
    auto* day = Find("GameManager")->GetComponent<startDay>();
    day->StartCoroutine(day->startNewDay(2));
    // Longer than the 6.2 s that Load() gives the day title, so the new day is under way before
    // the scorpion is checked.
    Run(6.5f);
    EXPECT_LT(Distance(body->transform().position(), fell), 1e-3f);
    EXPECT_FALSE(scorpion->isAlive);
    EXPECT_FALSE(scorpion->enabled());
}

}  // namespace
}  // namespace scorpiontest
