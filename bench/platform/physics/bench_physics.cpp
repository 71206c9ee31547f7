// bench_physics.cpp -- queries and the character capsule on the compound-sized fixture.
// Goals: a 20 m raycast <= 5 us and under 20 % over Bullet's own rayTest on the same world;
// a character Move <= 20 us. GatherStaticGeometry is measured for the navigation build.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "bench/fixtures/CompoundLayout.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/BulletWorld.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"

namespace {

using namespace engine;

constexpr float kRayLength = 20.0f;
constexpr float kDt = 1.0f / 60.0f;

struct Ray {
    Vec3 origin, direction;
};

// The yard's 500 boxes as static box colliders, synced once.
struct Yard {
    Yard() {
        Log::SetLevel(LogLevel::Error);
        engine = std::make_unique<Engine>(EngineConfig{.headless = true});
        physics = engine->AddSystem(std::make_unique<PhysicsSystem>());
        engine->scenes().NewScene("bench");
        for (const fixture::Box& b : fixture::CompoundLayout()) {
            GameObject* go = CreateGameObject(fixture::KindName(b.kind));
            go->transform().SetPositionAndRotation(b.center, Quat::Euler(0, b.yaw, 0));
            go->AddComponent<BoxCollider>()->size = b.size;
        }
        engine->Step(kDt);
        Physics::SyncTransforms();
    }
    // Eye-height and knee-height rays over the whole yard, mostly level, some pitched down.
    static std::vector<Ray> Rays(size_t n) {
        fixture::detail::Lcg rng{7u};
        std::vector<Ray> rays;
        rays.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            Vec3 o{rng.Range(-28, 28), rng.Range(0.3f, 2.5f), rng.Range(-28, 28)};
            float yaw = rng.Range(0, 2 * kPi), pitch = rng.Range(-0.3f, 0.05f);
            rays.push_back({o, Vec3{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)}});
        }
        return rays;
    }
    std::unique_ptr<Engine> engine;
    PhysicsSystem* physics = nullptr;
};

void BM_Raycast20m_Physics(benchmark::State& state) {
    Yard yard;
    const std::vector<Ray> rays = Yard::Rays(1024);
    size_t i = 0, hits = 0;
    RaycastHit hit;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 1023];
        hits += Physics::Raycast(r.origin, r.direction, hit, kRayLength) ? 1 : 0;
        benchmark::DoNotOptimize(hit.distance);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
    state.counters["colliders"] = yard.physics->colliderCount();
}
BENCHMARK(BM_Raycast20m_Physics)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

// The same rays straight into Bullet: the wrapper's cost is the difference.
void BM_Raycast20m_BulletRayTest(benchmark::State& state) {
    Yard yard;
    const std::vector<Ray> rays = Yard::Rays(1024);
    btDiscreteDynamicsWorld& world = yard.physics->world().bullet();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        const Ray& r = rays[i++ & 1023];
        const btVector3 from = ToBt(r.origin), to = ToBt(r.origin + r.direction * kRayLength);
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        world.rayTest(from, to, cb);
        hits += cb.hasHit() ? 1 : 0;
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
    state.counters["hit_rate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Raycast20m_BulletRayTest)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

enum class Walk { Yard, AlongWall, Stairs };

// A player walking at 3.5 m/s with gravity: wandering between the crates, pressed diagonally
// into the perimeter wall so that every move slides, or climbing the house's 0.2 m stairs
// (every riser is a step-up try) and put back at their foot at the top.
void BM_CharacterMove(benchmark::State& state) {
    Yard yard;
    const Walk walk = static_cast<Walk>(state.range(0));
    const Vec3 stairFoot{-18.5f, 0.15f, 8.7f};
    GameObject* player = CreateGameObject("Player");
    player->transform().SetPosition(walk == Walk::AlongWall ? Vec3{0, 0.1f, 28.5f}
                                    : walk == Walk::Stairs  ? stairFoot
                                                            : Vec3{2, 0.1f, -12});
    auto* cc = player->AddComponent<CharacterController>();
    cc->radius = 0.4f;
    cc->height = 1.8f;
    cc->center = {0, 0.9f, 0};
    for (int i = 0; i < 10; ++i) cc->Move({0, -0.2f, 0});

    const float step = 3.5f * kDt;
    float heading = 0, side = 1;
    size_t n = 0, grounded = 0;
    double travelled = 0;
    float climbed = 0;
    for (auto _ : state) {
        Vec3 before = player->transform().position();
        climbed = std::max(climbed, before.y);
        Vec3 motion;
        if (walk == Walk::Stairs) {
            if (before.z > 13.5f) {
                player->transform().SetPosition(stairFoot);
                for (int i = 0; i < 3; ++i) cc->Move({0, -0.2f, 0});
                before = player->transform().position();
            }
            motion = Vec3{0, -0.05f, step};
        } else if (walk == Walk::AlongWall) {
            // Back and forth along the north wall, always pushing into it.
            Vec3 p = player->transform().position();
            if (std::fabs(p.x) > 20) side = p.x > 0 ? -1.0f : 1.0f;
            motion = Vec3{side * step * 0.8f, -0.05f, step * 0.6f};
        } else {
            Vec3 p = player->transform().position();
            heading += 0.02f;
            if (Vec3{p.x, 0, p.z}.Length() > 24) heading = std::atan2(-p.x, -p.z);  // back towards the middle
            motion = Vec3{std::sin(heading) * step, -0.05f, std::cos(heading) * step};
        }
        grounded += cc->Move(motion) == CollisionFlags::None ? 0 : 1;
        travelled += Distance(before, player->transform().position());
        ++n;
    }
    // Sanity of the walk itself: near 1 touching, and close to the requested 5.8 cm a move.
    state.counters["touching"] = static_cast<double>(grounded) / static_cast<double>(n ? n : 1);
    state.counters["cm_per_move"] = 100 * travelled / static_cast<double>(n ? n : 1);
    state.counters["highest_m"] = climbed;
}
BENCHMARK(BM_CharacterMove)->ArgName("yard_wall_stairs")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_GatherStaticGeometry(benchmark::State& state) {
    Yard yard;
    std::vector<Vec3> verts;
    std::vector<int> tris;
    for (auto _ : state) {
        verts.clear();
        tris.clear();
        yard.physics->GatherStaticGeometry(verts, tris);
        benchmark::DoNotOptimize(tris.data());
    }
    state.counters["triangles"] = static_cast<double>(tris.size() / 3);
}
BENCHMARK(BM_GatherStaticGeometry)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
