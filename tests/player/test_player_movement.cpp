// The movement controller and its stamina: the joystick's thresholds, the caught player, the
// seven-second run, the twelve-second exhaustion, the rest delay and refill cycles, the stamina
// switch, the capsule's speeds, gravity and jumping, pushing, the stamina-less twin and the
// movement animation driver.
#include <gtest/gtest.h>

#include <vector>

#include "player/FirstPersonController01.h"
#include "player/MovementAnimationController.h"
#include "player/Player.h"
#include "platform/physics/Rigidbody.h"
#include "tests/player/PlayerWorld.h"

using namespace playertest;

namespace {

using Movement = PlayerWorld;

// Calls GetInput directly, so each row checks one evaluation without a frame in between. Rows
// share one controller and one animator, which is why everything a row could inherit is set again
// before the call.
TEST_F(Movement, input_step_follows_the_joystick_thresholds) {
    Step();  // first frame: the controller takes its animator and capsule
    // One joystick position and what GetInput must leave behind: the two animator flags, the
    // animator's speed, the speed multiplier, the returned speed and the rest flag. The speed is
    // the chosen base speed times the multiplier, so straight back gives 2 * 0.7 = 1.4.
    struct Case {
        Vec2 axis;
        bool running, walking;
        float animSpeed;  // 0.123: left as it was
        float multiplier, speed;
        bool resting;
    };
    const Case cases[] = {
        {{0, 0.85f}, false, true, 1, 0.7f, 4 * 0.7f, false},    // exactly 0.85 is a walk
        {{0, 0.851f}, true, false, 1, 1.2f, 4 * 1.2f, false},   // above it a run
        {{0.9f, 0}, true, false, 1, 1.2f, 3 * 1.2f, false},     // a sideways run at the side speed
        {{0.6f, 0.6f}, false, true, 1, 0.7f, 4 * 0.7f, false},  // diagonal: the forward speed
        {{0, 0.5f}, false, true, 0.6f, 0.7f, 4 * 0.7f, false},  // at 0.5 the animation is slow
        {{0, 0.51f}, false, true, 1, 0.7f, 4 * 0.7f, false},
        {{0.5f, 0}, false, true, 0.6f, 0.7f, 3 * 0.7f, false},
        {{0.1f, 0.1f}, false, true, 0.6f, 0.7f, 4 * 0.7f, true},  // a creep still counts as rest
        {{0, -1}, false, false, 0.123f, 0.7f, 2 * 0.7f, true},    // straight back: no animation, rest
        {{-1, 0}, false, false, 0.123f, 0.7f, 3 * 0.7f, true},    // to the left: the same
        {{-0.7f, 0.9f}, true, false, 1, 1.2f, 4 * 1.2f, false},
        {{0, 0}, false, false, 0.123f, 0.7f, 4 * 0.7f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis.x << "," << c.axis.y);
        // 0.7 is the walking multiplier, so the walking rows show it is kept and the running rows
        // show it rises to 1.2.
        fpc->speedMultiplier = 0.7f;
        animator->speed = 0.123f;
        // Both flags start as the opposite of what is expected, so a flag that GetInput failed to
        // write would fail the row. This also proves that moving straight back clears both flags
        // although it leaves the animator's speed alone.
        animator->SetBool("Running", !c.running);
        animator->SetBool("Walking", !c.walking);
        fpc->RunAxis = c.axis;
        const float speed = fpc->GetInput();
        EXPECT_EQ(animator->GetBool("Running"), c.running);
        EXPECT_EQ(animator->GetBool("Walking"), c.walking);
        EXPECT_EQ(fpc->m_IsRunning, c.running);
        EXPECT_FLOAT_EQ(animator->speed, c.animSpeed);
        EXPECT_FLOAT_EQ(fpc->speedMultiplier, c.multiplier);
        EXPECT_NEAR(speed, c.speed, 1e-5f);
        EXPECT_EQ(fpc->m_IsResting, c.resting);
    }
    // The length of (3, 4) is 5, so the normalized input is (0.6, 0.8).
    fpc->RunAxis = {3, 4};
    fpc->GetInput();
    EXPECT_NEAR(fpc->m_Input.x, 0.6f, 1e-5f) << "input longer than 1 is normalized";
    EXPECT_NEAR(fpc->m_Input.y, 0.8f, 1e-5f);
}

// Runs first and hides second, so there is a run flag to preserve. An axis of 0.3 would normally
// select a walk.
TEST_F(Movement, hiding_leaves_the_animator_and_the_run_flag_as_they_were) {
    auto* p = body->AddComponent<Player>();
    Step();
    fpc->RunAxis = {0, 1};
    fpc->GetInput();
    ASSERT_TRUE(fpc->m_IsRunning);
    p->isHiding = true;
    animator->speed = 0.5f;  // the crouch's speed
    fpc->RunAxis = {0, 0.3f};
    // The run flag is still set, so the multiplier stays at 1.2 and the result is 4.8, not the
    // walking 2.8.
    EXPECT_NEAR(fpc->GetInput(), 4 * 1.2f, 1e-5f) << "the speed step still runs";
    EXPECT_TRUE(fpc->m_IsRunning);
    EXPECT_TRUE(animator->GetBool("Running"));
    EXPECT_FALSE(animator->GetBool("Walking"));
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);
}

// The rows are ordered on purpose: the resetting frame at the top of the loop still runs under the
// flags of the row before. The only row followed by another that turns the body leaves the enemy's
// flag true, so the reset can bring the yaw back to 0.
TEST_F(Movement, a_caught_player_neither_walks_nor_looks) {
    struct Case {
        bool enemyAlive, scorpionAlive;
        bool animates, looks;
    };
    // Looking is gated by the enemy alone; moving animations by both hunters.
    const Case cases[] = {{true, true, true, true}, {false, true, false, false}, {true, false, false, true}};
    Step();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "enemy " << c.enemyAlive << " scorpion " << c.scorpionAlive);
        fpc->mouseLook.ResetTargetRotations();
        Step();
        enemy->playerAlive = c.enemyAlive;
        scorpion->playerAlive = c.scorpionAlive;
        fpc->RunAxis = {0, 1};
        fpc->mouseLook.lookAxis = {5, 0};  // 10 degrees a frame at the default sensitivity
        // Six frames at 10 degrees come to about 60, well over the bound of 20 and still short of
        // the wrap at 180.
        Run(0.1f);
        EXPECT_EQ(animator->GetBool("Running"), c.animates);
        EXPECT_EQ(fpc->m_IsRunning, c.animates);
        if (c.looks)
            EXPECT_GT(std::fabs(Yaw(body->transform())), 20);
        else
            EXPECT_NEAR(Yaw(body->transform()), 0, 1e-3f);
        // Cleared so that the next row's resetting frame does not turn the body again.
        fpc->mouseLook.lookAxis = {};
    }
}

// Follows one whole cycle with the joystick held: drain, exhaustion, recovery and running again.
// The frame on which m_IsExausted first reads true is the origin for the times measured
// afterwards.
TEST_F(Movement, a_run_empties_the_bar_in_seven_seconds_then_twelve_seconds_of_exhaustion) {
    Step();
    fpc->RunAxis = {0, 1};  // held all through
    // The 9 s limit leaves room beyond the expected 7, so a late drain reports its real time and
    // not -1.
    const float drained = RunUntil([&] { return fpc->m_IsExausted; }, 9);
    EXPECT_NEAR(drained, 7.0f, 2.5f * kFrame);
    EXPECT_EQ(fpc->m_StaminaLeft, 0);
    EXPECT_EQ(bar->fillAmount(), 0);
    EXPECT_TRUE(animator->GetBool("Exausted"));
    EXPECT_FALSE(animator->GetBool("Running"));
    EXPECT_FALSE(icon->activeSelf());
    EXPECT_TRUE(warning->activeSelf());

    Step();  // the move already under way when the bar emptied is the last
    const Vec3 stop = body->transform().position();
    int starts = 0, ends = 0;
    // Exhaustion has already begun when the loop starts. Starting from true means that only a
    // second sequence would raise the start count.
    bool was = true;
    float exhaustedFor = -1, moved = 0, firstRefill = -1, staminaAtEnd = -1;
    // Thirteen seconds reach past the expected end at 12, so the loop also sees the running that
    // follows.
    for (int i = 1; i <= static_cast<int>(13.0f / kFrame); ++i) {
        Step();
        const bool now = fpc->m_IsExausted;
        starts += now && !was;
        if (!now && was) {
            ++ends;
            // One frame was already stepped between the start of exhaustion and this loop, so
            // iteration i is frame i + 1 of the sequence.
            exhaustedFor = static_cast<float>(i + 1) * kFrame;  // counted from the frame it began
            // Taken at once, because the held joystick starts draining the bar again. Of the 12 s,
            // 2.5 go to the rest delay; the other 9.5 hold 38 quarter-second cycles, and 38 *
            // 0.025 = 0.95.
            staminaAtEnd = fpc->m_StaminaLeft;
        }
        was = now;
        // Only exhausted frames count, since the body moves off again once the sequence is over.
        if (now) moved = std::max(moved, Flat(body->transform().position() - stop).Length());
        if (firstRefill < 0 && fpc->m_StaminaLeft > 0) firstRefill = static_cast<float>(i + 1) * kFrame;
    }
    EXPECT_EQ(starts, 0) << "exactly one exhaustion sequence";
    EXPECT_EQ(ends, 1);
    EXPECT_NEAR(exhaustedFor, 12.0f, 3 * kFrame);
    EXPECT_LT(moved, 0.01f) << "standing still while the joystick is held";
    EXPECT_NEAR(firstRefill, 2.5f + 0.25f, 3 * kFrame) << "at rest, the refill starts after the rest delay";
    EXPECT_TRUE(icon->activeSelf());
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_TRUE(fpc->m_IsRunning) << "the held joystick runs again";
    // 9.5 s of refill at 0.025 a quarter second, plus the sequence's own 0.025.
    EXPECT_NEAR(staminaAtEnd, 0.95f + 0.025f, 0.04f);

    const Vec3 before = body->transform().position();
    Run(1);
    // Full running speed, 4.8 units in the second, shows that neither the animator flag nor the
    // refilled bar alone is taken as proof of recovery.
    EXPECT_NEAR(Flat(body->transform().position() - before).Length(), 4 * 1.2f, 0.3f);
}

// Measures when the stamina changes, frame by frame, for directions that count as rest and for
// walking ones that do not.
TEST_F(Movement, resting_refills_in_quarter_second_cycles_after_the_rest_delay) {
    Step();
    struct Case {
        Vec2 axis;
        bool rests;
    };
    const Case cases[] = {{{0, 0}, true}, {{0, -1}, true}, {{-1, 0}, true}, {{0, 0.5f}, false}, {{0.3f, 0}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis.x << "," << c.axis.y);
        fpc->RunAxis = c.axis;
        // One frame with the new axis lets the controller update its rest flag before the timers
        // are cleared; otherwise the first measured frame could still follow the previous row's
        // axis.
        Step();
        // Half full leaves room for the whole measurement: at most about six cycles fit after the
        // delay in 4 s, which brings the bar to about 0.65, so the cap at 1 cannot hide a cycle.
        fpc->m_StaminaLeft = 0.5f;
        fpc->_restingElapsed = 0;
        fpc->_staminaIncrese = false;
        fpc->_recoveryPerCycleElapsed = 0;
        std::vector<float> times;
        float last = fpc->m_StaminaLeft;
        for (int i = 1; i <= static_cast<int>(4.0f / kFrame); ++i) {
            Step();
            // Exact comparison is intended: the value must not change at all between cycles, and
            // each change must be one full cycle. A drop would fail the check below too.
            if (fpc->m_StaminaLeft != last) {
                EXPECT_NEAR(fpc->m_StaminaLeft - last, 0.025f, 1e-5f) << "one cycle's worth";
                times.push_back(static_cast<float>(i) * kFrame);
                last = fpc->m_StaminaLeft;
            }
        }
        EXPECT_EQ(bar->fillAmount(), fpc->m_StaminaLeft);
        if (!c.rests) {
            // No change in either direction: a walk neither refills the bar nor drains it.
            EXPECT_TRUE(times.empty());
            continue;
        }
        ASSERT_GE(times.size(), 4u);
        // The delay of 2.5 s plus the first cycle of 0.25 s. Later changes are about 15 frames
        // apart.
        EXPECT_NEAR(times[0], 2.75f, 2.5f * kFrame);
        for (size_t k = 1; k < times.size(); ++k) EXPECT_NEAR(times[k] - times[k - 1], 0.25f, 1.5f * kFrame);
    }
}

// Covers both halves of the switch: running without a drain at a reduced multiplier, and a refill
// that works as it does with stamina on.
TEST_F(Movement, with_stamina_off_the_run_never_tires_and_the_bar_still_refills) {
    Step();
    ASSERT_TRUE(stamina->UseStamina());
    stamina->OnClick_StaminaToggle();
    EXPECT_FALSE(stamina->UseStamina());
    EXPECT_EQ(Prefs::GetInt("Stamina", -1), 0);
    EXPECT_FLOAT_EQ(switchOn->color().a, 0.5f);
    EXPECT_FLOAT_EQ(switchOff->color().a, 0.5f);
    EXPECT_FLOAT_EQ(switchOff->color().b, 0.6f) << "the colour is kept";

    fpc->RunAxis = {0, 1};
    // Half a second of running first, so that the measured second holds only steady motion.
    Run(0.5f);
    const Vec3 start = body->transform().position();
    Run(1);
    // 3.6 units against 4.8 for a fresh run; the tolerance of 0.25 keeps the two apart.
    EXPECT_NEAR(Flat(body->transform().position() - start).Length(), 4 * 0.9f, 0.25f) << "slower than a fresh run";
    // With the earlier running this makes 10.5 s, well past the 7 s that would empty the bar.
    Run(9);
    EXPECT_FALSE(fpc->m_IsExausted);
    EXPECT_EQ(fpc->m_StaminaLeft, 1);
    EXPECT_FLOAT_EQ(fpc->speedMultiplier, 0.9f);

    fpc->m_StaminaLeft = 0.5f;
    fpc->RunAxis = {};
    // Exactly the rest delay, so the first cycle, due at 2.75 s, has not finished yet.
    Run(2.5f);
    EXPECT_EQ(fpc->m_StaminaLeft, 0.5f);
    // Going from 0.5 to 1 takes 20 cycles of 0.025, or 5 s, so 6 s is enough to reach the cap and
    // run into it.
    Run(6);
    EXPECT_EQ(fpc->m_StaminaLeft, 1) << "refilled to full, not beyond";
    EXPECT_EQ(bar->fillAmount(), 1);

    stamina->OnClick_StaminaToggle();
    EXPECT_EQ(Prefs::GetInt("Stamina", -1), 1);
    EXPECT_FLOAT_EQ(switchOn->color().a, 1);
}

// Only a stored integer 1 means on. Another integer, such as 2, means off, while an absent value
// or one stored as a string falls back to on.
TEST_F(Movement, the_stamina_switch_starts_from_the_stored_choice) {
    struct Case {
        const char* stored;  // "int:N", "str:X" or empty for none
        bool on;
    };
    const Case cases[] = {{"", true}, {"int:0", false}, {"int:1", true}, {"int:2", false}, {"str:0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The previous row's switch wrote its own 1 or 0 back, which would otherwise be read as
        // this row's stored value.
        Prefs::DeleteAll();
        if (*c.stored) {
            ASSERT_TRUE(Prefs::SetFromArgument(std::string("Stamina=") + c.stored));
        }
        // A new switch is needed for each row, because the stored choice is taken up when the
        // component first runs, here in the Step below.
        auto* s = CreateGameObject("Switch")->AddComponent<StaminaController>();
        GameObject* on = CreateGameObject("On");
        GameObject* off = CreateGameObject("Off");
        s->onLabel = on;
        s->offLabel = off;
        Step();
        EXPECT_EQ(s->UseStamina(), c.on);
        EXPECT_EQ(Prefs::GetInt("Stamina", -1), c.on ? 1 : 0) << "written back as 1 or 0";
        EXPECT_EQ(on->activeSelf(), c.on) << "the switch says which it is";
        EXPECT_EQ(off->activeSelf(), !c.on);
        s->OnClick_StaminaToggle();
        EXPECT_EQ(on->activeSelf(), !c.on) << "and says it again once tapped";
        EXPECT_EQ(off->activeSelf(), c.on);
        // The row's objects are destroyed so that old switches do not pile up next to the
        // fixture's own.
        Destroy(&s->gameObject());
        Destroy(on);
        Destroy(off);
    }
}

// The object is deactivated before any frame has run, so the switch has had no chance to read the
// store, yet the controller must already obey it. Nine seconds of running would empty the bar if
// it did not.
TEST_F(Movement, the_stored_choice_applies_before_the_hidden_switch_first_runs) {
    Prefs::SetInt("Stamina", 0);
    stamina->gameObject().SetActive(false);  // the pause menu is closed during play
    fpc->RunAxis = {0, 1};
    Run(9);
    EXPECT_FALSE(fpc->m_IsExausted);
    EXPECT_EQ(fpc->m_StaminaLeft, 1);
    EXPECT_FLOAT_EQ(fpc->speedMultiplier, 0.9f);
    // Activating the object and stepping once gives the switch its delayed first run.
    stamina->gameObject().SetActive(true);
    Step();
    EXPECT_FALSE(stamina->UseStamina()) << "and the switch agrees once the menu opens";
}

TEST_F(Movement, without_a_switch_the_stored_choice_still_decides) {
    Prefs::SetInt("Stamina", 0);
    // With the reference cleared, the stored value is the only place left from which the choice
    // can come.
    fpc->m_StaminaController = {};
    fpc->RunAxis = {0, 1};
    Run(9);
    EXPECT_FALSE(fpc->m_IsExausted);
    EXPECT_EQ(fpc->m_StaminaLeft, 1);
    EXPECT_FLOAT_EQ(fpc->speedMultiplier, 0.9f);
}

// Pitch of a transform in degrees, -180..180 (positive looks down).
float Pitch(const Transform& t) {
    float x = t.localEulerAngles().x;
    return x > 180 ? x - 360 : x;
}

// Both sources move in the same frame and by different amounts, so mixing them would show: the
// yaws would add up to 4.5 degrees, where 1.5 is expected for the mouse and 3 for the look vector.
TEST_F(Movement, the_view_turns_from_the_mouse_with_the_keyboard_and_from_the_look_vector_without) {
    fpc->mouseLook.XSensitivity = 0.3f;
    fpc->mouseLook.YSensitivity = 0.3f;
    Step();
    struct Case {
        bool keyboard;
        float yaw, pitch;  // degrees this frame
    };
    // The same frame carries a mouse move of (50, 20) pixels (axes 5, 2) and a look vector (10, -5).
    const Case cases[] = {{true, 5 * 0.3f, -2 * 0.3f}, {false, 10 * 0.3f, 5 * 0.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "useKeyboard " << c.keyboard);
        fpc->useKeyboard = c.keyboard;
        // A neutral frame comes first, so that the difference measured below belongs to a single
        // frame.
        fpc->mouseLook.lookAxis = {};
        fpc->mouseLook.ResetTargetRotations();
        Step();
        const float yaw0 = Yaw(body->transform()), pitch0 = Pitch(head->transform());
        Input::SimulateMouseMove({50, 20});
        fpc->mouseLook.lookAxis = {10, -5};
        Step();
        EXPECT_NEAR(Yaw(body->transform()) - yaw0, c.yaw, 1e-3f) << "the body yaws";
        EXPECT_NEAR(Pitch(head->transform()) - pitch0, c.pitch, 1e-3f) << "the camera pitches";
        EXPECT_NEAR(Pitch(body->transform()), 0, 1e-3f) << "the body stays upright";
    }
}

// The ledge's top is at y = 1, one unit above the floor, so the body is placed at 1 + 0.95.
TEST_F(Movement, walking_off_a_ledge_starts_the_fall_from_rest) {
    GameObject* ledge = CreateGameObject("Ledge");
    ledge->transform().SetPosition({0, 0.5f, 0});
    ledge->AddComponent<BoxCollider>()->size = {2, 1, 2};
    body->transform().SetPosition({0, 1.95f, 0});
    Run(0.5f);
    ASSERT_TRUE(capsule->isGrounded());
    ASSERT_FLOAT_EQ(fpc->m_MoveDir.y, -fpc->m_StickToGroundForce);
    // Half input walks at 4 * 0.7 * 0.5 = 1.4 units per second. The edge is 1 unit away, so 3 s is
    // ample.
    fpc->RunAxis = {0, 0.5f};
    // Stops on the first airborne frame, which is the moment the vertical speed has to be checked.
    // A result of -1 would mean the body never left the ledge.
    ASSERT_GT(RunUntil([&] { return !capsule->isGrounded(); }, 3), 0);
    // Without this the stick-to-ground speed would carry into the fall.
    EXPECT_EQ(fpc->m_MoveDir.y, 0);
    EXPECT_FALSE(fpc->m_Jumping);
    ASSERT_GT(RunUntil([&] { return capsule->isGrounded(); }, 3), 0);
    EXPECT_NEAR(body->transform().position().y, 0.95f, 0.1f) << "down on the floor below";
}

// Measures distance covered by the body over one second, so unlike the GetInput table this
// includes the capsule, the input's length and the body's yaw.
TEST_F(Movement, the_capsule_moves_at_the_controllers_speed_along_the_body) {
    struct Case {
        Vec2 axis;
        float yaw;
        Vec3 direction;
        float speed;
    };
    const Case cases[] = {
        {{0, 1}, 0, {0, 0, 1}, 4 * 1.2f},
        {{0, 0.5f}, 0, {0, 0, 1}, 4 * 0.7f * 0.5f},  // the input's length scales the move
        {{0, -1}, 0, {0, 0, -1}, 2 * 0.7f},
        {{1, 0}, 0, {1, 0, 0}, 3 * 1.2f},
        {{0, 1}, 90, {1, 0, 0}, 4 * 1.2f},
    };
    Run(0.5f);
    ASSERT_TRUE(capsule->isGrounded());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis.x << "," << c.axis.y << " yaw " << c.yaw);
        fpc->RunAxis = {};
        // The turn goes through the look controller's target; the 0.2 s without input lets the
        // body reach it and come to a stop.
        fpc->mouseLook.SetCharacterTargetRot(Quat::Euler(0, c.yaw, 0));
        Run(0.2f);
        // The multiplier and the bar are set again so that no row depends on how fast or how long
        // the previous one ran.
        fpc->speedMultiplier = 0.7f;
        fpc->m_StaminaLeft = 1;
        fpc->RunAxis = c.axis;
        // A short run-up, so the measured second leaves out the start of the movement.
        Run(0.1f);
        const Vec3 start = body->transform().position();
        Run(1);
        const Vec3 d = Flat(body->transform().position() - start);
        EXPECT_NEAR(d.Length(), c.speed, 0.15f);
        // A dot product above 0.99 allows a deviation of about 8 degrees.
        EXPECT_GT(Dot(d.Normalized(), c.direction), 0.99f);
        EXPECT_TRUE(capsule->isGrounded());
    }
}

// Goes through three phases on one body, each starting from the rest state the previous one is
// checked to have reached.
TEST_F(Movement, gravity_landing_jump_and_head_bob) {
    body->transform().SetPosition({0, 3, 0});
    float lowest = 10;
    // The condition has a side effect: it records the camera's lowest height on each frame of the
    // fall until the capsule touches down.
    const float landed = RunUntil(
        [&] {
            lowest = std::min(lowest, head->transform().localPosition().y);
            return capsule->isGrounded();
        },
        3);
    ASSERT_GT(landed, 0);
    Run(0.1f);
    lowest = std::min(lowest, head->transform().localPosition().y);
    EXPECT_LT(lowest, 0.8f - 0.03f) << "the landing dips the camera";
    Run(0.5f);
    EXPECT_NEAR(head->transform().localPosition().y, 0.8f, 1e-4f) << "and it comes back";

    // Space is held for a single frame, so it asks for one jump only.
    Input::SimulateKey(Key::Space, true);
    Step();
    Input::SimulateKey(Key::Space, false);
    float highest = 0;
    // The condition is false on purpose, so all 1.5 s are sampled and the returned -1 is ignored.
    // That time covers both the rise and the landing.
    RunUntil(
        [&] {
            highest = std::max(highest, body->transform().position().y);
            return false;
        },
        1.5f);
    EXPECT_GT(highest, 2.0f) << "a jump at 10 units per second";
    EXPECT_TRUE(capsule->isGrounded());
    EXPECT_FALSE(fpc->m_Jumping);

    fpc->RunAxis = {0, 1};
    // The bounds start inverted, so the first sample replaces both.
    float lo = 10, hi = -10;
    RunUntil(
        [&] {
            lo = std::min(lo, head->transform().localPosition().y);
            hi = std::max(hi, head->transform().localPosition().y);
            return false;
        },
        2);
    EXPECT_GT(hi - lo, 0.1f) << "the head bobs while running";
    fpc->RunAxis = {};
    Run(0.5f);
    EXPECT_NEAR(head->transform().localPosition().y, 0.8f, 1e-4f) << "standing still rests the camera";
}

TEST_F(Movement, walking_into_a_loose_crate_pushes_it) {
    GameObject* crate = CreateGameObject("Crate");
    crate->transform().SetPosition({0, 0.5f, 2});
    crate->AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* rb = crate->AddComponent<Rigidbody>();
    // A light crate makes the small impulse show up as a measurable shift.
    rb->SetMass(0.2f);
    // The crate settles on the floor first, so z0 does not include movement from that.
    Run(0.5f);
    const float z0 = crate->transform().position().z;
    fpc->RunAxis = {0, 1};
    Run(1.5f);
    // A tenth of the approach speed as an impulse: a nudge that friction soon stops.
    EXPECT_GT(crate->transform().position().z - z0, 0.05f);
}

// This controller has no walking state: an axis of 0.4 still sets Running and returns the full
// speed of 4, and only the animation slows to 0.6. Hiding clears Running here, where the stamina
// controller leaves it as it was, but the returned speed stays the same.
TEST_F(Movement, the_controller_without_stamina_uses_plain_speeds_and_one_bool) {
    // The stamina controller steps aside for its twin on the same body.
    fpc->SetEnabled(false);
    auto* twin = body->AddComponent<FirstPersonController01>();
    twin->useKeyboard = false;
    twin->enemy = enemy;
    twin->scorpion = scorpion;
    twin->mouseLook.lockCursor = false;
    auto* p = body->AddComponent<Player>();
    Step();
    struct Case {
        Vec2 axis;
        bool hiding, caught;
        bool running;
        float animSpeed, speed;
    };
    const Case cases[] = {
        {{0, 1}, false, false, true, 1, 4},
        {{0, 0.4f}, false, false, true, 0.6f, 4},
        {{0.7f, 0}, false, false, true, 1, 3},
        {{0, -1}, false, false, false, 0.123f, 2},
        {{0, 1}, true, false, false, 0.123f, 4},
        {{0, 1}, false, true, false, 0.123f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "axis " << c.axis.x << "," << c.axis.y << " hiding " << c.hiding
                                          << " caught " << c.caught);
        p->isHiding = c.hiding;
        enemy->playerAlive = !c.caught;
        animator->speed = 0.123f;
        // Again the opposite of the expected value, so hiding and being caught must actively clear
        // the flag.
        animator->SetBool("Running", !c.running);
        twin->RunAxis = c.axis;
        EXPECT_NEAR(twin->GetInput(), c.speed, 1e-5f);
        EXPECT_EQ(animator->GetBool("Running"), c.running);
        EXPECT_FLOAT_EQ(animator->speed, c.animSpeed);
    }
    // The last row left the player caught, which has to be undone before the body is made to run.
    p->isHiding = false;
    enemy->playerAlive = true;
    twin->RunAxis = {0, 1};
    Run(0.3f);
    const Vec3 start = body->transform().position();
    Run(12);  // no bar to empty
    // Twelve seconds at 4 units per second is 48 units, which keeps the body on a floor reaching
    // 100 units each way.
    EXPECT_NEAR(Flat(body->transform().position() - start).Length(), 4 * 12.0f, 0.5f);
}

// Moves its object a fixed distance each physics step.
class StepMover final : public Component {
    ENGINE_COMPONENT(StepMover)
public:
    Vec3 step{};
    void FixedUpdate() override { transform().SetPosition(transform().position() + step); }
};

TEST_F(Movement, the_animation_driver_writes_the_squared_distance_per_physics_step) {
    GameObject* walker = CreateGameObject("Walker");
    auto* a = walker->AddComponent<Animator>();
    a->controllerData.parameters = {{"Speed", AnimParamType::Float, 0}};
    a->controllerData.states = {MakeState("Idle")};
    a->controllerData.Prepare();
    auto* driver = walker->AddComponent<MovementAnimationController>();
    // Must equal the name of the animator's float parameter, since that is where the driver
    // writes.
    driver->MovementAnimationParameter = "Speed";
    auto* mover = walker->AddComponent<StepMover>();
    Run(0.2f);
    EXPECT_EQ(driver->velocity, 0);
    mover->step = {0.3f, 0, 0.4f};  // 0.5 a step
    Run(0.1f);
    // 60 frames a second over 50 steps: frames without a step keep the last step's distance.
    for (int i = 0; i < 12; ++i) {
        // Twelve frames last 0.2 s and hold about 10 physics steps, so some of them have none. The
        // value must stay at 0.3 * 0.3 + 0.4 * 0.4 = 0.25 there too and not drop to 0.
        Step();
        EXPECT_NEAR(driver->velocity, 0.25f, 1e-4f);
        EXPECT_NEAR(a->GetFloat("Speed"), 0.25f, 1e-4f);
    }
    mover->step = {};
    Run(0.1f);
    EXPECT_NEAR(a->GetFloat("Speed"), 0, 1e-6f);
}

}  // namespace
