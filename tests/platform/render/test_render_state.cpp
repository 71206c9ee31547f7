// Headless render state: quality levels, fog and scene settings, texture packs, frame rate.
#include <gtest/gtest.h>

#include "platform/core/App.h"
#include "platform/core/DebugDraw.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"

using namespace engine;

namespace {

// Runs the render system without a window on a fresh engine for each test. RenderSettings and the
// material library are static and outlive a test, so SetUp resets both before the system is
// created, and no test depends on the order they run in.
class RenderState : public ::testing::Test {
protected:
    void SetUp() override {
        RenderSettings::Reset();
        Material::ClearLibrary();
        RenderConfig cfg;
        cfg.headless = true;
        cfg.width = 800;
        cfg.height = 600;
        // The engine takes the system over and hands back a plain pointer, which is valid only as
        // long as the engine member.
        render = engine.AddSystem(RenderSystem::Create(cfg));
    }
    // Clearing again here keeps named materials from leaking into other fixtures of the same
    // process.
    void TearDown() override { Material::ClearLibrary(); }
    // An empty scene whose settings are `settings`, delivered to the systems as a load would.
    void LoadSettings(const Json& settings) {
        // The settings are filled in after NewScene, so the system has to be told by hand, and
        // only once they are in place.
        Scene& s = engine.scenes().NewScene("s");
        s.settings() = settings;
        render->OnSceneLoaded(s);
    }
    Engine engine;
    RenderSystem* render = nullptr;
};

}  // namespace

TEST_F(RenderState, headless_system_has_no_window_but_publishes_its_size) {
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(render->headless());
    EXPECT_EQ(render->nativeWindow(), nullptr);
    EXPECT_EQ(render->glContext(), nullptr);
    EXPECT_EQ(App::screenWidth(), 800);
    EXPECT_EQ(App::screenHeight(), 600);
    EXPECT_EQ(RenderSystem::Get(), render);
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    // Without a GL context there are no pixels to read, so both calls report failure through their
    // return value.
    EXPECT_FALSE(render->ReadPixels(px, w, h));
    EXPECT_FALSE(render->SaveScreenshot("/tmp/never_written.png"));
    // Frames still run: debug lines are consumed every frame.
    DebugDraw::SetEnabled(true);
    // The overlay has to be on before the line is added. A line added while it is off is ignored,
    // and the empty check below would then pass without proving that Step consumed anything.
    DebugDraw::AddLine({}, {1, 0, 0}, Color::Red());
    engine.Step(1.0f / 60);
    EXPECT_TRUE(DebugDraw::lines().empty());
    DebugDraw::SetEnabled(false);
}

TEST_F(RenderState, quality_levels_switch_the_active_pipeline) {
    struct Row {
        int level;
        const char* name;
        float scale;
        bool shadows;
        int maxPoints;
        bool post;
    } rows[] = {
        {0, "Very Low", 0.4f, false, 1, false}, {1, "Low", 0.5f, false, 2, false}, {2, "Medium", 0.5f, false, 3, true},
        {3, "High", 1.0f, true, 6, true},       {4, "Ultra", 1.0f, true, 8, true},
    };
    // Post-processing starts at Medium and shadows at High. The scale multiplies the output size:
    // at 320 pixels wide, 0.4 gives a scene width of 128 and 0.5 gives 160.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        render->SetQualityLevel(r.level);
        EXPECT_EQ(render->qualityLevel(), r.level);
        const RenderPipeline& p = render->pipeline();
        EXPECT_EQ(p.name, r.name);
        EXPECT_FLOAT_EQ(p.resolutionScale, r.scale);
        EXPECT_EQ(p.shadows, r.shadows);
        EXPECT_EQ(p.maxPointLights, r.maxPoints);
        EXPECT_EQ(p.postProcessing, r.post);
    }
}

TEST_F(RenderState, out_of_range_quality_is_clamped_with_a_warning) {
    // The log counts for the whole process, so the test compares against a starting count: 7
    // becomes 4 and -1 becomes 0, with one warning each.
    size_t warnings = Log::Count(LogLevel::Warning);
    render->SetQualityLevel(7);
    EXPECT_EQ(render->qualityLevel(), 4);
    render->SetQualityLevel(-1);
    EXPECT_EQ(render->qualityLevel(), 0);
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 2);
}

TEST_F(RenderState, a_level_reconfigured_in_code_applies_when_active_or_selected) {
    // A copy, so edits to it reach the system only through SetPipelineForLevel.
    RenderPipeline p = render->pipelineForLevel(3);
    p.maxPointLights = 1;
    p.shadows = false;
    render->SetQualityLevel(1);
    render->SetPipelineForLevel(3, p);
    // Level 3 was changed while level 1 is active, so the active pipeline must not move; selecting
    // level 3 then picks up the stored change.
    EXPECT_EQ(render->pipeline(), render->pipelineForLevel(1));
    render->SetQualityLevel(3);
    EXPECT_EQ(render->pipeline(), p);
    p.resolutionScale = 0.5f;
    // Level 3 is active now, so the new scale applies at once, without selecting the level again.
    render->SetPipelineForLevel(3, p);
    EXPECT_FLOAT_EQ(render->pipeline().resolutionScale, 0.5f);
}

TEST_F(RenderState, post_processing_needs_the_camera_switch_and_a_level_that_allows_it) {
    engine.scenes().NewScene("pp");
    GameObject* go = CreateGameObject("Cam");
    auto* cam = go->AddComponent<Camera>();
    render->SetQualityLevel(3);
    EXPECT_FALSE(render->postProcessingActive());
    cam->postProcessing = true;
    EXPECT_TRUE(render->postProcessingActive());
    // The camera's switch is still on; Low alone turns the effect off.
    render->SetQualityLevel(1);
    EXPECT_FALSE(render->postProcessingActive());
}

TEST_F(RenderState, scene_settings_set_fog_ambient_and_sky) {
    // A colour may be an array of three or four numbers or a hex string; with three, alpha becomes
    // 1.
    LoadSettings(Json::parse(R"({"render": {"ambient": [0.1, 0.2, 0.3], "fog": true, "fogDensity": 0.12,
                                            "fogColor": "#204060", "skyColor": [0.5, 0.5, 0.5, 1]}})"));
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.12f);
    EXPECT_EQ(RenderSettings::ambientLight(), (Color{0.1f, 0.2f, 0.3f, 1}));
    // The green byte of #204060 is 0x40, which is 64 of 255, or about 0.251.
    EXPECT_NEAR(RenderSettings::fogColor().g, 64.0f / 255, 1e-5f);
    EXPECT_EQ(RenderSettings::skyColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // Density changes any time (difficulty does it at its start).
    RenderSettings::SetFogDensity(0.22f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.22f);
    // The next scene without render settings starts from the defaults, not the last scene's fog.
    LoadSettings(Json::object());
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.05f);
}

TEST_F(RenderState, bad_fog_values_warn_and_keep_safe_values) {
    size_t warnings = Log::Count(LogLevel::Warning);
    // Four bad values, four warnings: a string for a flag, a negative density, a colour with two
    // components and a word for a colour. Fog and density stay at their defaults.
    LoadSettings(Json::parse(R"({"render": {"fog": "yes", "fogDensity": -1, "fogColor": [1, 2], "ambient": "dark"}})"));
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 4);
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.05f);
    RenderSettings::SetFogDensity(0.1f);
    // NaN compares false with everything, so a plain check for negative values would let it
    // through. Both bad calls must leave the last good density, 0.1, and not fall back to the
    // default 0.05.
    RenderSettings::SetFogDensity(std::nanf(""));
    RenderSettings::SetFogDensity(-0.5f);
    EXPECT_FLOAT_EQ(RenderSettings::fogDensity(), 0.1f);
}

TEST_F(RenderState, scene_settings_define_named_materials) {
    // The keys under "materials" become the names that Material::Find looks up, and "colors" can
    // set a property under a name of the scene's choosing, such as _Glow.
    LoadSettings(Json::parse(R"({"render": {"materials": {
        "wallWorn": {"texture": "brick", "texturePack": 0, "tiling": [2, 3], "color": [0.9, 0.9, 0.9]},
        "lamp": {"shader": "Unlit", "emission": [1, 0.8, 0.5], "colors": {"_Glow": [1, 0, 0]}}}}})"));
    auto wall = Material::Find("wallWorn");
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(wall->texture(), "brick");
    EXPECT_EQ(wall->texturePack(), 0);
    EXPECT_EQ(wall->tiling(), (Vec2{2, 3}));
    auto lamp = Material::Find("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_TRUE(lamp->unlit());
    EXPECT_EQ(lamp->GetColor("_EmissionColor"), (Color{1, 0.8f, 0.5f, 1}));
    EXPECT_TRUE(lamp->HasProperty("_Glow"));
    // Looking up an unknown name gives null and not a default material, so callers have to check.
    EXPECT_EQ(Material::Find("missing"), nullptr);
}

TEST_F(RenderState, texture_pack_and_frame_rate_settings) {
    EXPECT_EQ(render->texturePack(), 0);
    render->SetTexturePack(1);
    EXPECT_EQ(render->texturePack(), 1);
    render->SetTexturePack(5);
    EXPECT_EQ(render->texturePack(), 1);
    // From pack 1, -2 lands on 0 and does not leave the pack as it was: too low a number is
    // clamped, not ignored.
    render->SetTexturePack(-2);
    EXPECT_EQ(render->texturePack(), 0);

    EXPECT_EQ(render->targetFrameRate(), -1);
    render->SetTargetFrameRate(30);
    EXPECT_EQ(render->targetFrameRate(), 30);
    // Zero is stored as -1, the same value as the default, so code that reads the rate never sees
    // 0 after this call.
    render->SetTargetFrameRate(0);
    EXPECT_EQ(render->targetFrameRate(), -1);
}
