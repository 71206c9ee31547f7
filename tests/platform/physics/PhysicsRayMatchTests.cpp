// PhysicsRayMatchTests.cpp -- the closed-form ray walk answers every ray as Bullet's own rayTest does.
#include <cmath>
#include <random>
#include <map>
#include <algorithm>
#include <string>

#include "platform/physics/BulletWorld.h"
#include "tests/platform/physics/PhysicsTestWorld.h"

namespace phystest {
namespace {

constexpr float kSurfaceTolerance = 1e-4f;
constexpr float kNormalTolerance = 1e-3f;
// Bullet's generic convex cast stops once it is within about a centimetre of the surface, so its
// own distances and normals are only that good.
constexpr float kBulletTolerance = 0.03f;

std::string Str(Vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Boxes (one thin, so its margin shrinks), spheres, capsules on every axis, a mesh, a body's
// compound, a trigger, a layer-2 box and a character, all turned and most scaled unevenly.
class RayMatchTest : public PhysicsWorld {
protected:
    void SetUp() override {
        PhysicsWorld::SetUp();
        std::mt19937 rng(1234);
        auto range = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        auto place = [&](const std::string& name, bool scaled) {
            GameObject* go = Object(name, {range(-4, 4), range(-4, 4), range(-4, 4)});
            go->transform().SetRotation(Quat::Euler(range(0, 360), range(0, 360), range(0, 360)));
            if (scaled) go->transform().SetLocalScale({range(0.5f, 2), range(0.5f, 2), range(0.5f, 2)});
            return go;
        };
        for (int i = 0; i < 4; ++i) {
            auto* b = place("Box" + std::to_string(i), i != 0)->AddComponent<BoxCollider>();
            b->size = {range(0.3f, 2.5f), range(0.3f, 2.5f), i == 3 ? 0.05f : range(0.3f, 2.5f)};
            b->center = {range(-0.5f, 0.5f), 0, range(-0.5f, 0.5f)};
        }
        for (int i = 0; i < 2; ++i) {
            auto* s = place("Sphere" + std::to_string(i), true)->AddComponent<SphereCollider>();
            s->radius = range(0.3f, 1.2f);
            s->center = {0, range(-0.5f, 0.5f), 0};
        }
        for (int axis = 0; axis < 3; ++axis) {
            auto* c = place("Capsule" + std::to_string(axis), axis != 1)->AddComponent<CapsuleCollider>();
            c->direction = axis;
            c->radius = range(0.2f, 0.7f);
            c->height = axis == 2 ? c->radius.get() : range(1.5f, 3.5f);  // the last is shorter than its caps
        }
        GameObject* rock = place("Mesh", true);
        // A closed tetrahedron, wound outward.
        rock->AddComponent<MeshCollider>()->SetMesh({{0, 1.5f, 0}, {-1, -0.5f, -1}, {1, -0.5f, -1}, {0, -0.5f, 1.2f}},
                                                    {0, 2, 1, 0, 3, 2, 0, 1, 3, 1, 2, 3});
        GameObject* cart = place("Cart", false);
        cart->AddComponent<BoxCollider>()->size = {1.5f, 0.4f, 0.8f};
        auto* wheel = cart->AddComponent<SphereCollider>();
        wheel->center = {1, -0.3f, 0};
        wheel->radius = 0.4f;
        auto* pole = cart->AddComponent<CapsuleCollider>();
        pole->center = {-0.6f, 0.8f, 0};
        pole->direction = 2;
        Body(cart, true);
        auto* volume = place("Volume", false)->AddComponent<BoxCollider>();
        volume->size = {2, 2, 2};
        volume->isTrigger = true;
        auto* hidden = place("Hidden", false)->AddComponent<BoxCollider>();
        hidden->gameObject().SetLayer(2);
        Object("Player", {range(-3, 3), 0, range(-3, 3)})->AddComponent<CharacterController>();
        Physics::SyncTransforms();
    }

    struct Query {
        Vec3 origin, direction;
        float length;
        int mask;
        TriggerQuery triggers;
    };
    // Rays from all around towards the objects (some start inside one), of any length.
    static std::vector<Query> Queries(size_t n) {
        std::mt19937 rng(99);
        auto range = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
        const int masks[] = {Physics::DefaultRaycastLayers, Physics::AllLayers | (1 << 2), 1 << 2, 1};
        std::vector<Query> out;
        for (size_t i = 0; i < n; ++i) {
            Vec3 o{range(-8, 8), range(-8, 8), range(-8, 8)};
            Vec3 d = Vec3{range(-4, 4), range(-4, 4), range(-4, 4)} - o;
            if (d.Length() < 0.1f) d = {0, 0, 1};
            out.push_back({o, d, range(1, 25), masks[i % 4], i % 3 == 0 ? TriggerQuery::Ignore : TriggerQuery::Collide});
        }
        return out;
    }

    void UseBullet(bool on) { physics_->world().UseBulletRayTest(on); }

    // Signed distance of a world point from the surface of a hit's box, sphere or capsule, read
    // from the shape Bullet holds; NaN for meshes.
    float SurfaceDistance(const RaycastHit& h, Vec3 point) {
        btDiscreteDynamicsWorld& w = physics_->world().bullet();
        for (int i = 0; i < w.getNumCollisionObjects(); ++i) {
            const btCollisionObject* o = w.getCollisionObjectArray()[i];
            const auto* e = static_cast<const Entry*>(o->getUserPointer());
            for (size_t c = 0; c < e->colliders.size(); ++c) {
                if (e->colliders[c]->collider != h.collider.get()) continue;
                btTransform tr = o->getWorldTransform();
                const btCollisionShape* shape = o->getCollisionShape();
                if (e->compound) {
                    tr = tr * e->compound->getChildTransform(static_cast<int>(c));
                    shape = e->compound->getChildShape(static_cast<int>(c));
                }
                const btVector3 p = tr.invXform(ToBt(point));
                switch (shape->getShapeType()) {
                    case BOX_SHAPE_PROXYTYPE: {
                        btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
                        btVector3 q = p.absolute() - half;
                        btVector3 out(std::max(q.x(), btScalar(0)), std::max(q.y(), btScalar(0)), std::max(q.z(), btScalar(0)));
                        return out.length() + std::min(std::max({q.x(), q.y(), q.z()}), btScalar(0));
                    }
                    case SPHERE_SHAPE_PROXYTYPE: return p.length() - static_cast<const btSphereShape*>(shape)->getRadius();
                    case CAPSULE_SHAPE_PROXYTYPE: {
                        auto* cap = static_cast<const btCapsuleShape*>(shape);
                        btVector3 core(0, 0, 0);
                        core[cap->getUpAxis()] = std::clamp(p[cap->getUpAxis()], -cap->getHalfHeight(), cap->getHalfHeight());
                        return (p - core).length() - cap->getRadius();
                    }
                    default: return std::nanf("");
                }
            }
        }
        ADD_FAILURE() << "no Bullet object holds the hit collider";
        return 0;
    }

    // Whether a hit from Bullet's path is a real entry: on the surface, and the ray goes on inside.
    // Its convex cast also reports rays that pass within about a centimetre of a shape.
    bool Enters(const RaycastHit& h, Vec3 direction) {
        const float off = SurfaceDistance(h, h.point);
        return std::fabs(off) < 1e-3f && SurfaceDistance(h, h.point + direction.Normalized() * 0.01f) < 0;
    }

    // The hit lies on its collider's surface and its normal is the surface's outward gradient
    // (not compared at edges and corners, where the gradient is no unit vector).
    void ExpectExact(const RaycastHit& h, const std::string& what) {
        const float sd = SurfaceDistance(h, h.point);
        if (std::isnan(sd)) return;
        EXPECT_NEAR(sd, 0.0f, kSurfaceTolerance) << what;
        constexpr float eps = 1e-3f;
        Vec3 grad{};
        for (int i = 0; i < 3; ++i) {
            Vec3 step{};
            step[i] = eps;
            grad[i] = (SurfaceDistance(h, h.point + step) - SurfaceDistance(h, h.point - step)) / (2 * eps);
        }
        if (std::fabs(grad.Length() - 1) < 1e-3f) {
            EXPECT_LT(Distance(h.normal, grad), kNormalTolerance) << what;
        }
    }
};

// Bullet's convex cast answers within its own tolerance: where it names a point on a surface, the
// walk names the same collider at the same distance; where it does not (a graze it counted as a
// hit, two surfaces closer than its tolerance), the walk's answer is the exact one. Mesh hits take
// Bullet's own triangle test on both paths, so they agree exactly.
TEST_F(RayMatchTest, raycast_matches_bullets_ray_test_and_is_exact) {
    int hits = 0, onSurface = 0, exact = 0, meshHits = 0;
    for (const Query& q : Queries(6000)) {
        RaycastHit ours, bullet;
        UseBullet(false);
        const bool a = Physics::Raycast(q.origin, q.direction, ours, q.length, q.mask, q.triggers);
        UseBullet(true);
        const bool b = Physics::Raycast(q.origin, q.direction, bullet, q.length, q.mask, q.triggers);
        const std::string what = "ray from " + Str(q.origin) + " along " + Str(q.direction) + ": " +
                                 (a ? ours.gameObject()->name : "-") + " / " + (b ? bullet.gameObject()->name : "-");
        if (a) {
            ++hits;
            ExpectExact(ours, what);
            // The nearest hit is the first of all hits: skipping objects behind it lost nothing.
            UseBullet(false);
            auto all = Physics::RaycastAll(q.origin, q.direction, q.length, q.mask, q.triggers);
            ASSERT_FALSE(all.empty()) << what;
            EXPECT_EQ(all[0].collider.get(), ours.collider.get()) << what;
            EXPECT_NEAR(all[0].distance, ours.distance, kSurfaceTolerance) << what;
        }
        const float bulletOff = b ? SurfaceDistance(bullet, bullet.point) : 0;
        if (b && std::isnan(bulletOff)) {  // a mesh: the same narrow phase on both paths
            ++meshHits;
            ASSERT_TRUE(a) << what;
            EXPECT_EQ(ours.collider.get(), bullet.collider.get()) << what;
            EXPECT_FLOAT_EQ(ours.distance, bullet.distance) << what;
            EXPECT_EQ(ours.triangleIndex, bullet.triangleIndex) << what;
            EXPECT_LT(Distance(ours.normal, bullet.normal), kNormalTolerance) << what;
        } else if (b && Enters(bullet, q.direction)) {
            ASSERT_TRUE(a) << what;
            if (ours.distance + kBulletTolerance < bullet.distance) {
                // Bullet skips a surface the ray starts within its tolerance of.
                EXPECT_LT(ours.distance, kBulletTolerance) << what;
            } else {
                ++onSurface;
                EXPECT_EQ(ours.collider.get(), bullet.collider.get()) << what;
                EXPECT_NEAR(ours.distance, bullet.distance, kBulletTolerance) << what;
                if (std::fabs(bulletOff) < kSurfaceTolerance) {
                    // Both on the surface: apart by no more than that along its normal.
                    const float across = std::fabs(Dot(ours.normal, q.direction.Normalized()));
                    EXPECT_NEAR(ours.distance * across, bullet.distance * across, 2 * kSurfaceTolerance) << what;
                    ++exact;
                }
                EXPECT_EQ(ours.triangleIndex, bullet.triangleIndex) << what;
            }
        } else if (!b && a) {
            EXPECT_LT(ours.distance, kBulletTolerance) << what;
        }
        if (HasFailure()) return;
    }
    // The rays really reach every kind of shape.
    EXPECT_GT(hits, 1000);
    EXPECT_GT(onSurface, 600);
    EXPECT_GT(exact, 400);
    EXPECT_GT(meshHits, 150);
}

TEST_F(RayMatchTest, raycast_all_lists_what_bullet_lists_nearest_first) {
    size_t multiple = 0;
    for (const Query& q : Queries(1500)) {
        UseBullet(false);
        auto ours = Physics::RaycastAll(q.origin, q.direction, q.length, q.mask, q.triggers);
        UseBullet(true);
        auto bullet = Physics::RaycastAll(q.origin, q.direction, q.length, q.mask, q.triggers);
        const std::string what = "ray from " + Str(q.origin) + " along " + Str(q.direction);
        for (size_t i = 0; i < ours.size(); ++i) {
            ExpectExact(ours[i], what);
            if (i > 0) {
                EXPECT_LE(ours[i - 1].distance, ours[i].distance) << what;
            }
        }
        // Every collider Bullet finds on the surface, the walk finds too, at the same distance.
        for (const RaycastHit& bh : bullet) {
            const float off = SurfaceDistance(bh, bh.point);
            if (!std::isnan(off) && !Enters(bh, q.direction)) continue;
            auto it = std::find_if(ours.begin(), ours.end(), [&](const RaycastHit& h) { return h.collider == bh.collider; });
            ASSERT_NE(it, ours.end()) << what << " lacks " << bh.gameObject()->name;
            EXPECT_NEAR(it->distance, bh.distance, std::isnan(off) ? kSurfaceTolerance : kBulletTolerance) << what;
            EXPECT_EQ(it->triangleIndex, bh.triangleIndex) << what;
        }
        if (HasFailure()) return;
        multiple += ours.size() > 1;
    }
    EXPECT_GT(multiple, 100u);
}

}  // namespace
}  // namespace phystest
