// The guard's frame on the enemy yard: the state chain, doors, noises, the chase memory, hiding and the music.
#include "frontend/AudioManager.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/audio/AudioSystem.h"
#include "interaction/doorControl.h"
#include "platform/audio/AudioSource.h"
#include "player/NoiseAlert.h"
#include "tests/enemies/EnemyYard.h"

using namespace engine;
using namespace captive;
using enemytest::EnemyYard;

namespace {

// The length of one Step(), so a count of steps times kFrame is game time: 120 steps are 2
// seconds.
constexpr float kFrame = 1.0f / 60;

// Helpers that take sight and movement out of the guard's hands, so a test can set his fields
// directly and read what one frame makes of them.
class EnemyAIYard : public EnemyYard {
protected:
    // A started day with the eyes shut, so only the test decides what he sees.
    void StartBlind() {
        LoadAndStartDay();
        eye->SetEnabled(false);
        eye->playerInFront = false;  // else touching his eye volume counts as being seen
    }
    // Stands him at `p` with no path left to walk: the next frame he counts as arrived.
    void StandAt(Vec3 p, float yaw = 0) {
        // Held still while he is placed, he cannot walk off on a new decision. Making his own
        // position the destination replaces whatever path he had, and the 0.2 s (12 frames) let
        // the agent take that in before arrived() is asked. A failed ASSERT leaves only this
        // helper, so the test body would still run on.
        enemy->canMove = false;
        PlaceEnemy(p, yaw);
        agent->SetDestination(p);
        Run(0.2f);
        enemy->canMove = true;
        ASSERT_TRUE(enemy->arrived());
    }
    Vec3 Destination() const { return agent->destination(); }
    // Distance over the ground. The player's body is placed at y = 1 and the guard at y = 0, so a
    // full 3D distance would add height to the gap.
    static float Flat(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }
};

// A handler that moves on to a later state lets that one run in the same frame; an earlier one waits.
TEST_F(EnemyAIYard, the_state_chain_runs_later_states_in_the_same_frame_and_earlier_ones_next_frame) {
    StartBlind();
    PlacePlayer({-10, 1, -12});
    struct Case {
        const char* what;
        std::function<void(EnemyAI&)> setup;
        const char* state;
        std::function<void(EnemyAI&)> check;
    };
    // The wait timer shows whether the search handler ran. It starts at 3, so 3 - 1/60 = 2.983
    // means search already counted down this frame, while exactly 3 means it was only chosen and
    // waits for the next one.
    const Case cases[] = {
        {"walk arrives: search looks around this frame", [](EnemyAI& e) { e.state = "walk"; }, "search",
         [](EnemyAI& e) { EXPECT_NEAR(e.waitTimer, 3 - kFrame, 1e-4f); }},
        {"sight while walking: the chase handler runs this frame",
         [](EnemyAI& e) { e.state = "walk"; e.seePlayer = true; e.seeTimer = 2; }, "chasing",
         [](EnemyAI& e) { EXPECT_EQ(e.audioIndex, 1); EXPECT_TRUE(e.isChasing); }},
        {"search ends: idle waits for the next frame",
         [](EnemyAI& e) { e.state = "search"; e.waitTimer = 0.001f; }, "idle", nullptr},
        {"heard arrives: search waits for the next frame",
         [](EnemyAI& e) { e.state = "heard"; e.heardObject = true; }, "search",
         [](EnemyAI& e) { EXPECT_FLOAT_EQ(e.waitTimer, 3); EXPECT_FALSE(e.heardObject); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandAt({0, 0, 0});
        // The cases share one guard, and the sight case leaves these fields set. Left as they
        // were, they would send the next case into a chase instead of the change it is about.
        enemy->seePlayer = false;
        enemy->seeTimer = 0;
        enemy->audioIndex = 0;
        enemy->isChasing = false;
        c.setup(*enemy);
        Step();
        EXPECT_EQ(enemy->state, c.state);
        // The idle case has no check of its own, and calling an empty std::function would throw.
        if (c.check) c.check(*enemy);
    }
}

TEST_F(EnemyAIYard, caught_or_held_he_stops_and_the_zero_speed_reaches_the_agent_next_frame) {
    StartBlind();
    enemy->state = "heard";
    // The state and its target are set by hand, without an alert, to get him running with a speed
    // the agent has already received.
    enemy->heardObjectPos = &Find("Points/Patrol 1")->transform();
    Run(0.5f);
    ASSERT_GT(agent->speed, 1.0f);
    enemy->playerAlive = false;
    // The frame passes his speed to the agent before it deals with the capture. This step
    // therefore zeroes only enemy->speed, and the agent gets the 0 in the step after. The state
    // stays "heard" throughout, because stopping does not go through the state chain.
    Step();
    EXPECT_FLOAT_EQ(enemy->speed, 0);
    EXPECT_GT(agent->speed, 1.0f);  // applied before the stop
    Step();
    EXPECT_FLOAT_EQ(agent->speed, 0);
    EXPECT_EQ(enemy->state, "heard");
}

// The player waits in the room behind the shut door; the guard comes for him from the yard.
TEST_F(EnemyAIYard, at_a_shut_door_he_waits_two_seconds_then_opens_it_unless_he_sees_the_player) {
    for (bool inSight : {false, true}) {
        SCOPED_TRACE(inSight ? "player in sight" : "player not in sight");
        StartBlind();
        // Looked up again in each pass: the rebuild at the end of the loop drops the engine, and
        // every object pointer from the pass before goes with it.
        auto* door = Find("RoomDoor")->GetComponent<doorControl>();
        PlacePlayer({10, 1, 10});
        // Yaw 90 faces him along +x, toward the door near x = 6 and the player at x = 10 behind
        // it.
        StandAt({3, 0, 10}, 90);
        if (inSight) {
            enemy->seePlayer = true;
        } else {
            AlertEnemyTo(&enemy->gameObject(), player->transform(), "test");
        }
        // -1 means "has not happened", since step 0 would give a valid time of 0. With the player
        // in sight the door must stay shut, so that pass runs all 480 steps.
        float waitStart = -1, openedAt = -1;
        Vec3 waitPos{};
        float drift = 0;  // how far he moves while waiting: the agent brakes, then stands
        for (int n = 0; n < 8 * 60 && openedAt < 0; ++n) {
            Step();
            // The comma puts both assignments under the one if, so the time and the position come
            // from the same first waiting frame and later frames do not move the reference point.
            if (enemy->openingDoor && waitStart < 0) waitStart = n * kFrame, waitPos = enemy->transform().position();
            if (waitStart >= 0) drift = std::max(drift, Flat(enemy->transform().position(), waitPos));
            if (door->open) openedAt = n * kFrame;
        }
        if (inSight) {
            EXPECT_LT(waitStart, 0) << "he stopped for the door";
            EXPECT_FALSE(door->open);
            EXPECT_EQ(enemy->state, "chasing");
        } else {
            ASSERT_GE(waitStart, 0) << "he never stood at the door";
            ASSERT_GE(openedAt, 0) << "he never opened it";
            // Both times are whole frames, so the two seconds may be off by up to two of them,
            // about 0.033 s.
            EXPECT_NEAR(openedAt - waitStart, 2, 2 * kFrame);
            EXPECT_LT(drift, 0.35f);
            EXPECT_LT(enemy->transform().position().x, 6 - 0.4f) << "he waited on his side of the door";
            EXPECT_FALSE(enemy->openingDoor);
            // The timer is back at its full value, so the next shut door gets a whole wait too.
            EXPECT_FLOAT_EQ(enemy->doorTimer, 2);
            EXPECT_LT(RunUntil([&] { return enemy->state == "search"; }, 10, "he reaches the noise in the room"), 10);
            EXPECT_GT(enemy->transform().position().x, 7);
        }
        // A fresh yard for the next pass, with the door shut and the guard's memory empty.
        // StartBlind() does the loading.
        TearDown();
        SetUp();
    }
}

TEST_F(EnemyAIYard, a_noise_during_a_chase_in_sight_does_not_stop_the_chase) {
    StartBlind();
    PlacePlayer({-5, 1, -5});
    StandAt({5, 0, -5});
    enemy->seePlayer = true;
    Run(0.5f);
    ASSERT_EQ(enemy->state, "chasing");
    // The noise lies away from the player, so a destination still within 0.5 m of him shows it was
    // not followed. heardObject must stay false as well, because a mark left set makes him ignore
    // the destination of a later noise.
    AlertEnemyTo(&enemy->gameObject(), Find("Points/Patrol 3")->transform(), "test");
    Step();
    EXPECT_EQ(enemy->state, "chasing");
    EXPECT_FALSE(enemy->heardObject);
    EXPECT_LT(Flat(Destination(), player->transform().position()), 0.5f);
}

TEST_F(EnemyAIYard, a_second_noise_keeps_the_first_destination_until_he_arrives) {
    StartBlind();
    Transform& first = Find("Points/Patrol 1")->transform();
    Transform& second = Find("Points/Patrol 3")->transform();
    StandAt({0, 0, -8});
    AlertEnemyTo(&enemy->gameObject(), first, "first");
    Step();
    EXPECT_LT(Flat(Destination(), first.position()), 0.3f);
    EXPECT_FLOAT_EQ(enemy->speed, enemy->RunSpeed);
    Run(0.5f);
    AlertEnemyTo(&enemy->gameObject(), second, "second");
    Run(0.5f);
    EXPECT_EQ(enemy->state, "heard");
    EXPECT_LT(Flat(Destination(), first.position()), 0.3f);
    RunUntil([&] { return enemy->state == "search"; }, 20, "he reaches the first noise");
    EXPECT_LT(Flat(enemy->transform().position(), first.position()), 0.6f);
    EXPECT_FALSE(enemy->heardObject);

    // A run to a noise cut short by a chase leaves the noise marked: the next one is not followed either.
    StandAt({0, 0, -8});
    AlertEnemyTo(&enemy->gameObject(), second, "third");
    Step();
    // A running seeTimer is enough to start a chase without seePlayer. A tenth of a second is
    // about six frames, so the chase breaks off the run to the noise and soon ends in a search.
    enemy->seeTimer = 0.1f;
    RunUntil([&] { return enemy->state == "search"; }, 10, "the short chase ends");
    EXPECT_TRUE(enemy->heardObject);
    // Where the short chase left his destination. The fourth noise must not replace it, as the
    // mark from the third is still set.
    const Vec3 before = Destination();
    AlertEnemyTo(&enemy->gameObject(), first, "fourth");
    Step();
    EXPECT_EQ(enemy->state, "search") << "already where the old destination is, he counts the noise as reached";
    EXPECT_FALSE(enemy->heardObject);
    EXPECT_LT(Flat(Destination(), before), 0.3f);
}

TEST_F(EnemyAIYard, after_a_chase_only_the_nightmare_guard_searches_at_the_players_position) {
    struct Case {
        const char* difficulty;
        bool chased;
        const char* next;
    };
    // "find" needs both the Nightmare difficulty and a chase just ended. The other rows each lack
    // one of the two and fall back to idle.
    for (const Case& c : {Case{"Nightmare", true, "find"}, Case{"Nightmare", false, "idle"}, Case{"", true, "idle"},
                          Case{"Hard", true, "idle"}}) {
        SCOPED_TRACE(std::string(c.difficulty) + (c.chased ? " after a chase" : " after a patrol"));
        StartBlind();
        PlacePlayer({-10, 1, 8});
        StandAt({5, 0, -5});
        // Written to the guard himself after loading. The fixture's own difficulty member is only
        // read by Load(), so changing that here would do nothing.
        enemy->difficulty = c.difficulty;
        enemy->isChasing = c.chased;
        enemy->speed = enemy->RunSpeed;  // search and find keep the speed of the chase before them
        enemy->state = "search";
        // Less than one frame (0.0167 s), so the search runs out in the very next step.
        enemy->waitTimer = 0.001f;
        Step();
        EXPECT_EQ(enemy->state, c.next);
        if (std::string(c.next) == "find") {
            EXPECT_FALSE(enemy->isChasing);
            EXPECT_LT(Flat(Destination(), player->transform().position()), 0.5f);
            // From (5, -5) to (-10, 8) is nearly 20 m in a straight line, so arriving takes well
            // over a second. The 3 s wait is timed separately, from the arrival on.
            const float arrivedAfter =
                RunUntil([&] { return enemy->arrived(); }, 20, "he reaches where the player stood");
            const float idleAfter = RunUntil([&] { return enemy->state != "find"; }, 5, "he waits there");
            EXPECT_GT(arrivedAfter, 1);
            EXPECT_NEAR(idleAfter, 3, 0.1f);
            EXPECT_EQ(enemy->state, "idle");  // earlier in the chain: it runs next frame
        }
        TearDown();
        SetUp();
    }
}

TEST_F(EnemyAIYard, the_chase_music_plays_from_the_chase_and_stops_only_through_idle) {
    StartBlind();
    Run(1.5f);  // the day's first idle fades the music out; let that finish
    AudioSource* music = Find("Music")->GetComponent<AudioSource>();
    const float full = AudioManager::instance->AudioVolume;
    PlacePlayer({-5, 1, -5});
    StandAt({5, 0, -5});
    enemy->seeTimer = 0.5f;
    Step();
    ASSERT_EQ(enemy->state, "chasing");
    EXPECT_EQ(enemy->audioIndex, 1);
    ASSERT_TRUE(music->clip);
    EXPECT_EQ(music->clip->name, "MusicChase");
    EXPECT_FLOAT_EQ(music->volume, full);

    // Search (3 s) and the walk that follows arrive back at idle; until then the music plays on.
    bool sawSearch = false;
    // The condition is evaluated as the frames go by, so it also serves as a probe: it remembers
    // that a search was passed through and checks the volume while he chases or searches.
    RunUntil([&] {
        sawSearch |= enemy->state == "search";
        if (enemy->state == "search" || enemy->state == "chasing") {
            EXPECT_FLOAT_EQ(music->volume, full);
        }
        return enemy->audioIndex == 0;
    }, 12, "he passes through idle");
    EXPECT_TRUE(sawSearch);
    // Idle clears audioIndex and moves on to walk, a later state, within the same frame, so "idle"
    // itself is not seen here.
    EXPECT_EQ(enemy->state, "walk");
    Run(0.5f);
    EXPECT_LT(music->volume, full * 0.9f);
}

TEST_F(EnemyAIYard, a_player_seen_going_into_the_wardrobe_is_walked_up_to_pulled_out_and_caught) {
    LoadAndStartDay();
    Transform& stand = Find("Wardrobe/StandPos")->transform();
    PlacePlayer(Find("Wardrobe/UnhidePos")->transform().position());
    StandAt({-4, 0, 0}, -90);  // facing the wardrobe, the player in full view
    Run(0.2f);
    ASSERT_TRUE(enemy->seePlayer);
    enemy->canMove = false;  // he sees the player go in, from where he stands
    ASSERT_TRUE(body->nearObject) << "the body's trigger contact with the hide volume";
    body->HidePlayer();
    ASSERT_TRUE(body->isHiding);
    // He went in while being watched, so he does not count as hidden. That is what sends the guard
    // to the stand point.
    ASSERT_FALSE(body->hiddenFromEnemy);
    enemy->canMove = true;
    Step();
    EXPECT_EQ(enemy->state, "sawHiding");
    EXPECT_LT(Flat(Destination(), stand.position()), 0.3f);
    RunUntil([&] { return enemy->caughtPlayerHidng; }, 10, "he reaches the stand point");
    EXPECT_LT(Flat(enemy->transform().position(), stand.position()), 0.5f);
    EXPECT_TRUE(body->isHiding);
    EXPECT_TRUE(enemy->playerAlive) << "the hiding place is out of his reach from the stand point";
    // Stops just short of the one second he waits. The 0.3 s limit below then puts the pull-out
    // between 0.9 and 1.2 s after he arrives.
    Run(0.9f);
    EXPECT_TRUE(body->isHiding) << "pulled out after a second";
    RunUntil([&] { return !enemy->playerAlive; }, 0.3f, "pulled out in front of him and caught");
    EXPECT_FALSE(body->isHiding);
    // The capture is reported exactly once.
    EXPECT_EQ(captured_->Events("captured").size(), 1u);
}

TEST_F(EnemyAIYard, a_player_who_leaves_the_hiding_place_before_he_arrives_is_chased_again) {
    LoadAndStartDay();
    PlacePlayer(Find("Wardrobe/UnhidePos")->transform().position());
    // Two metres farther from the wardrobe than in the test before, so he is still on his way when
    // the player comes out.
    StandAt({-2, 0, 0}, -90);
    Run(0.2f);
    ASSERT_TRUE(enemy->seePlayer);
    ASSERT_TRUE(body->nearObject);
    body->HidePlayer();
    Run(0.3f);
    ASSERT_EQ(enemy->state, "sawHiding");
    // The same call toggles: made while hiding, it brings the player out again.
    body->HidePlayer();
    Step();
    EXPECT_EQ(enemy->state, "chasing");
    EXPECT_FALSE(enemy->caughtPlayerHidng);
}

}  // namespace

namespace {

// Counts the plays on record that match both the object and the clip; each match adds 1.
int Plays(Engine& engine, const char* object, const std::string& clip) {
    int n = 0;
    for (auto& r : engine.GetSystem<AudioSystem>()->played()) n += r.objectName == object && r.clip == clip;
    return n;
}

// The walk's clip events step with his boots; the catch's blow sounds the stick and knocks the player's view.
TEST_F(EnemyAIYard, his_animation_events_play_his_steps_and_the_stick_blow) {
    LoadAndStartDay();
    // Blind, he keeps to his patrol, and three seconds of walking are enough for both step clips
    // to sound.
    eye->SetEnabled(false);
    PlacePlayer({-10, 1, 8});
    Run(3);
    EXPECT_GT(Plays(*engine_, "Enemy", "EnemyStep0"), 0);
    EXPECT_GT(Plays(*engine_, "Enemy", "EnemyStep1"), 0);

    PlaceEnemy({0, 0, 0}, 0);
    PlacePlayer({0, 1, 1.5f});
    // Sight returns only once both stand in place, the player 1.5 m straight ahead of him. The
    // blow comes from an event inside the catch animation, later than the capture itself, hence
    // the separate and longer wait for it.
    eye->SetEnabled(true);
    RunUntil([&] { return !enemy->playerAlive; }, 0.2f, "caught");
    RunUntil([&] { return Plays(*engine_, "StickSound", "StickHit") > 0; }, 2, "the stick blow");
    EXPECT_TRUE(player->GetComponent<AnimationPlayer>()->IsPlaying("hitDanda"));
}

}  // namespace
