// The GL path under SDL_VIDEODRIVER=offscreen: a lit box in a screenshot, packs, quality, overlays.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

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
    EXPECT_EQ(render->stats().sceneWidth, 160);
    EXPECT_FALSE(render->stats().postProcessing);
    EXPECT_FALSE(render->stats().shadows);
    render->SetQualityLevel(2);
    engine.Step(1.0f / 60);
    EXPECT_EQ(render->stats().sceneWidth, 320);
    EXPECT_TRUE(render->stats().postProcessing);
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
