// PhysicsBodyTests.cpp -- rigid bodies added and removed at run time, forces, scene files and bad input.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/DebugDraw.h"
#include "platform/physics/PhysicsComponents.h"
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace phystest {
namespace {

using BodyTest = PhysicsWorld;

// Steps a physics world frame by frame and checks that components, transforms and the simulated
// world stay in agreement. Tests build objects through the fixture, let frames pass, and then read
// positions, velocities and counts or cast rays to see what the world really holds. A frame is one
// step of 0.02 s, so 50 frames are one second, and the expected distances follow from that. Some
// edits are read back at once, while others are given a frame to take effect. The later tests feed
// in bad values and compare warning counts before and after.
TEST_F(BodyTest, a_collider_gains_a_body_falls_loses_it_and_stays) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    BoxCollider* lid = Box("Lid", {0, 3, 0}, {1, 0.2f, 1});
    Frames(10);
    EXPECT_FLOAT_EQ(lid->transform().position().y, 3.0f);
    EXPECT_EQ(physics_->bodyCount(), 0);

    Rigidbody* rb = lid->gameObject().AddComponent<Rigidbody>();
    EXPECT_EQ(physics_->bodyCount(), 1);
    EXPECT_EQ(lid->attachedRigidbody(), rb);
    // Twenty frames are 0.4 s. At 9.81 m/s² a free fall covers about 0.78 m and reaches 3.9 m/s,
    // so both bounds leave room.
    Frames(20);
    const float falling = lid->transform().position().y;
    EXPECT_LT(falling, 2.5f);
    EXPECT_LT(rb->velocity().y, -1.0f);

    // Picked up: the body goes, the collider stays where it is, static again.
    Destroy(rb);
    Frames(1);
    EXPECT_EQ(physics_->bodyCount(), 0);
    // Read after the frame that removed the body, so the comparison covers only the time without
    // one.
    const float held = lid->transform().position().y;
    Frames(20);
    EXPECT_FLOAT_EQ(lid->transform().position().y, held);
    EXPECT_TRUE(lid->inWorld());
    // The ray shows that the collider can still be found by queries, not merely that its transform
    // stopped.
    EXPECT_EQ(HitName({0, 10, 0}, {0, -1, 0}), "Lid");

    // Dropped again: falls to the floor.
    lid->gameObject().AddComponent<Rigidbody>();
    Frames(150);
    // The floor's top is at -0.5 + 0.5 = 0, and the lid is 0.2 thick, so its centre rests at 0.1.
    EXPECT_NEAR(lid->transform().position().y, 0.1f, 0.05f);
}

TEST_F(BodyTest, kinematic_bodies_follow_their_transform_and_keep_velocity_across_the_switch) {
    GameObject* go = Object("Item", {0, 5, 0});
    go->AddComponent<SphereCollider>();
    Rigidbody* rb = Body(go, true);
    Frames(10);
    EXPECT_FLOAT_EQ(go->transform().position().y, 5.0f);
    EXPECT_EQ(rb->velocity(), Vec3{});
    go->transform().SetPosition({2, 5, 0});
    Frames(1);
    // The body was moved through its transform, and one frame is enough for queries to find it at
    // the new place.
    EXPECT_EQ(HitName({2, 10, 0}, {0, -1, 0}), "Item");

    rb->SetKinematic(false);
    // Gravity goes off along with the kinematic state, or the height check below would fail.
    rb->SetUseGravity(false);
    rb->SetVelocity({1, 0, 0});
    Frames(50);
    // Starts at x = 2 and moves at 1 m/s for 50 steps of 0.02 s, which is one metre.
    EXPECT_NEAR(go->transform().position().x, 3.0f, 0.05f);
    EXPECT_NEAR(go->transform().position().y, 5.0f, 1e-3f);
    // A rebuild (here: a second collider) keeps the body's motion.
    go->AddComponent<BoxCollider>()->center = {0, 0.5f, 0};
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    rb->SetUseGravity(true);
    Frames(10);
    // Gravity must act on the rebuilt body too: 0.2 s at 9.81 m/s² gives nearly 2 m/s downwards.
    EXPECT_LT(rb->velocity().y, -1.0f);
}

TEST_F(BodyTest, a_dynamic_body_carries_the_triggers_of_its_object) {
    GameObject* go = Object("Carrier", {0, 0, 0});
    go->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* aura = go->AddComponent<SphereCollider>();
    aura->radius = 1.0f;
    aura->isTrigger = true;
    Rigidbody* rb = Body(go, false, false);
    rb->SetVelocity({2, 0, 0});
    Frames(50);
    EXPECT_NEAR(go->transform().position().x, 2.0f, 0.05f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, hit, 10));
    // The ray meets the trigger's top at y = 1 before the solid sphere's top at 0.2, so the
    // trigger is the nearer hit.
    EXPECT_EQ(hit.collider.get(), aura);
    EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
    // The aura now spans x from 1 to 3, so a hit at x = 0 would mean that the trigger had stayed
    // behind.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10));
}

TEST_F(BodyTest, a_static_collider_moved_into_a_sleeping_body_wakes_and_pushes_it) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* crate = Object("Crate", {0, 0.25f, 0});
    crate->AddComponent<BoxCollider>()->size = {0.5f, 0.5f, 0.5f};
    Rigidbody* rb = Body(crate, false);
    BoxCollider* door = Box("Door", {-2, 1, 0}, {0.1f, 2, 2});
    Frames(200);
    // Asserted because the test says nothing about waking unless the crate is asleep when the door
    // moves.
    ASSERT_TRUE(rb->IsSleeping());
    door->transform().SetPosition({-0.2f, 1, 0});  // swung shut into the crate's left half
    Frames(20);
    // The door is 0.1 thick, so its right face is at -0.15. A crate pushed clear has its centre
    // 0.25 further, at 0.10, and 0.02 is allowed for overlap.
    EXPECT_GT(crate->transform().position().x, -0.2f + 0.05f + 0.25f - 0.02f);
}

TEST_F(BodyTest, an_impulse_off_centre_pushes_and_spins) {
    GameObject* go = Object("Screw", {0, 0, 0});
    go->AddComponent<BoxCollider>()->size = {0.2f, 1, 0.2f};
    Rigidbody* rb = Body(go, false, false);
    rb->SetMass(2);
    Frames(1);
    rb->AddImpulseAtPosition({2, 0, 0}, {0, 0.5f, 0});
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);  // 2 N s on 2 kg
    // The push acts half a metre above the centre, and that lever arm is what makes it spin.
    EXPECT_GT(rb->angularVelocity().Length(), 0.5f);
    // This mode leaves mass out: 4 gives 4 m/s on a 2 kg body, where an impulse of 4 would give 2.
    rb->AddForce({0, 4, 0}, ForceMode::VelocityChange);
    EXPECT_NEAR(rb->velocity().y, 4.0f, 1e-3f);
    // Both motions are cleared so that the next result comes from the force alone.
    rb->SetVelocity({});
    rb->SetAngularVelocity({});
    rb->AddForce({0, 100, 0});  // 100 N on 2 kg for one step of 0.02 s
    Frames(1);
    // 100 / 2 * 0.02 = 1 m/s. The force is read after a step, while the two calls above were read
    // back directly.
    EXPECT_NEAR(rb->velocity().y, 1.0f, 1e-2f);
}

TEST_F(BodyTest, a_body_whose_shape_sits_above_its_origin_turns_about_the_shape_and_stays_down_when_tipped) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* go = Object("Figure", {0, 0, 0});  // origin at the feet, like a walking character
    auto* capsule = go->AddComponent<CapsuleCollider>();
    // Half of the 1.8 height puts the capsule's lower end exactly at the object's origin.
    capsule->center = {0, 0.9f, 0};
    capsule->height = 1.8f;
    capsule->radius = 0.3f;
    Rigidbody* rb = Body(go, false, false);
    rb->SetMass(70);
    Frames(1);
    // A push through the middle of the shape moves it without turning it.
    rb->AddImpulseAtPosition({70, 0, 0}, {0, 0.9f, 0});
    EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-3f);
    // The push passes through the capsule's centre. Were the body to turn about the object's
    // origin instead, the 0.9 m arm would spin it.
    EXPECT_LT(rb->angularVelocity().Length(), 1e-3f);
    rb->SetVelocity({});

    // Nearly on its side, with gravity: it falls flat and stays there, not righting itself.
    rb->SetUseGravity(true);
    // At 75 degrees its up axis has a vertical part of cos 75 = 0.26, against 0 when flat and 1
    // when upright.
    go->transform().SetPositionAndRotation({0, 0.35f, 0}, Quat::Euler(0, 0, 75));
    // The lowest value a dot of two unit vectors can take, so the first sample replaces it.
    float mostUpright = -1;
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        // The first 51 frames, about a second, are left out so that the fall itself is not
        // counted.
        if (i > 50) mostUpright = std::max(mostUpright, Dot(go->transform().up(), Vec3::Up()));
    }
    // The limit lies just above the starting 0.26, so a body that rights itself goes over it.
    EXPECT_LT(mostUpright, 0.3f);
    // A capsule lying flat has its centre one radius, 0.3, above the floor.
    EXPECT_NEAR(go->transform().TransformPoint({0, 0.9f, 0}).y, 0.3f, 0.05f) << "it lies on the floor";
}

TEST_F(BodyTest, a_scene_file_builds_colliders_and_bodies_by_field_name) {
    // A fresh registry shows that the names come from this call and not from an earlier
    // registration.
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    for (const char* n : {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "Rigidbody",
                          "CharacterController"})
        EXPECT_TRUE(registry.Has(n)) << n;
    registerPhysicsComponents(ComponentRegistry::Get());

    const std::string path = ::testing::TempDir() + "physics_scene.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader opens it.
    std::ofstream(path) << R"({
      "settings": {"physics": {"gravity": [0, -5, 0]}},
      "objects": [
        {"name": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]},
        {"name": "Gate", "layer": 2, "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "isTrigger": true, "size": [4, 2, 4], "center": [0, 0.5, 0]}]},
        {"name": "Crate", "position": [3, 2, 0],
         "components": [{"type": "SphereCollider", "radius": 0.25},
                        {"type": "Rigidbody", "mass": 8, "isKinematic": false, "useGravity": true}]}
      ]})";
    std::vector<SceneError> errors;
    ASSERT_TRUE(engine_->scenes().LoadSceneFile(path, 0, &errors)) << (errors.empty() ? "" : errors[0].ToString());
    std::remove(path.c_str());
    EXPECT_EQ(physics_->gravity().y, -5.0f);
    EXPECT_EQ(physics_->colliderCount(), 3);
    EXPECT_EQ(physics_->bodyCount(), 1);
    auto* crate = FindObject("Crate")->GetComponent<Rigidbody>();
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->mass(), 8.0f);
    // The file puts Gate on layer 2, which this mask reaches, and the hit shows that a trigger is
    // reported as well.
    EXPECT_EQ(HitName({0, 5, 0}, {0, -1, 0}, 10, Physics::IgnoreRaycastLayerMask), "Gate");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10, Physics::IgnoreRaycastLayerMask));
    // Object at 1, centre offset 0.5 and half of the height 2 add up to 2.5.
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);  // centre raised by half a metre
    Frames(100);
    // The sphere drops 1.75 m, which takes about 0.84 s at the file's gravity of 5, so 100 frames
    // leave time to settle on its 0.25 radius.
    EXPECT_NEAR(FindObject("Crate")->transform().position().y, 0.25f, 0.05f);
}

TEST_F(BodyTest, the_debug_overlay_draws_each_collider_kind) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Box("Zone", {0, 1, 0}, {2, 2, 2}, true);
    GameObject* cap = Object("Pipe", {3, 1, 0});
    cap->AddComponent<CapsuleCollider>();
    GameObject* m = Object("Ramp", {0, 0, 5});
    m->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 1}}, {0, 2, 1});
    // The line list is static, so leftovers from elsewhere would spoil the empty check.
    DebugDraw::Clear();
    Frames(1);
    EXPECT_TRUE(DebugDraw::lines().empty());  // off by default
    DebugDraw::SetEnabled(true);
    Frames(1);
    // Switched off before the check so that the shared flag is reset even if the count is wrong;
    // the lines drawn stay in the list.
    DebugDraw::SetEnabled(false);
    // Two boxes of 12 edges, the capsule's two rings of spheres and four sides, a triangle of 3.
    EXPECT_GE(DebugDraw::lines().size(), 24u + 2 * 48u + 4u + 3u);
    DebugDraw::Clear();
}

// Shape fields are not compared on every sync, only after one was written: each kind of edit
// must still reach the world.
TEST_F(BodyTest, each_shape_field_edit_reaches_the_world_on_the_next_frame) {
    // Both functions work on the same collider: the first leaves it out of the probe ray's way,
    // and the second changes one field so that the ray hits it.
    struct Case {
        const char* name;
        std::function<Collider*(GameObject*)> make;  // a shape that stays clear of x = 3
        std::function<void(Collider*)> edit;         // one that reaches it
    };
    const Case cases[] = {
        {"box size", [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
         [](Collider* c) { static_cast<BoxCollider*>(c)->size = {8, 1, 1}; }},
        {"centre", [](GameObject* g) { return g->AddComponent<BoxCollider>(); },
         [](Collider* c) { c->center = {3, 0, 0}; }},
        {"trigger flag",
         [](GameObject* g) {
             // This box already reaches x = 4, but the probe ignores triggers, so clearing the
             // flag is what makes it count.
             auto* b = g->AddComponent<BoxCollider>();
             b->size = {8, 1, 1};
             b->isTrigger = true;
             return b;
         },
         [](Collider* c) { c->isTrigger = false; }},
        {"sphere radius", [](GameObject* g) { return g->AddComponent<SphereCollider>(); },
         [](Collider* c) { static_cast<SphereCollider*>(c)->radius = 4; }},
        {"capsule axis",
         [](GameObject* g) {
             // The long axis does not start along x, so the length stays out of the way until
             // direction 0 turns it to reach x = 4.
             auto* k = g->AddComponent<CapsuleCollider>();
             k->height = 8;
             return k;
         },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->direction = 0; }},
        {"capsule height",
         [](GameObject* g) {
             // The reverse of the case above: the axis already lies along x, and the height alone
             // brings the end out to 4.
             auto* k = g->AddComponent<CapsuleCollider>();
             k->direction = 0;
             return k;
         },
         [](Collider* c) { static_cast<CapsuleCollider*>(c)->height = 8; }},
        {"controller radius", [](GameObject* g) { return g->AddComponent<CharacterController>(); },
         [](Collider* c) { static_cast<CharacterController*>(c)->radius = 4; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject* go = Object(k.name, {0, 0, 0});
        Collider* c = k.make(go);
        // Lets the first shape enter the world, so that the edit has to be noticed as a change and
        // not picked up on creation.
        Frames(2);
        // The ray runs along z at x = 3. A hit before the edit would make the later check
        // meaningless, so the test stops there.
        ASSERT_EQ(HitName({3, 0, -10}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, TriggerQuery::Ignore), "");
        k.edit(c);
        Frames(1);
        EXPECT_EQ(HitName({3, 0, -10}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, TriggerQuery::Ignore), k.name);
        // The cases share one spot, so the old shape must be gone before the next one is probed.
        Destroy(go);
        Frames(1);
    }
}

// ---------------------------------------------------------------- bad input

TEST_F(BodyTest, a_zero_size_box_warns_stays_out_and_joins_once_fixed) {
    // Warnings are compared as differences, because the count may already be above zero.
    const size_t before = Warnings();
    BoxCollider* flat = Box("Flat", {0, 0, 5}, {1, 0, 1});
    EXPECT_GT(Warnings(), before);
    EXPECT_FALSE(flat->inWorld());
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
    Frames(3);  // warned once, not every step
    const size_t after = Warnings();
    Frames(3);
    EXPECT_EQ(Warnings(), after);
    // Writing the field is enough to have the shape tried again; the collider is not recreated.
    flat->size = {1, 1, 1};
    Frames(1);
    EXPECT_TRUE(flat->inWorld());
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Flat");
}

TEST_F(BodyTest, a_mesh_of_only_degenerate_triangles_warns_and_stays_out) {
    GameObject* go = Object("Broken", {0, 0, 0});
    auto* mesh = go->AddComponent<MeshCollider>();
    const size_t before = Warnings();
    // Repeated index, out of range, negative, zero area (collinear), NaN vertex.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Read in threes, the indices give the five bad triangles named above in that order. The
    // closing 0, 1 is an incomplete sixth.
    mesh->SetMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {nan, 0, 1}}, {0, 0, 1, 0, 1, 9, -1, 1, 2, 0, 1, 2, 0, 1, 3, 0, 1});
    // Applies the pending shape without stepping, so the checks below do not depend on a
    // simulation step.
    Physics::SyncTransforms();
    EXPECT_GT(Warnings(), before);
    EXPECT_FALSE(mesh->inWorld());
    EXPECT_FALSE(Physics::Raycast({0.5f, 1, 0}, {0, -1, 0}, 5));
    Frames(5);
}

TEST_F(BodyTest, non_finite_values_warn_and_change_nothing) {
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    GameObject* go = Object("Crate", {0, 2, 0});
    go->AddComponent<BoxCollider>();
    // The body has no gravity, so the position and velocity checks below can demand exact values.
    Rigidbody* rb = Body(go, false, false);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    size_t before = Warnings();
    go->transform().SetPosition({nan, 0, 0});
    rb->AddForce({nan, 0, 0}, ForceMode::Impulse);
    rb->SetVelocity({0, inf, 0});
    rb->SetMass(nan);
    rb->SetMass(-1);
    // The five writes above must each add a warning, the negative mass included.
    EXPECT_GE(Warnings(), before + 5);
    Frames(5);
    EXPECT_EQ(go->transform().position(), (Vec3{0, 2, 0}));
    EXPECT_EQ(rb->velocity(), Vec3{});
    EXPECT_EQ(rb->mass(), 1.0f);

    before = Warnings();
    EXPECT_FALSE(Physics::Raycast({nan, 0, 0}, {0, -1, 0}, 10));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, nan, 0}, 10));
    RaycastHit hit;
    EXPECT_FALSE(Physics::SphereCast({0, 5, 0}, nan, {0, -1, 0}, hit, 10));
    EXPECT_TRUE(Physics::OverlapSphere({0, inf, 0}, 1).empty());
    EXPECT_GE(Warnings(), before + 4);
    // An infinite distance is clamped, not refused.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, inf));
    // Comes after the count, so the test requires a miss for a zero direction but says nothing
    // about a warning.
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, 10));  // no direction
}

TEST_F(BodyTest, a_zero_scale_object_is_left_out_until_scaled_back) {
    BoxCollider* b = Box("Squashed", {0, 0, 5});
    const size_t before = Warnings();
    // The shape fields stay valid here; the scale alone flattens the box, so the check has to look
    // at the scaled result.
    b->transform().SetLocalScale({1, 0, 1});
    Frames(1);
    EXPECT_GT(Warnings(), before);
    EXPECT_FALSE(b->inWorld());
    // No collider field is written, so the return depends on the change of scale being noticed.
    b->transform().SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_TRUE(b->inWorld());
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Squashed");
}

TEST_F(BodyTest, unloading_the_scene_drops_everything_without_events) {
    Box("Volume", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* mover = Object("Mover", {0, 0, 0});
    mover->AddComponent<SphereCollider>();
    Body(mover, true);
    auto* log = mover->AddComponent<Recorder>();
    Frames(2);
    // Makes sure that an overlap is in progress when the scene goes, which is the case worth
    // testing. The pointer is not used after that, since its object belongs to the old scene.
    ASSERT_EQ(log->enters, 1);
    engine_->scenes().NewScene("next");
    // Checked with no frame in between, so the world must be emptied by the unload itself.
    EXPECT_EQ(physics_->colliderCount(), 0);
    EXPECT_EQ(physics_->bodyCount(), 0);
    EXPECT_EQ(HitName({0, 10, 0}, {0, -1, 0}), "");
}

}  // namespace
}  // namespace phystest
