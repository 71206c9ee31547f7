// The GL path under SDL_VIDEODRIVER=offscreen: a lit box in a screenshot, packs, quality, shadows,
// point and spot lights, debug lines, overlays; and the message when there is no display.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/core/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

using namespace engine;

namespace {

struct Image {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* at(float fx, float fy) const {  // fractions of the image, top left origin
        int x = std::clamp(static_cast<int>(fx * static_cast<float>(w)), 0, w - 1);
        int y = std::clamp(static_cast<int>(fy * static_cast<float>(h)), 0, h - 1);
        return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
    int luma(float fx, float fy) const {
        const uint8_t* p = at(fx, fy);
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    }
};

class RenderGL : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        RenderConfig cfg;
        cfg.width = 320;
        cfg.height = 240;
        cfg.vsync = false;
        cfg.paceFrames = false;
        cfg.qualityLevel = 3;
        std::string error;
        auto rs = RenderSystem::Create(cfg, &error);
        ASSERT_NE(rs, nullptr) << error;
        render = engine.AddSystem(std::move(rs));
        engine.scenes().NewScene("gl");
        RenderSettings::SetAmbientLight({0.1f, 0.1f, 0.1f, 1});
        RenderSettings::SetSkyColor({0, 0, 0.3f, 1});

        GameObject* cam = CreateGameObject("Cam");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -4});
        camera = cam->AddComponent<Camera>();
        GameObject* sun = CreateGameObject("Sun");
        // Light travels right, down and forward: the box's -X face is lit, the +X face is not.
        sun->transform().SetRotation(Quat::LookRotation(Vec3{1, -0.3f, 0.4f}.Normalized()));
        auto* l = sun->AddComponent<Light>();
        l->type = LightType::Directional;
        l->intensity = 1.0f;
        GameObject* box = CreateGameObject("Box");
        box->transform().SetEulerAngles({0, 45, 0});
        renderer = box->AddComponent<MeshRenderer>();
        renderer->color = {0.9f, 0.6f, 0.2f, 1};
        renderer->size = {1.5f, 1.5f, 1.5f};
    }
    Image Shot() {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("captive_render_" + std::to_string(::getpid()) + ".png")).string();
        Image img;
        if (!render->SaveScreenshot(path)) return img;
        int comp = 0;
        uint8_t* data = stbi_load(path.c_str(), &img.w, &img.h, &comp, 4);
        if (data) {
            img.px.assign(data, data + static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4);
            stbi_image_free(data);
        }
        std::filesystem::remove(path);
        return img;
    }
    Engine engine{EngineConfig{.headless = false}};
    RenderSystem* render = nullptr;
    Camera* camera = nullptr;
    MeshRenderer* renderer = nullptr;
};

}  // namespace

TEST_F(RenderGL, screenshot_shows_a_lit_box_on_the_sky) {
    engine.Step(1.0f / 60);
    Image img = Shot();
    ASSERT_EQ(img.w, 320);
    ASSERT_EQ(img.h, 240);
    // Corner: the sky colour.
    const uint8_t* sky = img.at(0.02f, 0.02f);
    EXPECT_LT(sky[0], 10);
    EXPECT_NEAR(sky[2], 77, 3);
    // The box turned 45 degrees shows its -X face on the left (lit) and +Z face on the right.
    const uint8_t* lit = img.at(0.42f, 0.5f);
    EXPECT_GT(lit[0], lit[2] + 40) << "the box's orange, not the sky";
    EXPECT_GT(img.luma(0.42f, 0.5f), img.luma(0.58f, 0.5f) + 30) << "lit face brighter than the face turned away";
    EXPECT_GT(render->stats().drawCalls, 0);
    EXPECT_GT(render->stats().triangles, 0);
}

TEST_F(RenderGL, material_colour_fog_and_texture_pack_change_the_pixels) {
    engine.Step(1.0f / 60);
    Image before = Shot();
    renderer->material()->SetColor("_BaseColor", Color::Green());
    Image green = Shot();
    const uint8_t* g = green.at(0.42f, 0.5f);
    EXPECT_GT(g[1], g[0] + 40);

    RenderSettings::SetFog(true);
    RenderSettings::SetFogColor({1, 1, 1, 1});
    RenderSettings::SetFogDensity(2.0f);
    Image fogged = Shot();
    EXPECT_GT(fogged.luma(0.42f, 0.5f), 200) << "dense white fog swallows the box";
    RenderSettings::SetFog(false);

    renderer->material()->SetColor("_BaseColor", Color::White());
    renderer->material()->SetTexture("brick");
    Image worn = Shot();
    render->SetTexturePack(1);
    Image clean = Shot();
    EXPECT_NE(worn.px, clean.px);
    EXPECT_NE(before.px, worn.px);
}

TEST_F(RenderGL, resolution_scale_and_post_processing_follow_the_quality_level) {
    camera->postProcessing = true;
    render->SetQualityLevel(0);
    engine.Step(1.0f / 60);
    EXPECT_EQ(render->stats().sceneWidth, 128);
    EXPECT_FALSE(render->stats().postProcessing);
    EXPECT_FALSE(render->stats().shadows);
    render->SetQualityLevel(2);
    engine.Step(1.0f / 60);
    EXPECT_EQ(render->stats().sceneWidth, 160);
    EXPECT_TRUE(render->stats().postProcessing);
    EXPECT_FALSE(render->stats().shadows) << "shadows start at High";
    render->SetQualityLevel(3);
    engine.Step(1.0f / 60);
    EXPECT_EQ(render->stats().sceneWidth, 320);
    EXPECT_TRUE(render->stats().shadows);
    // Vignette darkens the corners relative to no post-processing.
    camera->clear = CameraClear::SolidColor;
    camera->backgroundColor = {0.6f, 0.6f, 0.6f, 1};
    camera->grain = 0;
    Image post = Shot();
    camera->postProcessing = false;
    Image plain = Shot();
    EXPECT_LT(post.luma(0.01f, 0.01f) + 20, plain.luma(0.01f, 0.01f));
}

TEST_F(RenderGL, small_movers_with_one_look_share_a_draw_and_keep_their_place_and_shading) {
    // The fixture's box and a copy to its right: one material, merged into one draw.
    renderer->size = {0.8f, 0.8f, 0.8f};
    renderer->transform().SetPosition({-0.9f, 0, 0});
    GameObject* twin = CreateGameObject("Twin");
    twin->transform().SetPositionAndRotation({0.9f, 0, 0}, Quat::Euler(0, 45, 0));
    auto* r2 = twin->AddComponent<MeshRenderer>();
    r2->color = renderer->color;
    r2->size = renderer->size;
    ASSERT_EQ(r2->sharedMaterial(), renderer->sharedMaterial());
    render->SetQualityLevel(2);  // no shadow pass: the scene is one draw
    engine.Step(1.0f / 60);
    Image merged = Shot();
    EXPECT_EQ(render->stats().dynamicDrawn, 2);
    const int sceneDraws = render->stats().drawCalls;
    // Each box shows its lit -X face left of its centre and the darker +Z face right of it.
    for (float cx : {0.5f - 0.17f, 0.5f + 0.17f}) {
        SCOPED_TRACE(cx);
        EXPECT_GT(merged.at(cx - 0.04f, 0.5f)[0], merged.at(cx - 0.04f, 0.5f)[2] + 40) << "orange box, not sky";
        EXPECT_GT(merged.luma(cx - 0.04f, 0.5f), merged.luma(cx + 0.04f, 0.5f) + 30);
    }
    // Drawn one by one (different looks), the picture is the same.
    r2->material()->SetColor(Color{0.9f, 0.6f, 0.2f, 1});
    engine.Step(1.0f / 60);
    Image single = Shot();
    EXPECT_EQ(render->stats().drawCalls, sceneDraws + 1);
    int differing = 0;
    for (size_t i = 0; i < merged.px.size(); ++i) differing += std::abs(merged.px[i] - single.px[i]) > 8;
    EXPECT_LT(differing, static_cast<int>(merged.px.size() / 200));
}

TEST_F(RenderGL, small_static_props_go_coarse_then_vanish_with_distance_but_walls_stay) {
    renderer->SetEnabled(false);  // only static geometry below
    auto addStatic = [&](const char* name, PrimitiveType type, Vec3 size) {
        GameObject* go = CreateGameObject(name);
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshName = Mesh::PrimitiveName(type);
        r->size = size;
        r->isStatic = true;
        return go;
    };
    const Vec3 canSize{0.12f, 0.16f, 0.12f};
    GameObject* can = addStatic("Can", PrimitiveType::Cylinder, canSize);
    GameObject* wall = addStatic("Wall", PrimitiveType::Box, {4, 3, 0.3f});
    const int wallTris = 12;
    const int full = static_cast<int>(Mesh::Primitive(PrimitiveType::Cylinder, canSize)->triangleCount());
    const int coarse = static_cast<int>(Mesh::Primitive(PrimitiveType::Cylinder, canSize, false, true)->triangleCount());
    ASSERT_LT(coarse, full);
    struct Case {
        int quality;
        float z;       // the camera is at z = -4
        int canTris;   // 0: dropped
    } cases[] = {
        {4, 1, full},     // Ultra: full detail within 7.7 m of a 0.12 m can
        {4, 30, coarse},  // and coarse beyond, never dropped
        {2, 1, coarse},   // Medium: coarse beyond 3 m
        {2, 30, 0},       // and dropped beyond 18 m
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("quality " + std::to_string(c.quality) + " at z " + std::to_string(c.z));
        render->SetQualityLevel(c.quality);
        can->transform().SetPosition({0, -0.5f, c.z});
        wall->transform().SetPosition({1, 0, c.z + 3});
        engine.Step(1.0f / 60);
        EXPECT_EQ(render->stats().triangles, wallTris + c.canTris);
        EXPECT_EQ(render->stats().chunksCulled, c.canTris == 0 ? 1 : 0);
    }
}

// At Medium a 0.12 m can goes past 18 m; in fog its faded contrast counts as well.
TEST_F(RenderGL, fog_drops_small_props_sooner_but_not_near_the_camera_nor_walls) {
    renderer->SetEnabled(false);
    render->SetQualityLevel(2);
    auto addStatic = [&](PrimitiveType type, Vec3 size) {
        GameObject* go = CreateGameObject("Static");
        auto* r = go->AddComponent<MeshRenderer>();
        r->meshName = Mesh::PrimitiveName(type);
        r->size = size;
        r->isStatic = true;
        return go;
    };
    GameObject* can = addStatic(PrimitiveType::Cylinder, {0.12f, 0.16f, 0.12f});
    GameObject* wall = addStatic(PrimitiveType::Box, {4, 3, 0.3f});
    const int wallTris = 12;
    struct Case {
        float density;  // 0: no fog
        float z;        // the camera is at z = -4
        bool canDrawn;
    } cases[] = {
        {0, 8, true},          // 12 m without fog: kept
        {0.12f, 8, false},     // the same in the night's fog, a quarter of its contrast left
        {0.12f, -2.5f, true},  // 1.5 m from the camera
        {0.5f, -2.8f, true},   // a metre away in a fog far thicker than any scene's
        {0.03f, 6, true},      // 10 m in the day's fog
        {0.5f, 12, false},     // the can is lost in thick fog; the wall behind it is not
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("fog " + std::to_string(c.density) + " at z " + std::to_string(c.z));
        RenderSettings::SetFog(c.density > 0);
        RenderSettings::SetFogDensity(c.density);
        can->transform().SetPosition({0, -0.5f, c.z});
        wall->transform().SetPosition({1, 0, c.z + 3});  // the wall stays whatever the fog
        engine.Step(1.0f / 60);
        const int canTris = render->stats().triangles - wallTris;
        if (c.canDrawn) EXPECT_GT(canTris, 0);
        else EXPECT_EQ(canTris, 0);
        EXPECT_EQ(render->stats().chunksCulled, c.canDrawn ? 0 : 1);
    }
}

// Static walls this near the camera go through the depth pass first; the colour pass must still
// shade them (equal depths pass) and what they hide must not show through.
TEST_F(RenderGL, a_static_wall_beside_the_camera_is_shaded_over_what_it_hides) {
    renderer->SetEnabled(false);
    render->SetQualityLevel(2);
    auto wall = [&](Vec3 at, Color c) {
        GameObject* go = CreateGameObject("Wall");
        go->transform().SetPosition(at);
        auto* r = go->AddComponent<MeshRenderer>();
        r->size = {3, 3, 0.2f};
        r->color = c;
        r->isStatic = true;
    };
    wall({0, 0, 6}, {0.1f, 0.9f, 0.1f, 1});      // 10 m away, green
    wall({0, 0, -2.5f}, {0.9f, 0.1f, 0.1f, 1});  // 1.5 m away, red
    for (int i = 0; i < 2; ++i) engine.Step(1.0f / 60);
    Image img = Shot();
    ASSERT_GT(img.w, 0);
    const uint8_t* p = img.at(0.5f, 0.5f);
    EXPECT_GT(p[0], p[1] + 30) << "the near wall's red, neither the sky nor the far wall";
    EXPECT_GT(p[0], p[2] + 30);
}

TEST_F(RenderGL, overlays_draw_after_the_scene_until_removed) {
    int calls = 0;
    int id = render->AddOverlay([&] { ++calls; });
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 2);
    render->RemoveOverlay(id);
    engine.Step(1.0f / 60);
    EXPECT_EQ(calls, 2);
    EXPECT_NE(render->nativeWindow(), nullptr);
    EXPECT_NE(render->glContext(), nullptr);
}

TEST_F(RenderGL, the_box_casts_a_shadow_on_the_floor_only_when_it_casts_shadows) {
    render->SetQualityLevel(3);
    GameObject* floor = CreateGameObject("Floor");
    floor->transform().SetPosition({0, -0.75f, 0});
    auto* f = floor->AddComponent<MeshRenderer>();
    f->meshName = "plane";
    f->size = {12, 0, 12};
    f->isStatic = true;
    // Light from high above and beyond the box, so its shadow falls towards the camera.
    for (Light* l : Light::all()) l->transform().SetRotation(Quat::LookRotation(Vec3{0.3f, -1, -0.8f}.Normalized()));
    camera->transform().SetPositionAndRotation({0, 3, -5}, Quat::Euler(30, 0, 0));
    auto meanLuma = [](const Image& img) {
        double sum = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) sum += img.luma((static_cast<float>(x) + 0.5f) / 20, (static_cast<float>(y) + 0.5f) / 20);
        return sum / 400;
    };
    Image shadowed = Shot();
    EXPECT_TRUE(render->stats().shadows);
    renderer->castShadows = false;
    Image unshadowed = Shot();
    EXPECT_LT(meanLuma(shadowed) + 2, meanLuma(unshadowed)) << "the shadow darkens part of the floor";
    render->SetQualityLevel(2);
    renderer->castShadows = true;
    engine.Step(1.0f / 60);
    EXPECT_FALSE(render->stats().shadows);
}

TEST_F(RenderGL, point_and_spot_lights_light_what_is_in_their_range_and_cone) {
    // Darkness: no sun, no ambient; the box is lit by one light at a time.
    for (Light* l : std::vector<Light*>(Light::all())) l->SetEnabled(false);
    RenderSettings::SetAmbientLight({0, 0, 0, 1});
    renderer->color = Color::White();
    GameObject* lamp = CreateGameObject("Lamp");
    auto* point = lamp->AddComponent<Light>();
    point->type = LightType::Point;
    point->range = 4;
    point->intensity = 2;
    GameObject* torch = CreateGameObject("Torch", &camera->transform());
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 10;
    spot->spotAngle = 40;
    spot->intensity = 3;
    struct Case {
        const char* what;
        bool pointOn;
        Vec3 lampAt;
        bool spotOn;
        float spotYaw;
        bool lit;
    } cases[] = {
        {"a lamp in front of the box", true, {0, 0, -2}, false, 0, true},
        {"the same lamp beyond its range", true, {0, 0, -8}, false, 0, false},
        {"the flashlight aimed at the box", false, {}, true, 0, true},
        {"the flashlight turned away", false, {}, true, 90, false},
    };
    for (const Case& c : cases) {
        point->SetEnabled(c.pointOn);
        lamp->transform().SetPosition(c.lampAt);
        spot->SetEnabled(c.spotOn);
        torch->transform().SetLocalRotation(Quat::Euler(0, c.spotYaw, 0));
        Image img = Shot();
        int centre = std::max(img.luma(0.42f, 0.5f), img.luma(0.58f, 0.5f));
        if (c.lit) EXPECT_GT(centre, 30) << c.what;
        else EXPECT_LT(centre, 8) << c.what;
    }
}

// The post pass is built from the steps each frame needs: the haze of a torch held in fog must
// show with and without the tone curve and the player's brightness, and only inside the beam.
TEST_F(RenderGL, a_held_torch_lights_the_fog_round_its_aim_whatever_else_the_post_pass_does) {
    renderer->gameObject().SetActive(false);
    RenderSettings::SetFog(true);
    RenderSettings::SetFogDensity(0.3f);
    RenderSettings::SetFogColor({0.1f, 0.1f, 0.1f, 1});
    RenderSettings::SetSkyColor({0.1f, 0.1f, 0.1f, 1});
    camera->grain = 0;
    GameObject* torch = CreateGameObject("Torch", &camera->transform());
    auto* spot = torch->AddComponent<Light>();
    spot->type = LightType::Spot;
    spot->range = 10;
    spot->spotAngle = 30;
    spot->intensity = 3;
    for (int level : {1, 2})  // without and with post-processing
        for (float brightness : {1.0f, 1.8f}) {
            camera->postProcessing = true;
            render->SetQualityLevel(level);
            render->SetBrightness(brightness);
            const std::string what = "level " + std::to_string(level) + ", brightness " + std::to_string(brightness);
            spot->SetEnabled(false);
            Image dark = Shot();
            spot->SetEnabled(true);
            Image lit = Shot();
            ASSERT_FALSE(dark.px.empty()) << what;
            EXPECT_GT(lit.luma(0.5f, 0.5f), dark.luma(0.5f, 0.5f) + 15) << what;
            EXPECT_NEAR(lit.luma(0.05f, 0.05f), dark.luma(0.05f, 0.05f), 3) << what << ": the corner is outside the beam";
        }
}

TEST_F(RenderGL, an_indoor_surface_takes_lamps_and_the_indoor_haze_but_not_the_sun) {
    engine.Step(1.0f / 60);
    const int sunlit = Shot().luma(0.42f, 0.5f);
    // The same box in the same place, under a roof.
    renderer->gameObject().SetActive(false);
    GameObject* box = CreateGameObject("Indoor Box");
    box->transform().SetEulerAngles({0, 45, 0});
    auto* indoor = box->AddComponent<MeshRenderer>();
    indoor->color = {0.9f, 0.6f, 0.2f, 1};
    indoor->size = {1.5f, 1.5f, 1.5f};
    indoor->shader = "Indoor";
    engine.Step(1.0f / 60);
    Image sheltered = Shot();
    EXPECT_LT(sheltered.luma(0.42f, 0.5f), sunlit - 30) << "the face towards the sun stays in the ambient light";
    EXPECT_NEAR(sheltered.luma(0.42f, 0.5f), sheltered.luma(0.58f, 0.5f), 12) << "both faces alike: no sun on either";
    GameObject* lamp = CreateGameObject("Lamp");
    lamp->transform().SetPosition({-1.2f, 0, -1.2f});
    auto* point = lamp->AddComponent<Light>();
    point->range = 4;
    point->intensity = 2;
    engine.Step(1.0f / 60);
    EXPECT_GT(Shot().luma(0.42f, 0.5f), sheltered.luma(0.42f, 0.5f) + 30) << "a lamp in the room still lights it";

    // Dense fog, the eye under a sheltered ceiling: the sheltered box takes the indoor haze, an
    // outdoor one beside it the sky's.
    GameObject* roof = CreateGameObject("Ceiling");
    roof->transform().SetPosition({0, 2.5f, -4});
    auto* ceiling = roof->AddComponent<MeshRenderer>();
    ceiling->size = {6, 0.2f, 6};
    ceiling->shader = "Indoor";
    ceiling->isStatic = true;
    GameObject* outdoor = CreateGameObject("Outdoor Box");
    outdoor->transform().SetPosition({1.2f, 0, 0});
    auto* standard = outdoor->AddComponent<MeshRenderer>();
    standard->size = {0.5f, 0.5f, 0.5f};
    box->transform().SetPosition({-1.2f, 0, 0});
    indoor->size = {0.5f, 0.5f, 0.5f};
    RenderSettings::SetFog(true);
    RenderSettings::SetFogDensity(3.0f);
    RenderSettings::SetFogColor({1, 1, 1, 1});
    RenderSettings::SetIndoorFogColor({0.1f, 0, 0, 1});
    engine.Step(1.0f / 60);
    Image fogged = Shot();
    const uint8_t* in = fogged.at(0.32f, 0.5f);
    EXPECT_GT(in[0], in[1] + 15) << "indoor haze: dark red";
    EXPECT_LT(fogged.luma(0.32f, 0.5f), 60);
    EXPECT_GT(fogged.luma(0.68f, 0.5f), 200) << "outdoor haze: the white fog";
    // From outside, the air between the eye and the room is the yard's: no dark pane.
    roof->SetActive(false);
    engine.Step(1.0f / 60);
    EXPECT_GT(Shot().luma(0.32f, 0.5f), 200) << "a room seen from outside fades into the outdoor fog";
}

TEST_F(RenderGL, brightness_lifts_the_dark_tones_keeps_black_and_lasts_until_changed) {
    RenderSettings::SetSkyColor({0, 0, 0, 1});
    engine.Step(1.0f / 60);
    Image plain = Shot();
    render->SetBrightness(1.8f);
    engine.Step(1.0f / 60);
    Image bright = Shot();
    EXPECT_GT(bright.luma(0.42f, 0.5f), plain.luma(0.42f, 0.5f) + 10) << "the box's shaded side lifts";
    EXPECT_LT(bright.luma(0.05f, 0.05f), 3) << "black sky stays black";
    render->SetBrightness(0.6f);
    engine.Step(1.0f / 60);
    EXPECT_LT(Shot().luma(0.42f, 0.5f), plain.luma(0.42f, 0.5f) - 5) << "and lowers below 1";
    for (const auto& [set, kept] : {std::pair{9.0f, RenderSystem::kMaxBrightness}, std::pair{0.0f, RenderSystem::kMinBrightness},
                                    std::pair{std::nanf(""), 1.0f}}) {
        render->SetBrightness(set);
        EXPECT_FLOAT_EQ(render->brightness(), kept) << set;
    }
}

TEST_F(RenderGL, a_halo_adds_a_soft_glow_that_fades_at_its_rim) {
    renderer->gameObject().SetActive(false);
    RenderSettings::SetSkyColor({0, 0, 0, 1});
    GameObject* glow = CreateGameObject("Halo");
    auto* halo = glow->AddComponent<MeshRenderer>();
    halo->meshName = "sphere";
    halo->size = {2, 2, 2};
    halo->shader = "Halo";
    halo->emission = {0.8f, 0.8f, 0.8f, 1};
    engine.Step(1.0f / 60);
    Image img = Shot();
    // The unit sphere 4 m away spans 0.22 of the height either side of the centre.
    const int centre = img.luma(0.5f, 0.5f), nearRim = img.luma(0.5f, 0.69f);
    EXPECT_GT(centre, 120);
    EXPECT_LT(nearRim, centre - 40) << "softer towards the rim";
    // Added light: a halo over a lit box brightens it rather than hiding it.
    renderer->gameObject().SetActive(true);
    glow->transform().SetPosition({0, 0, -2});
    engine.Step(1.0f / 60);
    Image over = Shot();
    glow->SetActive(false);
    engine.Step(1.0f / 60);
    EXPECT_GT(over.luma(0.42f, 0.5f), Shot().luma(0.42f, 0.5f) + 10);
}

TEST_F(RenderGL, debug_lines_draw_over_the_scene_while_enabled) {
    auto redAtCentre = [this] {
        Image img = Shot();
        const uint8_t* p = img.at(0.5f, 0.5f);
        return p[0] > 200 && p[1] < 60 && p[2] < 60;
    };
    DebugDraw::SetEnabled(false);
    DebugDraw::AddLine({-3, 0, -1}, {3, 0, -1}, Color::Red());
    EXPECT_FALSE(redAtCentre()) << "ignored while the overlay is off";
    DebugDraw::SetEnabled(true);
    DebugDraw::AddLine({-3, 0, -1}, {3, 0, -1}, Color::Red());
    DebugDraw::AddLine({-3, 0.01f, -1}, {3, 0.01f, -1}, Color::Red());
    EXPECT_TRUE(redAtCentre()) << "a horizontal line across the middle, in front of the box";
    engine.Step(1.0f / 60);
    EXPECT_FALSE(redAtCentre()) << "lines last one frame";
    DebugDraw::SetEnabled(false);
}

TEST(RenderWindow, no_display_gives_a_clear_reason_instead_of_a_window) {
    // Nothing to connect to, and no driver asked for: SDL's window-less fallback must not count.
    std::string saved[3];
    const char* names[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    for (int i = 0; i < 3; ++i) {
        if (const char* v = std::getenv(names[i])) saved[i] = v;
        unsetenv(names[i]);
    }
    RenderConfig cfg;
    cfg.vsync = false;
    std::string error;
    auto rs = RenderSystem::Create(cfg, &error);
    for (int i = 0; i < 3; ++i)
        if (!saved[i].empty()) setenv(names[i], saved[i].c_str(), 1);
    EXPECT_EQ(rs, nullptr);
    EXPECT_NE(error.find("cannot open a display"), std::string::npos) << error;
    EXPECT_NE(error.find("--headless"), std::string::npos) << "the message says what to do";
}

TEST(RenderWindow, a_window_opened_after_the_scene_draws_what_one_opened_at_once_draws) {
    // Opened by the app once the scene is loaded, or, for a run that never asks (a benchmark),
    // by the first frame.
    // The fixture's lit box in brick, its texture asked for when the scene is loaded.
    auto draw = [](bool openLater, bool byHand, size_t& madeAhead, size_t& leftOver) {
        RenderSettings::Reset();
        Engine engine{EngineConfig{.headless = false}};
        RenderConfig cfg;
        cfg.width = 320;
        cfg.height = 240;
        cfg.vsync = false;
        cfg.paceFrames = false;
        cfg.openLater = openLater;
        std::string error;
        auto created = RenderSystem::Create(cfg, &error);
        EXPECT_NE(created, nullptr) << error;
        if (!created) return std::vector<uint8_t>{};
        RenderSystem* render = engine.AddSystem(std::move(created));
        EXPECT_EQ(render->nativeWindow() == nullptr, openLater);
        EXPECT_FALSE(render->headless());
        Scene& scene = engine.scenes().NewScene("gl");
        GameObject* cam = CreateGameObject("Cam");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -4});
        cam->AddComponent<Camera>();
        GameObject* sun = CreateGameObject("Sun");
        sun->transform().SetRotation(Quat::LookRotation(Vec3{1, -0.3f, 0.4f}.Normalized()));
        sun->AddComponent<Light>()->type = LightType::Directional;
        GameObject* box = CreateGameObject("Box");
        box->transform().SetEulerAngles({0, 45, 0});
        auto* r = box->AddComponent<MeshRenderer>();
        r->size = {1.5f, 1.5f, 1.5f};
        r->material()->SetTexture("brick");
        render->OnSceneLoaded(scene);  // as a loaded scene's objects would be there by now
        madeAhead = render->texturesMadeAhead();
        if (byHand) {
            EXPECT_TRUE(render->OpenWindow(&error)) << error;
            EXPECT_NE(render->nativeWindow(), nullptr);
        }
        engine.Step(1.0f / 60);
        EXPECT_NE(render->nativeWindow(), nullptr);
        leftOver = render->texturesMadeAhead();
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(render->ReadPixels(px, w, h));
        EXPECT_EQ(w, 320);
        return px;
    };
    size_t aheadNow = 0, leftNow = 0, aheadLater = 0, leftLater = 0, aheadFrame = 0, leftFrame = 0;
    const std::vector<uint8_t> now = draw(false, true, aheadNow, leftNow);
    const std::vector<uint8_t> later = draw(true, true, aheadLater, leftLater);
    const std::vector<uint8_t> byFrame = draw(true, false, aheadFrame, leftFrame);
    ASSERT_FALSE(now.empty());
    EXPECT_EQ(now, later);
    EXPECT_EQ(now, byFrame);
    EXPECT_EQ(aheadLater, 1u) << "the box's brick is made while the window opens";
    EXPECT_EQ(leftLater, 0u) << "and it is the texture the frame drew";
    EXPECT_EQ(leftNow, 0u);
}
