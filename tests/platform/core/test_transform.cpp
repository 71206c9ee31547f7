// Transform math, parenting and weak references.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace engine;

namespace {

// Compares each component on its own, so a failure names the axis that is off.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct EulerCase {
    Vec3 euler;
    Vec3 forward;  // where +Z ends up
};

}  // namespace

TEST(Transform, euler_angles_follow_the_engine_convention) {
    // The last case fixes the order of the turns: a pitch of 30 tips +Z to (0, -0.5, 0.866), then
    // a yaw of 90 swings that to (0.866, -0.5, 0). With the yaw first, +Z would land on the X axis
    // and the pitch would leave it at (1, 0, 0).
    const EulerCase cases[] = {
        {{0, 90, 0}, {1, 0, 0}},    // yaw right
        {{0, -90, 0}, {-1, 0, 0}},  // yaw left
        {{90, 0, 0}, {0, -1, 0}},   // pitch down
        {{-90, 0, 0}, {0, 1, 0}},   // pitch up
        {{0, 0, 90}, {0, 0, 1}},    // roll keeps forward
        {{30, 90, 0}, {0.8660254f, -0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        ExpectNear(Quat::Euler(c.euler) * Vec3::Forward(), c.forward);
    }
    // Roll of 90 degrees turns right into up.
    ExpectNear(Quat::Euler(0, 0, 90) * Vec3::Right(), {0, 1, 0});
}

TEST(Transform, euler_round_trip_lands_in_0_to_360) {
    const Vec3 cases[] = {{10, 20, 30}, {350, 0, 0}, {0, 270, 0}, {45, 135, 300}, {-30, -60, -10}};
    for (Vec3 e : cases) {
        Vec3 back = Quat::Euler(e).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.0f);
            EXPECT_LT(back[i], 360.0f);
        }
        // Several sets of angles describe one rotation, so the rotations are compared and not the
        // numbers: -30 may come back as 330.
        EXPECT_LT(Angle(Quat::Euler(back), Quat::Euler(e)), 0.01f);
    }
}

TEST(Transform, parenting_keeps_the_world_pose_when_asked) {
    Engine engine;
    GameObject* parent = CreateGameObject("parent");
    GameObject* child = CreateGameObject("child");
    parent->transform().SetPosition({10, 0, 0});
    parent->transform().SetRotation(Quat::Euler(0, 90, 0));
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetPosition({10, 0, 5});

    // With true, the local values are worked out from the world pose. The child is (0, 0, 5) from
    // the parent; undoing the yaw of 90 gives (-5, 0, 0), and dividing by the scale of 2 gives
    // (-2.5, 0, 0). The world scale stays 1 although the parent's is 2.
    child->transform().SetParent(&parent->transform(), true);
    ExpectNear(child->transform().position(), {10, 0, 5});
    ExpectNear(child->transform().localPosition(), {-2.5f, 0, 0});
    ExpectNear(child->transform().lossyScale(), {1, 1, 1});

    GameObject* other = CreateGameObject("other");
    other->transform().SetLocalPosition({1, 0, 0});
    // With false, the local values are kept as they are, so the object moves in the world.
    other->transform().SetParent(&parent->transform(), false);
    ExpectNear(other->transform().position(), {10, 0, -2});  // (1,0,0) scaled 2, turned 90 degrees
    ExpectNear(parent->transform().TransformPoint({1, 0, 0}), {10, 0, -2});
    ExpectNear(parent->transform().InverseTransformPoint({10, 0, -2}), {1, 0, 0});
    // A direction is turned but neither scaled nor shifted: the result keeps length 1 under a
    // parent scaled by 2.
    ExpectNear(parent->transform().TransformDirection({0, 0, 1}), {1, 0, 0});

    // Moving the parent moves the children and bumps their version.
    uint64_t v = child->transform().version();
    parent->transform().SetPosition({0, 0, 0});
    // The child's local position is unchanged, so it keeps its offset of (0, 0, 5) from the
    // parent's new place.
    ExpectNear(child->transform().position(), {0, 0, 5});
    EXPECT_NE(v, child->transform().version());
}

TEST(Transform, look_at_points_forward_at_the_target) {
    Engine engine;
    GameObject* a = CreateGameObject("a");
    a->transform().SetPosition({1, 2, 3});
    // LookAt takes a point in the world, not a direction. The offset (3, 0, 4) has length 5, which
    // gives the forward (0.6, 0, 0.8).
    a->transform().LookAt(Vec3{1, 2, 3} + Vec3{3, 0, 4});
    ExpectNear(a->transform().forward(), {0.6f, 0, 0.8f});
    ExpectNear(a->transform().up(), {0, 1, 0});
    // Straight up must not produce NaN.
    a->transform().LookAt({1, 10, 3});
    // Here forward is parallel to the up axis, so their cross product is zero and can't supply a
    // sideways axis.
    EXPECT_TRUE(a->transform().rotation().IsFinite());
    ExpectNear(a->transform().forward(), {0, 1, 0});
}

TEST(Transform, non_finite_values_are_ignored) {
    Engine engine;
    GameObject* a = CreateGameObject("a");
    a->transform().SetPosition({1, 1, 1});
    // One bad component rejects the whole write: y and z stay 1 and do not become 0.
    a->transform().SetPosition({NAN, 0, 0});
    ExpectNear(a->transform().position(), {1, 1, 1});
}

TEST(Transform, find_by_path_and_scene_search) {
    Engine engine;
    GameObject* house = CreateGameObject("House");
    GameObject* door = CreateGameObject("Door1", &house->transform());
    CreateGameObject("Hinge", &door->transform());
    EXPECT_EQ(FindObject("House/Door1/Hinge"), &door->transform().GetChild(0)->gameObject());
    // A bare name is found at any depth here, while a name with slashes is followed as a path from
    // the root.
    EXPECT_EQ(FindObject("Door1"), door);
    // Find starts below the house, so its path leaves "House" out; Path() gives the full one.
    EXPECT_EQ(house->transform().Find("Door1/Hinge")->Path(), "House/Door1/Hinge");
    door->SetActive(false);
    EXPECT_EQ(FindObject("Door1"), nullptr);
    // The second argument lets the search return inactive objects too.
    EXPECT_EQ(FindObject("Door1", true), door);
    door->tag = "Door";
    EXPECT_EQ(FindWithTag("Door"), nullptr);  // inactive objects are not found by tag
    door->SetActive(true);
    EXPECT_EQ(FindWithTag("Door"), door);
}

TEST(Ref, reads_null_after_destroy_and_slot_reuse) {
    Engine engine;
    GameObject* a = CreateGameObject("a");
    Ref<GameObject> ra(a);
    Ref<Transform> rt(&a->transform());
    EXPECT_EQ(ra.get(), a);
    Destroy(a);
    EXPECT_EQ(ra.get(), a) << "destroy happens at the end of the frame";
    // The step carries out the pending destroy. The reference to the transform must go null along
    // with the one to its object.
    engine.Step(1 / 60.f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rt);
    // A new object may take the same slot: the old handle must still read null.
    GameObject* b = CreateGameObject("b");
    EXPECT_FALSE(ra);
    EXPECT_EQ(Ref<GameObject>(b).get(), b);
}

// Writes inside a pose batch reach every written transform and everything below it once the
// batch ends, whatever order they came in, and nothing outside those subtrees.
TEST(Transform, a_pose_batch_marks_each_written_subtree_once) {
    Engine engine;
    GameObject* root = CreateGameObject("root");
    GameObject* a = CreateGameObject("a");
    GameObject* b = CreateGameObject("b");
    GameObject* c = CreateGameObject("c");
    GameObject* side = CreateGameObject("side");
    a->transform().SetParent(&root->transform(), false);
    b->transform().SetParent(&a->transform(), false);
    c->transform().SetParent(&b->transform(), false);
    side->transform().SetParent(&root->transform(), false);
    GameObject* all[] = {root, a, b, c, side};
    // One counter for each object, at the same index as in the list above; the hook gets its
    // address as the untyped argument.
    int hooks[5] = {};
    for (int i = 0; i < 5; ++i)
        all[i]->transform().SetChangeHook([](void* n) { ++*static_cast<int*>(n); }, &hooks[i]);
    uint64_t before[5];
    for (int i = 0; i < 5; ++i) {
        all[i]->transform().position();  // world matrices cached: a stale one would show below
        before[i] = all[i]->transform().version();
    }
    {
        Transform::PoseBatch batch;
        b->transform().SetLocalPosition({0, 0, 1});  // below a, written before it
        {
            Transform::PoseBatch inner;  // joins the outer one
            // Written after b, though it is b's parent, so the two marked subtrees overlap in b
            // and c.
            a->transform().SetLocalPositionAndRotation({1, 0, 0}, Quat::Euler(0, 90, 0));
        }
        // The inner batch has ended by now, but only the end of the outer one may mark anything.
        // Index 2 is b.
        EXPECT_EQ(b->transform().version(), before[2]) << "marked before the batch ended";
        c->transform().SetLocalScale({2, 2, 2});
    }
    ExpectNear(b->transform().position(), {2, 0, 0});  // (0,0,1) turned 90 degrees, after a's (1,0,0)
    // c has a local position of zero, so it sits exactly on b; its own write changes just the
    // scale.
    ExpectNear(c->transform().position(), {2, 0, 0});
    ExpectNear(c->transform().lossyScale(), {2, 2, 2});
    // root lies above the written transforms and side beside them, so neither may change.
    const bool changed[5] = {false, true, true, true, false};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(all[i]->name);
        EXPECT_EQ(all[i]->transform().version() != before[i], changed[i]);
        // c is reached through a, through b and by its own write, yet its hook may run only once.
        EXPECT_EQ(hooks[i], changed[i] ? 1 : 0);
    }
    // Outside a batch every write marks at once again.
    const uint64_t v = c->transform().version();
    a->transform().SetLocalPosition({0, 0, 0});
    EXPECT_NE(c->transform().version(), v);
    // a keeps its yaw of 90 from the batch, so b's local (0, 0, 1) ends up at (1, 0, 0), and c
    // with it.
    ExpectNear(c->transform().position(), {1, 0, 0});
}
