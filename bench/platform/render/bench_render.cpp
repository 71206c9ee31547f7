// bench_render.cpp -- the compound fixture (500 boxes + props, 2,000 objects) through the GL renderer.
//
//   SDL_VIDEODRIVER=offscreen taskset -c 0,1 bench_render            frames/s and submit time
//   SDL_VIDEODRIVER=offscreen bench_render --shots=/tmp/shots        writes the fixture's PNGs
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/fixtures/CompoundLayout.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

using namespace engine;

namespace {

// CPU seconds of every thread of the process (the rasteriser threads included).
double ProcessCpuSeconds() {
    // Adds user and system time, each split into whole seconds and microseconds: 3 s + 1 s and
    // 200000 + 300000 us give 4.5 s. The total runs from process start, so callers take the
    // difference of two readings.
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// The total that objects reaches: layout boxes, static props and the dynamic ones. Lamps, sun,
// camera and flashlight are created without AddRenderer and are not counted.
constexpr int kObjects = 2000;
constexpr int kDynamic = 100;  // pickups, doors, the enemy: drawn one by one every frame

// One built scene with the handles the benchmarks and screenshots need later. The raw pointers are
// filled in by BuildCompound and own nothing. The engine is declared first, so it is constructed
// before the other members and destroyed after them.
struct Compound {
    Engine engine{EngineConfig{.headless = false}};
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    Light* sun = nullptr;
    Light* flashlight = nullptr;
    std::vector<GameObject*> dynamic;
    int objects = 0;
};

// Creates one object with a primitive renderer, turned about the vertical axis only. Each call
// counts towards objects, which BuildCompound reads to work out how many props are still to be
// added, so renderers made another way would upset that total.
MeshRenderer* AddRenderer(Compound& c, const std::string& name, PrimitiveType type, Vec3 pos, Vec3 size, float yaw,
                          Color color, const char* texture, bool isStatic, bool worldUV = false, Vec2 tiling = {1, 1}) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetPositionAndRotation(pos, Quat::Euler(0, yaw, 0));
    auto* r = go->AddComponent<MeshRenderer>();
    r->meshName = Mesh::PrimitiveName(type);
    r->size = size;
    r->color = color;
    // A null texture means untextured and becomes an empty name; building a std::string from a
    // null pointer would be undefined behaviour.
    r->texture = texture ? texture : "";
    r->worldUV = worldUV;
    r->tiling = tiling;
    r->isStatic = isStatic;
    ++c.objects;
    // Only the non-static objects are kept in the list, which Animate spins each frame and the
    // debug screenshot outlines.
    if (!isStatic) c.dynamic.push_back(go);
    return r;
}

void PointLamp(Vec3 pos, Color color, float intensity, float range) {
    GameObject* go = CreateGameObject("Lamp");
    go->transform().SetPosition(pos);
    auto* l = go->AddComponent<Light>();
    l->type = LightType::Point;
    l->color = color;
    l->intensity = intensity;
    l->range = range;
}

// Neither vsync nor frame pacing: the bench times the work, not the waiting.
std::unique_ptr<RenderSystem> UnpacedRender(int quality, int width, int height, std::string* error) {
    RenderConfig cfg;
    cfg.width = width;
    cfg.height = height;
    cfg.vsync = false;
    cfg.paceFrames = false;
    cfg.qualityLevel = quality;
    // Yields null on failure, with the reason in error; each caller tests for that before handing
    // the system to its engine.
    return RenderSystem::Create(cfg, error);
}

// Builds the whole fixture in daylight with the flashlight off, or returns null when no renderer
// can be created. Callers change the result afterwards, with SetNight or a new camera pose, before
// they step the engine.
std::unique_ptr<Compound> BuildCompound(int quality, int width, int height) {
    // Render settings are shared by the whole process, so the black sky and dense fog of an
    // earlier dark run would otherwise carry over into this scene.
    RenderSettings::Reset();
    auto c = std::make_unique<Compound>();
    std::string error;
    auto rs = UnpacedRender(quality, width, height, &error);
    if (!rs) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return nullptr;
    }
    // The engine takes ownership here; the returned pointer is kept for statistics, waiting and
    // screenshots.
    c->render = c->engine.AddSystem(std::move(rs));
    c->engine.scenes().NewScene("compound");
    RenderSettings::SetSkyColor({0.55f, 0.6f, 0.66f, 1});
    RenderSettings::SetAmbientLight({0.32f, 0.33f, 0.36f, 1});
    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor({0.55f, 0.6f, 0.66f, 1});
    RenderSettings::SetFogDensity(0.03f);

    // The 500 boxes of the layout, all static.
    for (const fixture::Box& b : fixture::CompoundLayout()) {
        // Everything but the props is textured in world units at half tiling, while props keep
        // ordinary coordinates and a tiling of 1.
        bool big = b.kind != fixture::BoxKind::Prop;
        AddRenderer(*c, fixture::KindName(b.kind), PrimitiveType::Box, b.center, b.size, b.yaw, b.color, fixture::TextureFor(b.kind),
                    true, big, big ? Vec2{0.5f, 0.5f} : Vec2{1, 1});
    }
    // Props up to 2,000 objects: barrels, rubble, planks and cans (static), and the dynamic ones.
    fixture::detail::Lcg rng{7u};
    // Draws points until one lies outside both the house (14 by 12 m) and the pad (9 by 9 m).
    // Those cover 249 of the yard's 3249 square metres, so about 8 % of the draws are repeated and
    // the loop ends quickly. A point such as (-10, 10) is inside the house and is drawn again.
    auto yardPoint = [&](float& x, float& z) {
        for (;;) {
            x = rng.Range(-28.5f, 28.5f);
            z = rng.Range(-28.5f, 28.5f);
            bool inHouse = x > -21 && x < -7 && z > 7 && z < 19;
            bool onPad = std::fabs(x - 15) < 4.5f && std::fabs(z) < 4.5f;
            if (!inHouse && !onPad) return;
        }
    };
    // With 500 boxes already counted this gives 2000 - 100 - 500 = 1400 static props. Keep it
    // after the layout loop, since it reads the running count.
    const int staticProps = kObjects - kDynamic - c->objects;
    for (int i = 0; i < staticProps; ++i) {
        float x, z;
        yardPoint(x, z);
        // The remainder fixes the mix of shapes: 1400 props are 175 rounds of eight, which makes
        // 350 barrels, 350 planks, 350 cans, 175 stones and 175 crates.
        switch (i % 8) {
            case 0:
            case 4:
                // The centre height is half the object's height, so the barrel stands on y = 0;
                // crates and cans follow the same rule.
                AddRenderer(*c, "Barrel", PrimitiveType::Cylinder, {x, 0.45f, z}, {0.6f, 0.9f, 0.6f}, 0,
                            {0.3f, 0.36f, 0.3f, 1}, "metal", true);
                break;
            case 1: {
                float s = rng.Range(0.15f, 0.45f);
                // Sunk slightly into the ground: the centre is at 0.3 s but half the height is
                // 0.35 s. For s = 0.4 the stone reaches from -0.02 to 0.26 m.
                AddRenderer(*c, "Stone", PrimitiveType::Sphere, {x, s * 0.3f, z}, {s, s * 0.7f, s * 1.2f},
                            rng.Range(0, 180), {0.45f, 0.43f, 0.4f, 1}, "concrete", true);
                break;
            }
            case 5: {
                float sz = rng.Range(0.4f, 0.9f);
                AddRenderer(*c, "Crate", PrimitiveType::Box, {x, sz * 0.5f, z}, {sz, sz, sz}, rng.Range(0, 90),
                            {0.55f, 0.42f, 0.26f, 1}, "planks", true);
                break;
            }
            case 2:
            case 6:
                // The centre at 0.03 m less half the 0.05 m thickness leaves the underside 5 mm
                // above y = 0.
                AddRenderer(*c, "Plank", PrimitiveType::Box, {x, 0.03f, z}, {0.2f, 0.05f, rng.Range(1.0f, 2.5f)},
                            rng.Range(0, 180), {0.5f, 0.38f, 0.25f, 1}, "planks", true);
                break;
            case 3:
            case 7:
                AddRenderer(*c, "Can", PrimitiveType::Cylinder, {x, 0.08f, z}, {0.12f, 0.16f, 0.12f}, 0,
                            {0.6f, 0.2f, 0.15f, 1}, nullptr, true);
                break;
        }
    }
    for (int i = 0; i < kDynamic; ++i) {
        float x, z;
        yardPoint(x, z);
        // The first dynamic object is the enemy at a fixed place, so the point just drawn goes
        // unused, though it still advances the random sequence. Of the other 99, indices divisible
        // by 3 give 33 pickups and the rest 66 items.
        if (i == 0) {
            AddRenderer(*c, "Enemy", PrimitiveType::Capsule, {2, 0.9f, -12}, {0.6f, 1.8f, 0.6f}, 0,
                        {0.2f, 0.2f, 0.22f, 1}, nullptr, false);
        } else if (i % 3 == 0) {
            AddRenderer(*c, "Pickup", PrimitiveType::Wedge, {x, 0.1f, z}, {0.3f, 0.2f, 0.4f}, rng.Range(0, 360),
                        {0.8f, 0.7f, 0.2f, 1}, nullptr, false);
        } else {
            AddRenderer(*c, "Item", PrimitiveType::Box, {x, 0.15f, z}, {0.3f, 0.3f, 0.3f}, rng.Range(0, 360),
                        {0.25f, 0.35f, 0.6f, 1}, "metal", false);
        }
    }

    GameObject* sun = CreateGameObject("Sun");
    // A directional light is defined by its rotation, so no position is set.
    sun->transform().SetRotation(Quat::Euler(40, 35, 0));
    c->sun = sun->AddComponent<Light>();
    c->sun->type = LightType::Directional;
    c->sun->color = {1.0f, 0.93f, 0.82f, 1};
    c->sun->intensity = 1.1f;
    PointLamp({-8.5f, 2.6f, 7.5f}, {1.0f, 0.75f, 0.45f, 1}, 2.0f, 8);
    PointLamp({20, 2.2f, 17.5f}, {1.0f, 0.75f, 0.45f, 1}, 2.0f, 7);
    PointLamp({22, 5.5f, -22}, {0.9f, 0.9f, 1.0f, 1}, 2.0f, 10);
    PointLamp({15, 1.0f, 0}, {1.0f, 0.3f, 0.25f, 1}, 1.5f, 6);
    PointLamp({0, 3.5f, -28}, {1.0f, 0.8f, 0.6f, 1}, 2.0f, 9);

    // The player at the gate, looking into the yard towards the house; the flashlight on the camera.
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPositionAndRotation({3, 1.7f, -26}, Quat::Euler(4, -28, 0));
    c->camera = cam->AddComponent<Camera>();
    c->camera->postProcessing = true;
    c->camera->fieldOfView = 65;
    // Parented to the camera, so the beam follows the sway that Animate applies without being
    // moved itself.
    GameObject* torch = CreateGameObject("Flashlight", &cam->transform());
    torch->transform().SetLocalPosition({0.2f, -0.2f, 0});
    c->flashlight = torch->AddComponent<Light>();
    c->flashlight->type = LightType::Spot;
    c->flashlight->range = 18;
    c->flashlight->spotAngle = 55;
    c->flashlight->intensity = 1.5f;
    c->flashlight->color = {1.0f, 0.95f, 0.85f, 1};
    c->flashlight->SetEnabled(false);  // picked up and switched on in the dark mode
    return c;
}

// The camera sways a little each frame (as the head bob would), and the dynamic objects spin.
void Animate(Compound& c, int frame) {
    // Poses depend on the frame number and not on a clock, so a slow and a fast machine render the
    // same sequence of views.
    float t = static_cast<float>(frame) / 60.0f;
    // Pitch stays within 2 degrees of 4 and yaw within 6 degrees of -28, so the view changes
    // slightly from frame to frame while still facing the house.
    c.camera->transform().SetRotation(Quat::Euler(4 + std::sin(t) * 2, -28 + std::sin(t * 0.7f) * 6, 0));
    // Every object turns one degree a frame, offset by 7 degrees per index: at frame 10 the object
    // with index 3 has a yaw of 31 degrees. Each transform therefore changes every frame.
    for (size_t i = 0; i < c.dynamic.size(); ++i)
        c.dynamic[i]->transform().SetRotation(Quat::Euler(0, static_cast<float>(frame + static_cast<int>(i) * 7), 0));
}

// The dark mode: no sun, black fog; the lamps and the flashlight on the camera only.
void SetNight(Compound& c) {
    // Expects a scene built by BuildCompound, whose sun and flashlight are set. Nothing here
    // switches back to day; the next build's Reset does that for the settings. The point lamps are
    // left as they are.
    c.sun->SetEnabled(false);
    c.flashlight->SetEnabled(true);
    RenderSettings::SetAmbientLight({0.03f, 0.03f, 0.05f, 1});
    RenderSettings::SetSkyColor({0.01f, 0.01f, 0.02f, 1});
    RenderSettings::SetFogColor({0.01f, 0.01f, 0.02f, 1});
    RenderSettings::SetFogDensity(0.12f);
}

// Arg 0: quality level; arg 1: 0 the day (sun, lamps, flashlight off), 1 the dark mode.
void BM_CompoundFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    const int quality = static_cast<int>(state.range(0));
    const bool night = state.range(1) != 0;
    auto c = BuildCompound(quality, 1280, 720);
    if (!c) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    // Applied before the warm-up, so the untimed frames already run under the lighting to be
    // measured.
    if (night) SetNight(*c);
    // Warm-up: textures, uploads and the static batches.
    for (int i = 0; i < 5; ++i) c->engine.Step(1.0f / 60);
    // Finishes the warm-up's rendering before the first CPU reading, so its cost does not fall
    // into the measured frames.
    c->render->WaitForGPU();
    int frame = 0;
    double submit = 0, engineShare = 0, swap = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        Animate(*c, ++frame);
        c->engine.Step(1.0f / 60);
        // The statistics are read after every step and summed, to be divided by the iteration
        // count below.
        submit += c->render->stats().submitMs;
        engineShare += c->render->stats().engineMs;
        swap += c->render->stats().swapMs;
    }
    // Rendering may still be queued when the loop ends; waiting first lets the CPU difference
    // include the last frames' work.
    c->render->WaitForGPU();
    const double cpu = ProcessCpuSeconds() - cpu0;
    // Unlike the summed times, the draw, triangle, batch and shadow counts come from this one
    // reading after the last frame.
    const RenderStats& s = c->render->stats();
    // All threads' CPU per frame: on two cores the frame rate cannot exceed 2000 / cpu_ms.
    state.counters["cpu_ms"] = cpu * 1000.0 / static_cast<double>(state.iterations());
    // A rate counter divides by elapsed time, which is wall time because the registration asks for
    // UseRealTime. The result is frames per second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["submit_ms"] = submit / static_cast<double>(state.iterations());
    // The renderer's own part of submit_ms (the rest is inside the GL's calls).
    state.counters["engine_ms"] = engineShare / static_cast<double>(state.iterations());
    // Wall time in the buffer swap: waiting there means the rasteriser had not caught up.
    state.counters["swap_ms"] = swap / static_cast<double>(state.iterations());
    state.counters["objects"] = c->objects;
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = s.triangles;
    state.counters["batches"] = s.staticBatches;
    state.counters["shadows"] = s.shadows;
}
// Quality 2 runs by day and by night, and levels 0, 3 and 4 by day only. Real time drives the
// iteration count, because the main thread's CPU time alone would miss work done in other threads
// and waits in the swap.
BENCHMARK(BM_CompoundFrame)
    ->ArgNames({"quality", "night"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({0, 0})
    ->Args({3, 0})
    ->Args({4, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

// The full-screen passes alone (clear, post, the copy up to the window): what every frame
// costs before any geometry, all threads' CPU included.
void BM_EmptyFrame(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    RenderSettings::Reset();
    Engine engine{EngineConfig{.headless = false}};
    std::string error;
    auto rs = UnpacedRender(static_cast<int>(state.range(0)), 1280, 720, &error);
    if (!rs) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    RenderSystem* render = engine.AddSystem(std::move(rs));
    engine.scenes().NewScene("empty");
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    // The camera is the only object in the scene, and post-processing is on so that its pass is
    // part of the cost.
    cam->AddComponent<Camera>()->postProcessing = true;
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    // As in the compound benchmark, the wait keeps the five warm-up frames out of the CPU reading
    // that follows.
    render->WaitForGPU();
    const double cpu0 = ProcessCpuSeconds();
    double submit = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        submit += render->stats().submitMs;
    }
    render->WaitForGPU();
    state.counters["cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000.0 / static_cast<double>(state.iterations());
    state.counters["submit_ms"] = submit / static_cast<double>(state.iterations());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EmptyFrame)->ArgName("level")->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

// What the driver charges the submitting thread per draw and per triangle: `draws` movers
// (each its own material, so none are merged) of `tris` small camera-facing triangles each,
// lit like the level-2 scene (sun, four lamps, fog); arg 2: 1 shares the vertices of a grid,
// 0 gives every triangle its own three. Fit submit_ms = a * draws + b * draws * tris.
void BM_DrawCost(benchmark::State& state) {
    Log::SetLevel(LogLevel::Warning);
    RenderSettings::Reset();
    const int draws = static_cast<int>(state.range(0)), tris = static_cast<int>(state.range(1));
    const bool shared = state.range(2) != 0;
    Engine engine{EngineConfig{.headless = false}};
    std::string error;
    auto rs = UnpacedRender(2, 1280, 720, &error);
    if (!rs) {
        state.SkipWithError("no GL window (set SDL_VIDEODRIVER=offscreen)");
        return;
    }
    RenderSystem* render = engine.AddSystem(std::move(rs));
    engine.scenes().NewScene("draws");
    RenderSettings::SetFog(true);
    RenderSettings::SetFogDensity(0.03f);
    // A patch of 0.4 m facing the camera (-Z), quads of a strip cut into triangles.
    auto mesh = std::make_shared<Mesh>();
    // Two triangles make a quad, so 64 gives 32 quads; the maximum keeps at least one quad for
    // counts below 2.
    const int quads = std::max(1, tris / 2);
    for (int q = 0; q < quads; ++q) {
        // Quad q covers its share of the strip from -0.2 to 0.2: with 32 quads each is 0.0125 m
        // wide and the first ends at -0.1875. The patch keeps its size whatever the triangle
        // count, so only the triangles get smaller.
        const float x0 = -0.2f + 0.4f * static_cast<float>(q) / static_cast<float>(quads);
        const float x1 = -0.2f + 0.4f * static_cast<float>(q + 1) / static_cast<float>(quads);
        // Corners run bottom left, bottom right, top right, top left; both index patterns below
        // rely on this order.
        const MeshVertex v[4] = {{{x0, -0.2f, 0}, {0, 0, -1}, {0, 0}},
                                 {{x1, -0.2f, 0}, {0, 0, -1}, {1, 0}},
                                 {{x1, 0.2f, 0}, {0, 0, -1}, {1, 1}},
                                 {{x0, 0.2f, 0}, {0, 0, -1}, {0, 1}}};
        if (shared) {
            // Only the first quad adds a left edge; each later one reuses the right edge of its
            // neighbour. That gives 2 + 2 * quads vertices, 66 for 64 triangles, against 192 when
            // nothing is shared.
            if (q == 0) {
                mesh->vertices.push_back(v[0]);
                mesh->vertices.push_back(v[3]);
            }
            const auto b = static_cast<uint32_t>(mesh->vertices.size());  // b: bottom right, b+1: top right
            mesh->vertices.push_back(v[1]);
            mesh->vertices.push_back(v[2]);
            // The two vertices before b are the left edge, bottom then top. For the first quad b
            // is 2 and the triangles are 0, 2, 3 and 0, 3, 1; for the second b is 4 and they are
            // 2, 4, 5 and 2, 5, 3.
            mesh->indices.insert(mesh->indices.end(), {b - 2, b, b + 1, b - 2, b + 1, b - 1});
        } else {
            // The same two triangles as in the shared case, but every index gets a vertex of its
            // own. The index is pushed before the vertex, so the current size is the position the
            // vertex will take.
            for (int k : {0, 1, 2, 0, 2, 3}) {
                mesh->indices.push_back(static_cast<uint32_t>(mesh->vertices.size()));
                mesh->vertices.push_back(v[k]);
            }
        }
    }
    // Both calls come after the last quad, when vertices and indices are complete, and before any
    // renderer is given the mesh.
    mesh->FixWinding();
    mesh->MarkChanged();
    // The smallest square grid that holds all the patches: 20 draws give a side of 5, 80 give 9
    // and 320 give 18. The last rows may stay partly or wholly empty.
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(draws))));
    for (int i = 0; i < draws; ++i) {
        GameObject* go = CreateGameObject("Patch");
        const float u = static_cast<float>(i % side) / static_cast<float>(side) - 0.5f;
        const float v = static_cast<float>(i / side) / static_cast<float>(side) - 0.5f;
        go->transform().SetPosition({u * 8, 1.5f + v * 4.5f, 6});
        auto* r = go->AddComponent<MeshRenderer>();
        // All patches use one mesh, so its vertex data exists once however many draws are asked
        // for.
        r->SetMesh(mesh);
        auto m = Material::Create();
        // Red rises from 0.5 towards 1 with the index, so no two patches have the same colour.
        m->SetColor({0.5f + 0.5f * static_cast<float>(i) / static_cast<float>(draws), 0.5f, 0.4f, 1});
        m->SetTexture("concrete");
        r->SetSharedMaterial(m);
    }
    GameObject* sun = CreateGameObject("Sun");
    sun->transform().SetRotation(Quat::Euler(40, 35, 0));
    sun->AddComponent<Light>()->type = LightType::Directional;
    // The lamps stand at x = -3, -1, 1 and 3, two metres in front of the patches.
    for (int i = 0; i < 4; ++i) PointLamp({-3.0f + 2.0f * static_cast<float>(i), 2.5f, 4}, Color::White(), 1.0f, 6);
    GameObject* cam = CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPositionAndRotation({0, 1.5f, 0}, Quat::Euler(0, 0, 0));
    cam->AddComponent<Camera>()->postProcessing = true;
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    render->WaitForGPU();
    double submit = 0;
    for (auto _ : state) {
        engine.Step(1.0f / 60);
        submit += render->stats().submitMs;
    }
    render->WaitForGPU();
    const RenderStats& s = render->stats();
    state.counters["submit_ms"] = submit / static_cast<double>(state.iterations());
    state.counters["draws"] = s.drawCalls;
    state.counters["tris"] = s.triangles;
    // Vertices over all draws, not stored ones: 66 shared vertices drawn 320 times count as 21120.
    state.counters["verts"] = static_cast<double>(mesh->vertices.size()) * draws;
}
// Every combination of the three lists is run, 18 in all, so the fit can separate the cost per
// draw from the cost per triangle.
BENCHMARK(BM_DrawCost)
    ->ArgNames({"draws", "tris", "shared"})
    ->ArgsProduct({{20, 80, 320}, {2, 64, 256}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(0.3);

// Renders each listed view to a PNG in dir, which is created if needed. It stops and returns false
// at the first scene that cannot be built or image that cannot be saved; files already written
// stay.
bool WriteShots(const std::string& dir) {
    std::filesystem::create_directories(dir);
    struct Shot {
        const char* file;
        int quality;
        int pack;
        Vec3 pos;
        Vec3 euler;
        bool night;
        bool debug;
        // Defaulted so that entries may leave it out; only the overhead view turns fog off. The
        // entries below are positional, so a new field belongs at the end.
        bool noFog = false;
    };
    const Shot shots[] = {
        {"compound_q2_gate.png", 2, 0, {3, 1.7f, -26}, {4, -28, 0}, false, false},
        {"compound_q0_gate.png", 0, 0, {3, 1.7f, -26}, {4, -28, 0}, false, false},
        {"compound_q4_house.png", 4, 1, {-6, 1.7f, 2}, {5, -40, 0}, false, false},
        {"compound_q2_overhead.png", 2, 0, {0, 45, -48}, {45, 0, 0}, false, false, true},
        {"compound_q3_gate.png", 3, 0, {3, 1.7f, -26}, {4, -28, 0}, false, false},
        {"compound_q2_night_flashlight.png", 2, 0, {-2, 1.7f, -10}, {8, -10, 0}, true, false},
        {"compound_q2_debug_lines.png", 2, 0, {3, 1.7f, -26}, {4, -28, 0}, false, true},
    };
    for (const Shot& s : shots) {
        // Each shot gets a scene of its own, which is destroyed at the end of the loop body.
        // Quality can thus differ between shots, and settings changed for one do not reach the
        // next.
        auto c = BuildCompound(s.quality, 1280, 720);
        if (!c) return false;
        c->render->SetTexturePack(s.pack);
        c->camera->transform().SetPositionAndRotation(s.pos, Quat::Euler(s.euler));
        if (s.night) SetNight(*c);
        // Must follow BuildCompound, which switches fog on.
        if (s.noFog) RenderSettings::SetFog(false);
        DebugDraw::SetEnabled(s.debug);
        for (int i = 0; i < 3; ++i) {
            if (s.debug)
                for (size_t k = 0; k < c->dynamic.size(); ++k)
                    DebugDraw::AddBox(c->dynamic[k]->transform().localToWorldMatrix(), {}, {0.5f, 0.5f, 0.5f},
                                      {0.2f, 1, 0.3f, 1});
            // Two frames are stepped, but the boxes are added three times: the last set is left
            // pending for SaveScreenshot.
            if (i < 2) c->engine.Step(1.0f / 60);
        }
        const std::string path = dir + "/" + s.file;
        if (!c->render->SaveScreenshot(path)) return false;
        const RenderStats& st = c->render->stats();
        std::printf("%s: %d objects, %d draws, %d tris, submit %.2f ms (engine %.2f ms)\n", path.c_str(), c->objects,
                    st.drawCalls, st.triangles, st.submitMs, st.engineMs);
        // Debug drawing is static state outside the compound, so it is switched off and emptied
        // here before the next shot.
        DebugDraw::SetEnabled(false);
        DebugDraw::Clear();
    }
    return true;
}

}  // namespace

// Replaces the library's standard main so that screenshots can be requested instead of a benchmark
// run. Exit codes are 0 for success, 1 for a failed screenshot run and 2 for an unknown argument.
int main(int argc, char** argv) {
    // Checked before Initialize, so the library does not see this option; the first match decides
    // and no benchmark runs. The 8 is the length of the prefix, and what follows it is the
    // directory.
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--shots=", 8) == 0) return WriteShots(argv[i] + 8) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    // Initialize removes the flags it knows from argv, so whatever remains is unrecognised.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
