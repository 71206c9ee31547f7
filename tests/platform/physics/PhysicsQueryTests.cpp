// PhysicsQueryTests.cpp -- rays, lines, sphere casts and overlaps: masks, layer 2, triggers, starts inside.
#include <cmath>

#include "tests/platform/physics/PhysicsTestWorld.h"

namespace phystest {
namespace {

using QueryTest = PhysicsWorld;

// One row of the mask table. The label becomes the generated test's name suffix, so it must be
// unique and hold only letters, digits and underscores; expected is compared with the string
// HitName returns.
struct MaskCase {
    const char* label;
    int mask;
    const char* expected;  // "" for no hit
};

// Along +Z: "Ignore" on layer 2 at z=3, "Nine" on layer 9 at z=5, "Wall" on layer 0 at z=7.
class LayerMaskTest : public PhysicsWorld, public ::testing::WithParamInterface<MaskCase> {};

// The three boxes stand in line on the ray's path, so distance alone would always pick "Ignore";
// any other answer can come only from the mask.
TEST_P(LayerMaskTest, a_ray_hits_the_nearest_collider_its_mask_admits) {
    Box("Ignore", {0, 0, 3}, {2, 2, 1}, false, 2);
    Box("Nine", {0, 0, 5}, {2, 2, 1}, false, 9);
    Box("Wall", {0, 0, 7}, {2, 2, 1}, false, 0);
    const MaskCase& c = GetParam();
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}, 100, c.mask), c.expected);
}

// The value -517 is ~516, and 516 = 4 + 512, so bits 2 and 9 are clear and only "Wall" is left.
// AllLayers and an explicit layer 2 bit are separate rows because they answer differently: a ray
// given AllLayers passes layer 2, while a mask that names the layer stops on it.
INSTANTIATE_TEST_SUITE_P(
    Masks, LayerMaskTest,
    ::testing::Values(MaskCase{"default_skips_layer_2", Physics::DefaultRaycastLayers, "Nine"},
                      MaskCase{"all_layers_still_skips_layer_2", Physics::AllLayers, "Nine"},
                      MaskCase{"naming_layer_2_hits_it", Physics::IgnoreRaycastLayerMask, "Ignore"},
                      MaskCase{"layer_2_with_others", (1 << 2) | (1 << 0), "Ignore"},
                      MaskCase{"everything_but_2_and_9", -517, "Wall"},
                      MaskCase{"only_layer_9", 1 << 9, "Nine"},
                      MaskCase{"empty_mask_hits_nothing", 0, ""}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(QueryTest, a_hit_reports_collider_point_normal_and_distance) {
    BoxCollider* wall = Box("Wall", {0, 1, 10}, {4, 4, 2});
    RaycastHit hit;
    // The wall is 2 deep around z = 10, so its near face is at z = 9. The direction has length 2,
    // and a distance counted in multiples of it would come out as 4.5 instead of 9.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 2}, hit, 50));  // direction need not be unit length
    EXPECT_EQ(hit.collider.get(), wall);
    EXPECT_EQ(hit.gameObject(), &wall->gameObject());
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // A box has no triangles, and its hits carry -1 here; mesh hits carry a real index.
    EXPECT_EQ(hit.triangleIndex, -1);
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, 8.5f));  // too short
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, -1}, 50));   // wrong way
}

TEST_F(QueryTest, triggers_are_hit_unless_the_query_ignores_them) {
    Box("Volume", {0, 0, 3}, {2, 2, 2}, true);
    Box("Wall", {0, 0, 6});
    // Without a trigger argument the ray stops at the trigger's near face, z = 2, although the
    // solid wall stands behind it.
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Volume");
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}, 100, Physics::DefaultRaycastLayers, TriggerQuery::Ignore), "Wall");
}

TEST_F(QueryTest, a_ray_starting_inside_a_collider_passes_through_it_to_the_next) {
    Box("Inside Box", {0, 0, 0}, {2, 2, 2});
    GameObject* s = Object("Inside Sphere", {0, 0, 1});
    s->AddComponent<SphereCollider>()->radius = 1.5f;
    GameObject* cap = Object("Inside Capsule", {0, 0, 0});
    auto* cc = cap->AddComponent<CapsuleCollider>();
    // Direction 2 lays the capsule along Z, so with height 4, caps included, it spans z = -2 to 2.
    // On another axis it would reach only to z = -0.5, and the box's face at z = -1 would be met
    // first from behind.
    cc->direction = 2;
    cc->height = 4;
    cc->radius = 0.5f;
    // A body's compound child counts the same.
    GameObject* crate = Object("Inside Crate", {0, 0, 0.5f});
    crate->AddComponent<BoxCollider>();
    Body(crate, true);
    Box("Target", {0, 0, 10});
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    EXPECT_EQ(hit.gameObject()->name, "Target");
    // The same colliders block a ray that starts outside them (the capsule reaches furthest).
    EXPECT_EQ(HitName({0, 0, -5}, {0, 0, 1}), "Inside Capsule");
    // From this side the sphere comes first: centre 1 plus radius 1.5 puts its surface at z = 2.5,
    // beyond the capsule's end at 2.
    EXPECT_EQ(HitName({0, 0, 5}, {0, 0, -1}), "Inside Sphere");

    // The list form keeps the same rule: the four colliders around the origin add no entry, not
    // even for the point where the ray leaves them.
    auto all = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 50);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].gameObject()->name, "Target");
}

TEST_F(QueryTest, a_ray_from_inside_the_character_capsule_ignores_it) {
    GameObject* player = Object("Player", {0, 1, 0});
    player->AddComponent<CharacterController>();
    Box("Door", {0, 1.7f, 3});
    // From the head, inside the capsule, the ray reaches the door; from outside it hits the player.
    EXPECT_EQ(HitName({0, 1.7f, 0}, {0, 0, 1}), "Door");
    // This shows that the player can be hit at all, so the ray from the head reaches the door
    // because of where it starts and not because the controller is missing from queries.
    EXPECT_EQ(HitName({0, 1, -5}, {0, 0, 1}), "Player");
}

TEST_F(QueryTest, raycast_all_returns_every_collider_nearest_first_once) {
    // The boxes are created out of distance order, so a list in creation order would fail the
    // checks below. "B" is a trigger and still counts, while "Hidden" is dropped by the default
    // mask.
    Box("C", {0, 0, 9});
    Box("A", {0, 0, 3});
    Box("B", {0, 0, 6}, {1, 1, 1}, true);
    Box("Hidden", {0, 0, 7}, {1, 1, 1}, false, 2);
    auto hits = Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].gameObject()->name, "A");
    EXPECT_EQ(hits[1].gameObject()->name, "B");
    EXPECT_EQ(hits[2].gameObject()->name, "C");
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, 20, Physics::DefaultRaycastLayers, TriggerQuery::Ignore).size(), 2u);
}

TEST_F(QueryTest, a_hit_on_a_body_names_the_collider_of_its_compound_that_was_hit) {
    GameObject* cart = Object("Cart", {0, 0, 0});
    auto* left = cart->AddComponent<BoxCollider>();
    auto* right = cart->AddComponent<BoxCollider>();
    right->center = {3, 0, 0};
    Body(cart, true);
    Physics::SyncTransforms();
    RaycastHit hit;
    // Both colliders belong to one body, so the body alone can't tell them apart. The ray at x = 3
    // must resolve to the child with the shifted centre, and the one at x = 0 to the other.
    ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider.get(), right);
    EXPECT_EQ(hit.rigidbody(), cart->GetComponent<Rigidbody>());
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.collider.get(), left);
    // Overlaps resolve children as well: the sphere reaches down to y = 0.4 at x = 3, and the list
    // holds the touched collider alone, not everything on the body.
    auto found = Physics::OverlapSphere({3, 0.6f, 0}, 0.2f);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], right);
}

TEST_F(QueryTest, a_linecast_stops_at_its_end_point) {
    Box("Wall", {0, 0, 5});
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 4}));
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {0, 0, 6}, hit));
    // The distance is in world units from the start, 5 - 0.5 = 4.5, not the fraction 0.75 of the
    // segment.
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_FALSE(Physics::Linecast({1, 1, 1}, {1, 1, 1}));  // empty segment
}

TEST_F(QueryTest, a_sphere_cast_hits_what_the_ray_misses_and_skips_what_it_starts_in) {
    // The post's nearest side is at x = 0.55. A ray at x = 0 misses it, a sphere of radius 0.6
    // overlaps it by 0.05, and one of radius 0.2 passes by.
    Box("Post", {0.8f, 0, 5}, {0.5f, 2, 0.5f});
    Box("Start", {0, 0, 0}, {1, 1, 1});
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20));
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject()->name, "Post");
    // The sphere's centre travels until the sphere touches the post's near face at z = 4.75.
    EXPECT_GT(hit.distance, 4.0f);
    // Contact is on the post's edge, 0.55 to the side, so the centre is sqrt(0.36 - 0.3025), about
    // 0.24, short of the face and the distance is near 4.51. The normal therefore points mostly
    // sideways, with z near -0.4.
    EXPECT_LT(hit.distance, 4.8f);
    EXPECT_LT(hit.normal.z, -0.1f);
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.2f, {0, 0, 1}, hit, 20));
    // Grazing a box at the start (centre outside it) does not count either.
    Box("Graze", {-0.8f, 0, 0}, {0.5f, 2, 0.5f});
    // "Graze" has its near side at x = -0.55 and the sphere reaches -0.6, so they overlap at the
    // start by 0.05.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.6f, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject()->name, "Post");
}

TEST_F(QueryTest, overlap_sphere_finds_touching_and_containing_colliders_by_mask) {
    Box("Near", {1, 0, 0});
    Box("Around", {0, 0, 0}, {10, 10, 10}, true, 2);
    Box("Far", {5, 0, 20});
    // Sorting the names keeps the comparisons independent of the order in which the overlap lists
    // its colliders.
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> n;
        for (Collider* c : v) n.push_back(c->gameObject().name);
        std::sort(n.begin(), n.end());
        return n;
    };
    // With no mask given, an overlap does find layer 2, unlike a ray. "Around" is both on layer 2
    // and a trigger, so the next two checks each remove it by a different filter.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f)), (std::vector<std::string>{"Around", "Near"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f, Physics::DefaultRaycastLayers)),
              (std::vector<std::string>{"Near"}));
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 0.6f, Physics::AllLayers, TriggerQuery::Ignore)),
              (std::vector<std::string>{"Near"}));
}

TEST_F(QueryTest, colliders_follow_moves_parents_and_activation) {
    BoxCollider* door = Box("Door", {0, 0, 5});
    GameObject* hinge = Object("Hinge", {0, 0, 0});
    door->transform().SetParent(&hinge->transform());
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Door");
    // Swing the hinge a quarter turn: the door now stands on +X.
    hinge->transform().SetRotation(Quat::Euler(0, 90, 0));
    Physics::SyncTransforms();
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
    EXPECT_EQ(HitName({0, 0, 0}, {1, 0, 0}), "Door");
    // Moves without an explicit sync are seen from the next frame on.
    hinge->transform().SetRotation(Quat::Identity());
    Frames(1);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Door");
    // The door itself is untouched here: switching off its parent is enough to take its collider
    // out of queries, and switching the parent on brings it back.
    hinge->SetActive(false);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
    hinge->SetActive(true);
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "Door");
    door->SetEnabled(false);
    EXPECT_FALSE(door->inWorld());
    EXPECT_EQ(HitName({0, 0, 0}, {0, 0, 1}), "");
}

TEST_F(QueryTest, scale_and_centre_shape_the_collider) {
    BoxCollider* b = Box("Scaled", {0, 0, 10});
    b->center = {0, 0, -1};             // local, scaled with the object
    // The expected 7 needs both the centre and the size to scale: an unscaled centre would give 8,
    // an unscaled size 7.5.
    b->transform().SetLocalScale({1, 1, 2});
    Physics::SyncTransforms();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    // Centre at z = 10 - 2, half depth 1: the near face is at z = 7.
    EXPECT_NEAR(hit.distance, 7.0f, 1e-3f);
}

TEST_F(QueryTest, a_mesh_is_hit_on_its_front_faces_only_and_names_the_triangle) {
    GameObject* go = Object("Floor", {0, 0, 0});
    auto* mesh = go->AddComponent<MeshCollider>();
    // Two triangles of a 10 m quad facing up, after a degenerate one.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 1, 0, 2, 1, 0, 3, 2});
    Physics::SyncTransforms();
    RaycastHit hit;
    // The quad is split along x = z, so (1, -1) and (-1, 1) fall in different triangles. The
    // degenerate first triangle keeps its place in the count, which makes the two real ones 1 and
    // 2, matching the index list passed in.
    ASSERT_TRUE(Physics::Raycast({1, 3, -1}, {0, -1, 0}, hit, 10));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.triangleIndex, 1);
    ASSERT_TRUE(Physics::Raycast({-1, 3, 1}, {0, -1, 0}, hit, 10));
    EXPECT_EQ(hit.triangleIndex, 2);
    EXPECT_FALSE(Physics::Raycast({1, -3, -1}, {0, 1, 0}, 10));  // from below: a back face
}

TEST_F(QueryTest, static_geometry_lists_solid_static_colliders_with_outward_winding) {
    // Each object after the floor is left out for its own reason: a trigger, a collider on a body,
    // a character, and a layer the mask excludes.
    Box("Floor", {0, -0.5f, 0}, {10, 1, 10});
    Box("Volume", {0, 1, 0}, {2, 2, 2}, true);
    GameObject* crate = Object("Crate", {0, 3, 0});
    crate->AddComponent<BoxCollider>();
    Body(crate, false);
    GameObject* player = Object("Player", {3, 1, 3});
    player->AddComponent<CharacterController>();
    Box("Other Layer", {0, 5, 0}, {1, 1, 1}, false, 8);

    std::vector<Vec3> v;
    std::vector<int> t;
    physics_->GatherStaticGeometry(v, t, ~(1u << 8));
    // A box gives 6 faces of 2 triangles, so 36 indices, over 8 shared corners.
    ASSERT_EQ(t.size(), 36u);  // the floor alone
    ASSERT_EQ(v.size(), 8u);
    for (size_t i = 0; i < t.size(); i += 3) {
        Vec3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        Vec3 centroid = (a + b + c) / 3.0f;
        // The cross product follows the winding and must point away from the floor's centre. This
        // test of outwardness holds because a box is convex and encloses its centre.
        EXPECT_GT(Dot(Cross(b - a, c - a), centroid - Vec3{0, -0.5f, 0}), 0) << "triangle " << i / 3;
    }
    v.clear();
    t.clear();
    physics_->GatherStaticGeometry(v, t);
    // Without a mask the box on layer 8 joins the floor, 2 × 36 = 72; the trigger, the crate and
    // the player stay out.
    EXPECT_EQ(t.size(), 72u);
}

}  // namespace
}  // namespace phystest
