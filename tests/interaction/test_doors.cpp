// Doors and drawers: the eased swing, the collider and carving around it, the delayed sounds, the slide.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "interaction/doorControl.h"
#include "interaction/drawerControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

using namespace engine;
using namespace captive;

namespace {

// The tests work out their expected positions from this step: a rate of 6 covers 6/60 = 0.1 of the
// remaining way per frame, a rate of 12 covers 0.2. It goes both into the engine's configuration
// and into each Step, and changing it would invalidate those numbers.
constexpr float kFrame = 1.0f / 60.0f;

// 2205 samples at 22050 per second last a tenth of a second, about six frames, so a test must look
// for a playing clip soon after its start.
AudioClipPtr Clip(const char* name) { return std::make_shared<AudioClip>(name, std::vector<float>(2205, 0.1f), 22050); }

// Yaw of the door's local rotation in degrees.
float Yaw(const Transform& t) {
    // Folds the upper half of the circle to negative angles, so 350 becomes -10 while 180 stays
    // 180. A door slightly past shut then reads as a small negative yaw instead of nearly a full
    // turn.
    float y = t.localEulerAngles().y;
    return y > 180 ? y - 360 : y;
}

class DoorWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // The time scale is static and outlives an engine, so a value left by an earlier test
        // would otherwise change the swings and delays here.
        Time::SetTimeScale(1);
        engine_ = std::make_unique<Engine>(EngineConfig{.headless = true, .headlessFrameTime = kFrame});
        engine_->AddSystem(std::make_unique<PhysicsSystem>());
        engine_->scenes().NewScene("doors");
    }
    void TearDown() override { engine_.reset(); }
    void Frames(int n) {
        for (int k = 0; k < n; ++k) engine_->Step(kFrame);
    }

    // A door hinged at the origin: shut, its panel spans x 0..1 across the z = 0 plane; open, it turns 90 degrees.
    doorControl* MakeDoor(bool mainDoor = false) {
        GameObject* go = CreateGameObject("Door");
        go->tag = "Door";
        auto* box = go->AddComponent<BoxCollider>();
        box->center = {0.5f, 1, 0};
        box->size = {1, 2, 0.1f};
        auto* src = go->AddComponent<AudioSource>();
        src->playOnAwake = false;
        obstacle = go->AddComponent<NavMeshObstacle>();
        obstacle->center = {0.5f, 1, 0};
        obstacle->size = {1, 2, 0.1f};
        auto* door = go->AddComponent<doorControl>();
        // The main-door flag is set before any frame runs. The obstacle is deliberately not
        // assigned to the door: the tests expect an ordinary door to have found it by itself and a
        // main door to have left it alone.
        door->isMainDoor = mainDoor;
        door->openAngle = {0, 90, 0};
        door->closeAngle = {0, 0, 0};
        door->openClip = Clip("open");
        door->closeClip = Clip("close");
        Frames(2);
        return door;
    }
    // The player's interaction ray towards the shut panel.
    bool RayHitsDoor() {
        RaycastHit hit;
        // The ray starts two units in front of the panel and runs along z at x = 0.5. A door open
        // at 90 degrees lies along z near x = 0, so the ray misses it even with its collider on. A
        // false result alone therefore does not prove that the collider is off.
        return Physics::Raycast({0.5f, 1, -2}, {0, 0, 1}, hit, 5) && hit.collider && hit.collider->CompareTag("Door");
    }

    std::unique_ptr<Engine> engine_;
    NavMeshObstacle* obstacle = nullptr;
};

TEST_F(DoorWorld, a_door_covers_a_fixed_share_of_the_remaining_angle_each_frame_off_the_ray_tests_and_carves_once_open) {
    doorControl* door = MakeDoor();
    auto* box = door->GetComponent<BoxCollider>();
    ASSERT_TRUE(RayHitsDoor());
    EXPECT_EQ(door->obstacle.get(), obstacle);

    door->ChangeDoorState();
    EXPECT_TRUE(door->open);
    // The first step runs at once; each frame then interpolates 6 x 1/60 of the way from where the door is.
    const Quat openRot = Quat::Euler(0, 90, 0);
    Quat expected = Lerp(Quat::Identity(), openRot, 0.1f);
    // A quaternion and its negative describe the same rotation, so the absolute value of the dot
    // product is compared.
    EXPECT_GT(std::fabs(Dot(door->transform().localRotation(), expected)), 0.99999f);
    Frames(5);
    for (int k = 0; k < 5; ++k) expected = Lerp(expected, openRot, 0.1f);
    EXPECT_GT(std::fabs(Dot(door->transform().localRotation(), expected)), 0.99999f);
    // Six steps have run, one in the toggle and five in frames. They leave 0.9 to the sixth power,
    // about 0.53, of the way, so the door has turned roughly 42 of its 90 degrees.
    EXPECT_GT(Yaw(door->transform()), 30.0f);
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(RayHitsDoor());
    EXPECT_FALSE(obstacle->carving());

    // After 120 more frames the remaining share is a few millionths, which is inside the tolerance
    // of SameRotation, so the door counts as arrived.
    Frames(120);
    EXPECT_TRUE(box->enabled());
    EXPECT_TRUE(doorControl::SameRotation(door->transform().localRotation(), Quat::Euler(0, 90, 0)));
    EXPECT_TRUE(obstacle->carving());

    // Shutting: carving goes off only when the door has arrived shut, and the ray meets it again.
    door->ChangeDoorState();
    // Checked before any frame runs: the toggle itself takes the collider away.
    EXPECT_FALSE(box->enabled());
    Frames(120);
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(obstacle->carving());
    EXPECT_TRUE(RayHitsDoor());
}

TEST_F(DoorWorld, the_opening_sound_follows_the_toggle_by_a_hundredth_and_the_closing_sound_by_three_tenths) {
    doorControl* door = MakeDoor();
    auto* src = door->GetComponent<AudioSource>();
    door->ChangeDoorState();
    EXPECT_FALSE(src->isPlaying());
    // One frame lasts 0.0167 s, longer than the delay of a hundredth, so the sound must start on
    // the very next frame.
    Frames(1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip, door->openClip);

    Frames(120);
    // With the source stopped, a playing source further down can only come from the closing sound.
    src->Stop();
    door->ChangeDoorState();
    Frames(17);  // 0.283 s
    EXPECT_FALSE(src->isPlaying());
    // 19 frames make 0.317 s, just past the three tenths that 17 frames had not reached.
    Frames(2);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(src->clip, door->closeClip);
}

TEST_F(DoorWorld, a_door_toggled_again_in_mid_swing_turns_back_and_ends_shut_with_its_collider_back) {
    doorControl* door = MakeDoor();
    door->ChangeDoorState();
    Frames(10);
    const float reached = Yaw(door->transform());
    door->ChangeDoorState();
    // One frame is enough to show the turn: if the first swing were still pulling towards 90
    // degrees alone, the yaw would have grown instead.
    Frames(1);
    EXPECT_LT(Yaw(door->transform()), reached);
    Frames(180);
    EXPECT_FALSE(door->open);
    EXPECT_TRUE(door->GetComponent<BoxCollider>()->enabled());
    EXPECT_TRUE(doorControl::SameRotation(door->transform().localRotation(), Quat::Identity()));
    EXPECT_FALSE(obstacle->carving());
    EXPECT_TRUE(RayHitsDoor());
}

// The obstacle component is present on the object, yet the door must hold no reference to it and
// carving must stay off after 120 frames, when an ordinary door has switched it on. The collider
// comes back as usual.
TEST_F(DoorWorld, the_main_door_never_touches_a_navigation_obstacle) {
    doorControl* door = MakeDoor(/*mainDoor=*/true);
    EXPECT_FALSE(door->obstacle);
    door->ChangeDoorState();
    Frames(120);
    EXPECT_TRUE(door->GetComponent<BoxCollider>()->enabled());
    EXPECT_FALSE(obstacle->carving());
}

// The dot product of two rotations a yaw apart is the cosine of half that angle. A difference of
// 0.1 degrees loses about 0.0000004 and passes, 0.2 degrees loses about 0.0000015 and fails, so
// the limit lies near 0.16 degrees.
TEST(DoorRotation, equality_tolerates_a_millionth_of_the_quaternion_dot_and_either_sign) {
    const Quat q = Quat::Euler(0, 90, 0);
    EXPECT_TRUE(doorControl::SameRotation(q, Quat{-q.x, -q.y, -q.z, -q.w}));
    EXPECT_TRUE(doorControl::SameRotation(q, q * Quat::Euler(0, 0.1f, 0)));   // dot 0.9999996
    EXPECT_FALSE(doorControl::SameRotation(q, q * Quat::Euler(0, 0.2f, 0)));  // dot 0.9999985
}

class DrawerWorld : public DoorWorld {
protected:
    drawerControl* MakeDrawer() {
        GameObject* go = CreateGameObject("Drawer");
        go->tag = "Drawer";
        auto* src = go->AddComponent<AudioSource>();
        src->playOnAwake = false;
        src->clip = Clip("slide");
        auto* d = go->AddComponent<drawerControl>();
        d->closePos = {0, 0, 0};
        d->openPos = {0, 0, -0.5f};
        // The key is a plain child with no logic of its own, so any movement it shows comes from
        // the drawer.
        item = CreateGameObject("Key", &go->transform());
        item->transform().SetLocalPosition({0, 0.1f, 0});
        Frames(1);
        return d;
    }
    GameObject* item = nullptr;
};

TEST_F(DrawerWorld, a_drawer_slides_out_with_its_contents_and_turns_back_without_a_jump) {
    drawerControl* d = MakeDrawer();
    d->ChangeDoorState();
    EXPECT_TRUE(d->GetComponent<AudioSource>()->isPlaying());
    Frames(1);
    // 12 x 1/60 of the way in one frame.
    EXPECT_NEAR(d->transform().localPosition().z, -0.5f * 0.2f, 1e-4f);
    Frames(3);
    const float before = d->transform().localPosition().z;
    d->ChangeDoorState();
    Frames(1);
    const float after = d->transform().localPosition().z;
    EXPECT_GT(after, before);                                // heading back in
    // Four steps out reach about -0.295, and the first step back covers a fifth of that, to about
    // -0.236. A slide restarted from the open position would give -0.4.
    EXPECT_NEAR(after, before * (1 - 0.2f), 1e-4f);          // from where it was
    Frames(120);
    EXPECT_NEAR(d->transform().localPosition().z, 0, 1e-3f);

    d->ChangeDoorState();
    Frames(120);
    EXPECT_NEAR(item->transform().position().z, -0.5f, 1e-3f);
    EXPECT_NEAR(item->transform().position().y, 0.1f, 1e-5f);
}

}  // namespace
