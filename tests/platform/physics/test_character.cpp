// test_character.cpp -- the character capsule: sliding, slopes, steps, sphere capsules, hits
// on rigid bodies and the disabled state, on small fixture worlds built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace engine {
namespace {

// Drives a character capsule against boxes, ramps, stairs and a triangle mesh, and checks where it
// ends, which flags it returns and which hits it reports. The fixture starts a headless engine
// with a floor whose top is at y = 0. Tests usually add obstacles first and then the character,
// whose helper syncs the colliders into the physics world. Walk steps the engine and then moves
// the controller once a frame, while a recorder on the same object collects contacts through its
// callback. Expected positions are worked out from obstacle sizes, the capsule radius and the skin
// width.
constexpr float kDt = 1.0f / 60.0f;
// Metres per move, not a speed: at 60 moves a second it is a fall of 6 m/s. Tests that need a
// grounded character pass it in each move.
constexpr float kGravityStep = -0.1f;  // a steady fall per move, enough to stay on the ground

// The collider is held through a Ref, while the body is a raw pointer that is valid only as long
// as that body exists. The body stays null for static geometry such as walls.
struct HitRecord {
    Ref<Collider> collider;
    Rigidbody* body = nullptr;
    Vec3 normal, direction;
};

// Keeps every controller hit; optionally shoves rigid bodies the way the player does.
class HitRecorder final : public Component {
    ENGINE_COMPONENT(HitRecorder)
public:
    // Called while Move runs, so hits can be read right after a Move without another engine step.
    // One move may add several records, such as floor and wall.
    void OnControllerColliderHit(const ControllerColliderHit& hit) override {
        hits.push_back({Ref<Collider>(hit.collider), hit.rigidbody(), hit.normal, hit.moveDirection});
        // With the default impulse of 0 the recorder just listens, so contacts do not disturb the
        // bodies a test measures.
        if (pushImpulse > 0 && hit.rigidbody())
            hit.rigidbody()->AddForceAtPosition(hit.moveDirection * pushImpulse, hit.point, ForceMode::Impulse);
    }
    std::vector<HitRecord> hits;
    float pushImpulse = 0;
};

class CharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<Engine>(EngineConfig{.headless = true});
        physics_ = engine_->AddSystem(std::make_unique<PhysicsSystem>());
        engine_->scenes().NewScene("character");
        // Centred half its height below zero, which puts the walking surface at y = 0. It reaches
        // 20 m each way, further than the walks here go.
        Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    }
    void TearDown() override { engine_.reset(); }

    // No sync happens here. A box made after the character reaches the physics world on the next
    // engine step or explicit sync.
    BoxCollider* Box(const char* name, Vec3 at, Vec3 size, Vec3 euler = {}) {
        GameObject* go = CreateGameObject(name);
        go->transform().SetPosition(at);
        go->transform().SetEulerAngles(euler);
        auto* box = go->AddComponent<BoxCollider>();
        box->size = size;
        return box;
    }
    // A 2 m capsule whose feet are at the object's origin.
    CharacterController* Character(Vec3 feet, float height = 2, float radius = 0.5f) {
        GameObject* go = CreateGameObject("Player");
        go->transform().SetPosition(feet);
        // Points at the recorder of the character made last, so a test must call Character before
        // it uses recorder_.
        recorder_ = go->AddComponent<HitRecorder>();
        auto* cc = go->AddComponent<CharacterController>();
        cc->radius = radius;
        cc->height = height;
        // Lifts the capsule so that its lowest point is at the object's origin. Height 2 gives a
        // centre at 1. A height below the diameter counts as the diameter, so height 0 with radius
        // 0.4 gives 0.4.
        cc->center = {0, std::max(height, 2 * radius) * 0.5f, 0};
        Physics::SyncTransforms();  // the fields set after AddComponent reach the world now
        return cc;
    }
    // Moves once a frame, as the player script does from Update.
    CollisionFlags Walk(CharacterController& cc, Vec3 perFrame, int frames) {
        // This is also the result for zero frames. Otherwise the flags of the last move are
        // returned, and contacts from earlier moves do not show in them.
        CollisionFlags f = CollisionFlags::None;
        for (int i = 0; i < frames; ++i) {
            // The step comes before the move, so the last move has not been followed by a step. A
            // raycast that must see the final position needs a sync first.
            engine_->Step(kDt);
            f = cc.Move(perFrame);
        }
        return f;
    }
    // With the centre set by Character this is the height of the feet, so standing on the floor
    // reads as the skin width and not as half the capsule's height.
    static Vec3 Pos(const CharacterController& cc) { return cc.transform().position(); }

    std::unique_ptr<Engine> engine_;
    PhysicsSystem* physics_ = nullptr;
    HitRecorder* recorder_ = nullptr;
};

TEST_F(CharacterTest, settles_on_the_floor_grounded_with_the_skin_gap) {
    CharacterController* cc = Character({0, 0.5f, 0});
    // Twenty moves ask for a 2 m fall from a height of 0.5 m, so most of them press on the floor
    // and show that resting is stable.
    Walk(*cc, {0, kGravityStep, 0}, 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_EQ(cc->collisionFlags(), CollisionFlags::Below);
    EXPECT_NEAR(Pos(*cc).y, cc->skinWidth, 0.02f);
    EXPECT_NEAR(cc->velocity().y, 0.0f, 0.05f) << "resting: the gravity step is not travelled";
}

TEST_F(CharacterTest, walking_into_a_wall_stops_at_it_and_a_slanted_walk_slides_along) {
    Box("Wall", {2.5f, 2, 0}, {1, 4, 40});  // face at x = 2
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);

    // Asks for 4 m towards a face 2 m away. The axis has to stop one radius short, at x = 1.5,
    // less at most the skin and 2 cm.
    CollisionFlags f = Walk(*cc, {0.1f, kGravityStep, 0}, 40);
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Below));
    EXPECT_LT(Pos(*cc).x, 1.5f);
    EXPECT_GT(Pos(*cc).x, 1.5f - cc->skinWidth - 0.02f);

    const Vec3 before = Pos(*cc);
    // A single move without gravity isolates the slide. The x part is blocked by the wall and the
    // full 0.1 m along z must survive.
    f = cc->Move({0.1f, 0, 0.1f});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Sides));
    EXPECT_NEAR(Pos(*cc).z - before.z, 0.1f, 0.005f) << "the blocked part is lost, the rest kept";
    EXPECT_LT(Pos(*cc).x, 1.5f);
    // Velocity is the distance really travelled over the frame time: 0.1 m in 1/60 s is 6 m/s.
    EXPECT_NEAR(cc->velocity().z, 0.1f / kDt, 0.5f);
    ASSERT_FALSE(recorder_->hits.empty());
    EXPECT_EQ(recorder_->hits.back().collider->name(), "Wall");
    EXPECT_NEAR(recorder_->hits.back().normal.x, -1.0f, 0.01f);
    EXPECT_EQ(recorder_->hits.back().body, nullptr);
}

TEST_F(CharacterTest, slides_along_both_walls_of_a_corner_without_passing_either) {
    Box("WallX", {2.5f, 2, 0}, {1, 4, 10});
    Box("WallZ", {0, 2, 2.5f}, {10, 4, 1});
    CharacterController* cc = Character({0, 0.1f, 0});
    // The unequal x and z parts make the capsule reach WallZ first and then slide along it into
    // WallX. Unblocked it would go 4.8 m and 6 m, well past both faces at 2.
    Walk(*cc, {0.08f, kGravityStep, 0.1f}, 60);
    EXPECT_LT(Pos(*cc).x, 1.5f);
    EXPECT_LT(Pos(*cc).z, 1.5f);
    EXPECT_GT(Pos(*cc).x, 1.3f);
    EXPECT_GT(Pos(*cc).z, 1.3f);
}

struct SlopeCase {
    float degrees;
    bool climbs;
};

class CharacterSlope : public CharacterTest, public ::testing::WithParamInterface<SlopeCase> {};

// A ramp rising along +z from z = 2, walked up from z = 0.
TEST_P(CharacterSlope, climbs_walkable_ramps_and_is_held_back_by_steep_ones) {
    const SlopeCase c = GetParam();
    // For 20 degrees the formula below puts the centre at about y = 1.13 and z = 5.84. Half the
    // length runs back down the slope and half the thickness is taken off along the face normal.
    const float a = c.degrees * kDeg2Rad, len = 8, thick = 0.5f;
    // The top face's lower edge sits on the floor at z = 2.
    const Vec3 centre{0, std::sin(a) * len * 0.5f - std::cos(a) * thick * 0.5f,
                      2 + std::cos(a) * len * 0.5f + std::sin(a) * thick * 0.5f};
    // The pitch is negative because a positive one would tip the +z end down.
    Box("Ramp", centre, {4, thick, len}, {-c.degrees, 0, 0});
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);

    // Asks for 6 m along z. A 20 degree ramp is about 4 * tan(20) = 1.46 m high at z = 6, so the 1
    // m check below leaves room for a slower climb.
    Walk(*cc, {0, kGravityStep, 0.05f}, 120);
    if (c.climbs) {
        EXPECT_GT(Pos(*cc).y, 1.0f) << "walked up the ramp";
        EXPECT_TRUE(cc->isGrounded());
        // Thirty more downward moves follow from here. Even a creep of a third of a millimetre per
        // move would add up to the 1 cm limit.
        const Vec3 on = Pos(*cc);
        Walk(*cc, {0, kGravityStep, 0}, 30);
        EXPECT_LT(Distance(Pos(*cc), on), 0.01f) << "standing on a walkable slope does not slide";
    } else {
        // A small rise at the foot of the ramp is allowed, as stepping may lift the capsule by up
        // to the step offset. More than that would mean it is climbing.
        EXPECT_LT(Pos(*cc).y, cc->stepOffset + 0.05f) << "at " << Pos(*cc).z;
        EXPECT_LT(Pos(*cc).z, 2.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Angles, CharacterSlope,
                         ::testing::Values(SlopeCase{20, true}, SlopeCase{35, true}, SlopeCase{60, false},
                                           SlopeCase{75, false}),
                         [](const ::testing::TestParamInfo<SlopeCase>& i) {
                             // Test names may not contain a decimal point, so the angle is cut to
                             // a whole number. Two cases within the same degree would get the same
                             // name, which the suite does not accept.
                             return std::to_string(static_cast<int>(i.param.degrees)) + "_degrees";
                         });

TEST_F(CharacterTest, walks_up_a_triangle_mesh_ramp_and_stands_on_it) {
    // 30 degrees rising along +z from z = 2 to z = 8, wound to face up.
    const float top = std::tan(30 * kDeg2Rad) * 6;
    GameObject* ramp = CreateGameObject("MeshRamp");
    // The index order decides which side is up. For 0, 2, 1 the cross product of the edges (4,
    // top, 6) and (4, 0, 0) has y = 24, so the face points upwards.
    ramp->AddComponent<MeshCollider>()->SetMesh({{-2, 0, 2}, {2, 0, 2}, {2, top, 8}, {-2, top, 8}},
                                                 {0, 2, 1, 0, 3, 2});
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);
    Walk(*cc, {0, kGravityStep, 0.05f}, 80);  // to z 4
    // Height of the ramp straight under the capsule's axis, taken from the z really reached. At z
    // = 4 it is about 1.15 m.
    const float groundAt = std::tan(30 * kDeg2Rad) * (Pos(*cc).z - 2);
    EXPECT_GT(Pos(*cc).y, groundAt - 0.05f) << "above the ramp surface under its axis";
    // The round bottom touches the ramp uphill of the axis, so the feet hang above the surface
    // under them: 0.5 * (1 / cos(30) - 1) is about 0.08 m, plus the skin.
    EXPECT_LT(Pos(*cc).y, groundAt + 0.4f);
    EXPECT_TRUE(cc->isGrounded());
    const Vec3 on = Pos(*cc);
    Walk(*cc, {0, kGravityStep, 0}, 30);
    EXPECT_LT(Distance(Pos(*cc), on), 0.01f);
}

TEST_F(CharacterTest, a_steep_slope_it_stands_on_slides_it_down) {
    const float deg = 60, a = deg * kDeg2Rad;
    Box("Scree", {0, 2, 4}, {4, 0.5f, 8}, {-deg, 0, 0});
    // Starts above the slope at about z = 3.71, where the surface is at y = 2, so it first falls a
    // little and then lands on the face.
    CharacterController* cc = Character({0, 3.2f, 4 - 0.5f / std::tan(a)});
    const float startY = Pos(*cc).y;
    Walk(*cc, {0, kGravityStep, 0}, 60);
    // Landing alone would leave the feet near y = 2.5, because a 0.5 m radius touches a 60 degree
    // face well off its axis. Getting below 2.2 therefore takes sliding.
    EXPECT_LT(Pos(*cc).y, startY - 1.0f);
    EXPECT_LT(Pos(*cc).z, 4 - 0.5f / std::tan(a) - 0.4f) << "pushed off down the slope, away from it";
}

struct StepCase {
    float height;
    bool climbs;
};

class CharacterStep : public CharacterTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterStep, climbs_ledges_up_to_the_step_offset) {
    const StepCase c = GetParam();
    // The ledge stands on the floor, with its centre at half its height, and runs from z = 2 to 8,
    // so the walk cannot come off its far side.
    Box("Ledge", {0, c.height * 0.5f, 5}, {4, c.height, 6});  // front face at z = 2
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);
    // Stepping up needs ground contact first. If this fails, the walk would say nothing about the
    // step offset.
    ASSERT_TRUE(cc->isGrounded());

    // Asks for 4.5 m. A climber ends well onto the ledge, and a blocked one spends many moves
    // pressed against the front face.
    Walk(*cc, {0, kGravityStep, 0.05f}, 90);
    if (c.climbs) {
        EXPECT_NEAR(Pos(*cc).y, c.height + cc->skinWidth, 0.03f);
        EXPECT_GT(Pos(*cc).z, 3.0f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        // The lowest ledge that must block is 0.45 m, so staying under 0.15 m also rules out a
        // capsule caught halfway up.
        EXPECT_LT(Pos(*cc).y, 0.15f);
        EXPECT_LT(Pos(*cc).z, 2.0f);
        EXPECT_TRUE(HasFlag(cc->collisionFlags(), CollisionFlags::Sides));
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, CharacterStep,
                         ::testing::Values(StepCase{0.15f, true}, StepCase{0.28f, true}, StepCase{0.45f, false},
                                           StepCase{1.0f, false}),
                         [](const ::testing::TestParamInfo<StepCase>& i) {
                             // Adding 0.5 before the cast rounds to the nearest centimetre. A
                             // product of 27.99 gives 28 where plain truncation would give 27.
                             return "cm_" + std::to_string(static_cast<int>(i.param.height * 100 + 0.5f));
                         });

TEST_F(CharacterTest, walks_up_a_flight_of_stairs_and_off_its_top_edge) {
    for (int i = 0; i < 10; ++i) {  // 0.2 m risers, 0.33 m treads, rising along +z from z = 2
        const float h = 0.2f * static_cast<float>(i + 1);
        // Each stair is a full block from the floor up, so there are no gaps under the treads. The
        // last one is 2 m high and runs from z = 4.97 to 5.30.
        Box("Stair", {0, h * 0.5f, 2 + 0.33f * (static_cast<float>(i) + 0.5f)}, {2, h, 0.33f});
    }
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);
    Walk(*cc, {0, kGravityStep, 0.05f}, 105);  // to z 5.25, over the top tread
    EXPECT_NEAR(Pos(*cc).y, 2.0f + cc->skinWidth, 0.05f) << "on the top tread at z " << Pos(*cc).z;

    // Past the top there is a 2 m drop: the capsule must not hang on the edge.
    Walk(*cc, {0, kGravityStep, 0.05f}, 60);
    // Sixty moves ask for 3 m forward and 6 m down, enough to clear the edge and finish the 2 m
    // fall.
    EXPECT_GT(Pos(*cc).z, 6.0f);
    EXPECT_NEAR(Pos(*cc).y, cc->skinWidth, 0.03f);
    EXPECT_TRUE(cc->isGrounded());
}

TEST_F(CharacterTest, no_step_up_while_airborne) {
    // The same 0.28 m height that the ledge suite climbs, so the missing ground contact is the one
    // thing that can stop it here.
    Box("Ledge", {0, 0.14f, 5}, {4, 0.28f, 6});
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, 0, 0.05f}, 60);  // never touches the floor, so never grounded
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_LT(Pos(*cc).z, 2.0f);
    EXPECT_NEAR(Pos(*cc).y, 0.1f, 0.01f);
}

TEST_F(CharacterTest, rising_into_a_ceiling_stops_with_above) {
    Box("Ceiling", {0, 2.5f, 0}, {4, 0.2f, 4});  // underside at 2.4
    CharacterController* cc = Character({0, 0.1f, 0});
    // The head starts at 2.1 and would end at 3.1, through the slab. It needs no engine step,
    // because Character has already synced the ceiling made before it.
    CollisionFlags f = cc->Move({0, 1, 0});
    EXPECT_TRUE(HasFlag(f, CollisionFlags::Above));
    EXPECT_FALSE(cc->isGrounded());
    EXPECT_NEAR(Pos(*cc).y + 2, 2.4f - cc->skinWidth, 0.02f);
}

TEST_F(CharacterTest, is_pushed_out_of_a_door_that_closed_into_it) {
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);
    // Made clear of the capsule and then moved, so the overlap comes from the door's motion and
    // not from a sweep of the character.
    BoxCollider* door = Box("Door", {3, 1.5f, 0}, {0.2f, 3, 2});
    door->transform().SetPosition({0.4f, 1.5f, 0});  // swung shut 0.2 m into the capsule
    Walk(*cc, {0, kGravityStep, 0}, 1);
    // The door's near face is at x = 0.3 and the radius is 0.5, so the axis must end left of -0.2.
    // The next check stops it being thrown much further.
    EXPECT_LT(Pos(*cc).x, 0.3f - 0.5f);
    EXPECT_GT(Pos(*cc).x, 0.3f - 0.5f - cc->skinWidth - 0.05f);
    EXPECT_NEAR(Pos(*cc).y, cc->skinWidth, 0.02f) << "out sideways, not up onto the door";
}

TEST_F(CharacterTest, height_zero_is_a_sphere_of_the_radius) {
    CharacterController* cc = Character({0, 1, 0}, 0, 0.4f);
    // Puts the sphere's centre at the object's origin. Position now means the centre and not the
    // feet, which is why it rests at 0.4 plus the skin.
    cc->center = {};
    cc->height = 0;
    Physics::SyncTransforms();
    EXPECT_TRUE(cc->inWorld());
    Walk(*cc, {0, kGravityStep, 0}, 20);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(Pos(*cc).y, 0.4f + cc->skinWidth, 0.02f) << "rests on its radius";

    // Walk ends with a move, so the ray needs this sync to find the controller at its latest
    // position.
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, Vec3::Down(), hit, 10));
    EXPECT_EQ(hit.collider.get(), cc);
    // The ray comes from above and meets the top of the sphere, one radius over its centre.
    EXPECT_NEAR(hit.point.y, Pos(*cc).y + 0.4f, 0.02f);

    Box("Bar", {0, 0.9f + 0.4f, 3}, {4, 0.4f, 0.4f});  // underside at 1.1: a 2 m capsule would not pass
    // The top of the sphere is at about 0.8 plus the skin, under the bar's 1.1. Five metres of
    // walking takes it beyond the bar at z = 3.
    Walk(*cc, {0, kGravityStep, 0.1f}, 50);
    EXPECT_GT(Pos(*cc).z, 4.0f);
}

TEST_F(CharacterTest, touching_a_rigid_body_reports_it_and_the_game_pushes_it) {
    BoxCollider* crateBox = Box("Crate", {0, 0.5f, 2}, {1, 1, 1});
    auto* body = crateBox->gameObject().AddComponent<Rigidbody>();
    CharacterController* cc = Character({0, 0.1f, 0});
    recorder_->pushImpulse = 2.0f;
    Walk(*cc, {0, kGravityStep, 0}, 5);
    const float crateZ = crateBox->transform().position().z;

    Walk(*cc, {0, kGravityStep, 0.05f}, 30);
    const HitRecord* onCrate = nullptr;
    // Keeps the last matching hit. The pointer leads into the recorder's vector, so it has to be
    // read before another move can add hits and reallocate it.
    for (const HitRecord& h : recorder_->hits)
        if (h.collider.get() == crateBox) onCrate = &h;
    ASSERT_NE(onCrate, nullptr);
    EXPECT_EQ(onCrate->body, body);
    // The whole motion (0, -0.1, 0.05) would normalise to z = 0.45. A value near 1 means the hit
    // carries the direction of the horizontal part alone.
    EXPECT_NEAR(onCrate->direction.z, 1.0f, 0.01f);
    // The normal points from the crate back to the character, against the walk.
    EXPECT_LT(onCrate->normal.z, -0.9f);
    // No moves here: the crate has to travel on the impulse it already received.
    for (int i = 0; i < 10; ++i) engine_->Step(kDt);
    EXPECT_GT(crateBox->transform().position().z, crateZ + 0.1f) << "moved by the handler's impulse";
}

TEST_F(CharacterTest, a_hit_on_a_body_of_several_colliders_names_the_one_touched) {
    GameObject* cart = CreateGameObject("Cart");
    cart->transform().SetPosition({0, 0.6f, 3});
    auto* left = cart->AddComponent<BoxCollider>();
    left->center = {-1.5f, 0, 0};
    auto* right = cart->AddComponent<BoxCollider>();
    right->center = {1.5f, 0, 0};
    // A kinematic body is not moved by contacts, so the cart stays in place while the character
    // presses on it.
    cart->AddComponent<Rigidbody>()->SetKinematic(true);
    CharacterController* cc = Character({1.5f, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);

    // The walk is along x = 1.5, straight at the right box. The left one is 3 m away across the
    // cart and must not be named.
    Walk(*cc, {0, kGravityStep, 0.05f}, 40);
    EXPECT_LT(Pos(*cc).z, 2.5f);
    std::vector<Collider*> touched;
    for (const HitRecord& h : recorder_->hits)
        if (h.collider->gameObject().name == "Cart") touched.push_back(h.collider.get());
    ASSERT_FALSE(touched.empty());
    for (Collider* c : touched) EXPECT_EQ(c, right);
}

TEST_F(CharacterTest, triggers_and_its_own_colliders_do_not_block_it) {
    // The flag is set after the collider exists. The sync inside Character, on the next line,
    // brings it into the world.
    Box("Zone", {0, 1, 3}, {4, 2, 1})->isTrigger = true;
    CharacterController* cc = Character({0, 0.1f, 0});
    GameObject* held = CreateGameObject("Held", &cc->transform());
    // The held box spans z from 0.45 to 0.75 ahead of the axis, so it both overlaps the 0.5 m
    // capsule and sticks out of it. It would block the walk if it counted.
    held->transform().SetLocalPosition({0, 1, 0.6f});
    held->AddComponent<BoxCollider>()->size = {0.3f, 0.3f, 0.3f};
    Walk(*cc, {0, kGravityStep, 0}, 5);

    CollisionFlags f = Walk(*cc, {0, kGravityStep, 0.1f}, 50);
    EXPECT_GT(Pos(*cc).z, 4.5f);
    // Exact equality, so a side contact in the last move fails the test. The hit list below covers
    // the earlier moves.
    EXPECT_EQ(f, CollisionFlags::Below);
    for (const HitRecord& h : recorder_->hits) EXPECT_EQ(h.collider->name(), "Floor");
}

TEST_F(CharacterTest, a_disabled_controller_is_not_moved_and_reports_nothing) {
    // The crate's near face is at z = 0.7, only 0.2 m ahead of the capsule. The 0.5 m moves below
    // would touch it if the controller were working.
    Box("Crate", {0, 0.5f, 1.2f}, {1, 1, 1})->gameObject().AddComponent<Rigidbody>();
    CharacterController* cc = Character({0, 0.1f, 0});
    Walk(*cc, {0, kGravityStep, 0}, 5);
    recorder_->hits.clear();
    const Vec3 at = Pos(*cc);

    cc->SetEnabled(false);
    EXPECT_EQ(cc->Move({0, kGravityStep, 0.5f}), CollisionFlags::None);
    EXPECT_EQ(Pos(*cc), at);
    EXPECT_TRUE(recorder_->hits.empty());
    Physics::SyncTransforms();
    RaycastHit hit;
    // This ray crosses the place of the capsule's middle at z = 0 and passes clear of the crate,
    // so a hit could only be the disabled controller.
    EXPECT_FALSE(Physics::Raycast(at + Vec3{-3, 1, 0}, Vec3::Right(), hit, 6)) << "out of the world";

    cc->gameObject().SetActive(false);
    // Enabled again on an inactive object, which shows that the object's state counts as well as
    // the component's own.
    cc->SetEnabled(true);
    EXPECT_EQ(cc->Move({0, 0, 0.5f}), CollisionFlags::None) << "inactive object";
    EXPECT_EQ(Pos(*cc), at);

    cc->gameObject().SetActive(true);
    // The same move that was refused earlier now works, so the refusals came from the disabled
    // state and not from the surroundings.
    cc->Move({0, kGravityStep, 0.5f});
    EXPECT_GT(Pos(*cc).z, at.z);
    EXPECT_FALSE(recorder_->hits.empty());
}

TEST_F(CharacterTest, a_non_finite_motion_is_refused_with_a_warning) {
    CharacterController* cc = Character({0, 0.1f, 0});
    const Vec3 at = Pos(*cc);
    const size_t warnings = Log::Count(LogLevel::Warning);
    EXPECT_EQ(cc->Move({NAN, 0, 1}), CollisionFlags::None);
    EXPECT_EQ(cc->Move({0, INFINITY, 0}), CollisionFlags::None);
    EXPECT_EQ(Pos(*cc), at);
    // The count just has to grow, so the test does not fix how many warnings two refused moves
    // produce.
    EXPECT_GT(Log::Count(LogLevel::Warning), warnings);
}

}  // namespace
}  // namespace engine
