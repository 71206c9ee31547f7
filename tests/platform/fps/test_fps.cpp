// First-person parts: mouse look's sensitivities, clamp and reset; the head bob by distance;
// the landing dip.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/fps/CurveControlledBob.h"
#include "platform/fps/LerpControlledBob.h"
#include "platform/fps/MouseLook.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

using namespace engine;

namespace {

// Feeds look input and frame times to the first-person helpers and reads the result from a body
// object and the camera object under it. Pitch() and Yaw() turn Euler angles into signed degrees
// for the checks. Input and the time scale are static, so the fixture resets input around each
// test and a test that pauses time restores it.
float Pitch(const Transform& t) {
    float x = t.localEulerAngles().x;
    // Maps 0 to 360 onto -180 to 180, so 350 reads as -10, which is looking up.
    return x > 180 ? x - 360 : x;
}
float Yaw(const Transform& t) {
    float y = t.localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

// An empty component, needed because a sequence has to be started on a host.
struct BobHost final : Component {
    ENGINE_COMPONENT(BobHost)
};

class FpsTest : public ::testing::Test {
protected:
    Engine engine{EngineConfig{.headless = true}};
    InputSystem* input = engine.AddSystem(std::make_unique<InputSystem>(false));
    GameObject* body = nullptr;
    GameObject* cam = nullptr;
    void SetUp() override {
        engine.scenes().NewScene("fps");
        body = CreateGameObject("Player");
        cam = CreateGameObject("Head", &body->transform());
        // The head height of 1.6 is the rest position that the bob test measures from.
        cam->transform().SetLocalPosition({0, 1.6f, 0});
        Input::Reset();
    }
    void TearDown() override { Input::Reset(); }
};

TEST_F(FpsTest, LookTurnsBodyYawAndCameraPitchBySensitivity) {
    MouseLook look;
    look.XSensitivity = 3;
    look.YSensitivity = 0.5f;
    look.lockCursor = false;
    look.Init(body->transform(), cam->transform());
    // 10 times 3 gives 30 degrees of yaw, 20 times 0.5 gives 10 of pitch; the unequal factors
    // would expose swapped axes.
    look.LookRotation(body->transform(), cam->transform(), {10, 20});
    EXPECT_NEAR(Yaw(body->transform()), 30, 1e-3f);
    EXPECT_NEAR(Pitch(cam->transform()), -10, 1e-3f) << "looking up pitches the camera back";
    EXPECT_NEAR(Yaw(cam->transform()), 0, 1e-3f) << "the camera only pitches";
    EXPECT_NEAR(Pitch(body->transform()), 0, 1e-3f) << "the body only yaws";
}

TEST_F(FpsTest, PitchIsClampedAndTargetsReset) {
    struct Case {
        float lookY;
        float pitch;
    };
    // Ten frames of look (2 per unit by default): far up, far down, and within the limits.
    for (const Case c : {Case{100, -60}, Case{-100, 45}, Case{10, -20}}) {
        MouseLook look;
        look.MinimumX = -60;
        look.MaximumX = 45;
        look.lockCursor = false;
        look.Init(body->transform(), cam->transform());
        // Each call adds a tenth of the look times 2: 100 asks for 200 degrees up and stops at
        // -60, -100 stops at 45, and 10 ends at -20 unclamped. Up is negative, so MinimumX is the
        // upward limit.
        for (int i = 0; i < 10; ++i) look.LookRotation(body->transform(), cam->transform(), {0, c.lookY / 10});
        EXPECT_NEAR(Pitch(cam->transform()), c.pitch, 1e-2f) << "look " << c.lookY;
        look.ResetTargetRotations();
        // A zero look adds nothing, so the level pitch comes from the reset alone.
        look.LookRotation(body->transform(), cam->transform(), {0, 0});
        EXPECT_NEAR(Pitch(cam->transform()), 0, 1e-3f);
    }
    MouseLook free;
    free.clampVerticalRotation = false;
    free.lockCursor = false;
    free.Init(body->transform(), cam->transform());
    free.LookRotation(body->transform(), cam->transform(), {0, 50});  // 100 degrees: past straight up
    // Uses the forward vector because an Euler pitch is ambiguous beyond 90 degrees; at 100 its z
    // is about -0.17.
    EXPECT_LT(Dot(cam->transform().forward(), Vec3::Forward()), 0) << "unclamped pitch goes over the top";
}

TEST_F(FpsTest, MouseAxesDriveTheLookAndPauseHoldsIt) {
    MouseLook look;
    look.lockCursor = false;
    look.Init(body->transform(), cam->transform());
    Input::SimulateMouseMove({50, 0});  // 5 on "Mouse X"
    // The simulated move reaches the axis when the step polls input; 5 times the default
    // sensitivity of 2 is 10 degrees.
    engine.Step(1.0f / 60);
    look.LookRotation(body->transform(), cam->transform());
    EXPECT_NEAR(Yaw(body->transform()), 10, 1e-3f);
    Time::SetTimeScale(0);
    // Without the hold this would add 40 degrees of yaw.
    look.LookRotation(body->transform(), cam->transform(), {20, 20});
    Time::SetTimeScale(1);
    EXPECT_NEAR(Yaw(body->transform()), 10, 1e-3f) << "the pause menu's pointer does not turn the view";
}

TEST_F(FpsTest, CursorLockFollowsEscapeAndClick) {
    MouseLook look;
    look.Init(body->transform(), cam->transform());
    look.UpdateCursorLock();
    EXPECT_TRUE(Input::cursorLocked());
    Input::SimulateKey(Key::Escape, true);
    Input::SimulateKey(Key::Escape, false);
    engine.Step(1.0f / 60);
    look.UpdateCursorLock();
    EXPECT_FALSE(Input::cursorLocked());
    Input::SimulateMouseButton(0, true);
    Input::SimulateMouseButton(0, false);
    engine.Step(1.0f / 60);
    look.UpdateCursorLock();
    EXPECT_TRUE(Input::cursorLocked());
    look.SetCursorLock(false);
    EXPECT_FALSE(Input::cursorLocked());
}

TEST_F(FpsTest, HeadBobAdvancesByDistanceNotTime) {
    // Over a fixed distance the bob lands on the same phase at any speed.
    auto after = [&](float speed, float distance) {
        CurveControlledBob bob;
        bob.Setup(cam->transform(), 2.0f);
        const float dt = Time::deltaTime();
        Vec3 p{};
        // At 0.02 s a step, speed 1 takes 50 calls and speed 4 takes 13, ending at 1.04, hence the
        // loose tolerance below. The 1e-4 keeps rounding in d from adding a call.
        for (float d = 0; d < distance - 1e-4f; d += speed * dt) p = bob.DoHeadBob(speed);
        return p;
    };
    engine.Step(1.0f / 50);
    // Must be an assertion that stops the test: with a zero frame time d would not grow and the
    // loop in after() would not end.
    ASSERT_GT(Time::deltaTime(), 0);
    const Vec3 slow = after(1, 1.0f), fast = after(4, 1.0f);
    EXPECT_NEAR(slow.y, fast.y, 0.02f);
    EXPECT_NEAR(slow.x, fast.x, 0.02f);

    CurveControlledBob bob;
    bob.Setup(cam->transform(), 2.0f);
    EXPECT_EQ(bob.DoHeadBob(0), (Vec3{0, 1.6f, 0})) << "standing still rests at the start position";
    // Both start outside the possible range, so the first sample replaces them. The 400 calls
    // cover 24 units of distance, enough for many full cycles.
    float lo = 10, hi = -10;
    for (int i = 0; i < 400; ++i) {
        const Vec3 p = bob.DoHeadBob(3);
        lo = std::min(lo, p.y);
        hi = std::max(hi, p.y);
        EXPECT_EQ(p.z, 0);
    }
    EXPECT_NEAR(hi - 1.6f, bob.VerticalBobRange, 0.02f);
    EXPECT_NEAR(1.6f - lo, bob.VerticalBobRange, 0.02f);
}

TEST_F(FpsTest, LandingDipGoesDownAndBackOverTwoHalves) {
    auto* host = body->AddComponent<BobHost>();
    LerpControlledBob dip;
    dip.BobDuration = 0.2f;
    dip.BobAmount = 0.1f;
    engine.Step(0.02f);  // landing is seen inside a frame, with that frame's time
    host->StartCoroutine(dip.DoBobCycle());
    float peak = 0;
    int frames = 0;
    // The cap ends the test if the offset does not return to zero.
    while (frames < 60) {
        engine.Step(0.02f);
        ++frames;
        peak = std::max(peak, dip.Offset());
        // The offset may still be zero in the first frames, so the end is not looked for until the
        // third.
        if (dip.Offset() == 0 && frames > 2) break;
    }
    // At a steady rate one 0.02 s frame moves the dip by 0.01, so a sampled peak can miss the true
    // one by that much.
    EXPECT_NEAR(peak, 0.1f, 0.011f);
    EXPECT_NEAR(frames * 0.02f, 0.4f, 0.05f) << "down for one duration, back up for another";
    EXPECT_EQ(dip.Offset(), 0);
}

}  // namespace
