// The UI drawn through OpenGL under SDL_VIDEODRIVER=offscreen: a panel with every widget, saved
// as a screenshot (ui_panel.png in the build folder) and spot-checked.
#include <gtest/gtest.h>
#include <imgui.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIFonts.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UIScrollList.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UIVerticalLayout.h"

using namespace engine;

namespace {

const Color kPanel{0.10f, 0.11f, 0.14f, 1};
const Color kButton{0.20f, 0.45f, 0.80f, 1};
const Color kFill{0.95f, 0.55f, 0.10f, 1};

struct Builder {
    GameObject* root;
    // A rect by its top-left corner and size, in canvas units from the parent's top-left.
    UIRect* At(GameObject* parent, const std::string& name, Vec2 topLeft, Vec2 size) {
        GameObject* go = CreateGameObject(name, &parent->transform());
        auto* r = go->AddComponent<UIRect>();
        r->SetAnchors({0, 1}, {0, 1});
        r->SetPivot({0, 1});
        r->SetAnchoredPosition({topLeft.x, -topLeft.y});
        r->SetSizeDelta(size);
        return r;
    }
    UIRect* Stretch(GameObject* parent, const std::string& name, float inset = 0) {
        GameObject* go = CreateGameObject(name, &parent->transform());
        auto* r = go->AddComponent<UIRect>();
        r->Stretch();
        r->SetSizeDelta({-2 * inset, -2 * inset});
        return r;
    }
    UIImage* Image(UIRect* r, Color c) {
        auto* i = r->gameObject().AddComponent<UIImage>();
        i->SetColor(c);
        return i;
    }
    UIText* Text(UIRect* r, const std::string& s, float size, TextAnchor a = TextAnchor::MiddleLeft,
                 Color c = Color::White()) {
        auto* t = r->gameObject().AddComponent<UIText>();
        t->SetText(s);
        t->fontSize = size;
        t->alignment = a;
        t->SetColor(c);
        t->raycastTarget = false;
        return t;
    }
};

struct Panel {
    UIRect *button, *sliderFill, *title, *dropdown, *ring;
};

// Every widget on one panel, the way a settings page lays them out.
Panel BuildPanel(GameObject* canvasObject) {
    Builder b{canvasObject};
    Panel out{};
    UIRect* panel = b.At(canvasObject, "Panel", {60, 60}, {1800, 960});
    b.Image(panel, kPanel);
    panel->gameObject().AddComponent<UIGroup>()->SetAlpha(0.97f);
    GameObject* p = &panel->gameObject();

    out.title = b.At(p, "Title", {40, 20}, {1100, 90});
    b.Text(out.title, "Settings <size=40>(every widget)</size>", 64, TextAnchor::MiddleLeft);
    b.Text(b.At(p, "Languages", {40, 115}, {1100, 60}), "Привет, мир · Ğüşçö Łódź Ærø · Ёжик", 40);

    // Button with a label.
    out.button = b.At(p, "Button", {40, 200}, {360, 90});
    b.Image(out.button, kButton);
    out.button->gameObject().AddComponent<UIButton>();
    b.Text(b.Stretch(&out.button->gameObject(), "Label"), "Play", 44, TextAnchor::MiddleCenter);

    // Disabled button: the disabled tint.
    UIRect* off = b.At(p, "Disabled", {430, 200}, {360, 90});
    b.Image(off, kButton);
    off->gameObject().AddComponent<UIButton>()->SetInteractable(false);
    b.Text(b.Stretch(&off->gameObject(), "Label"), "Locked", 44, TextAnchor::MiddleCenter);

    // Toggle: box, mark, label.
    UIRect* toggle = b.At(p, "Toggle", {40, 320}, {60, 60});
    b.Image(toggle, {0.85f, 0.85f, 0.85f, 1});
    auto* tg = toggle->gameObject().AddComponent<UIToggle>();
    UIRect* mark = b.Stretch(&toggle->gameObject(), "Mark", 12);
    tg->graphic = Ref<UIGraphic>(static_cast<UIGraphic*>(b.Image(mark, {0.1f, 0.6f, 0.2f, 1})));
    b.Text(b.At(p, "ToggleLabel", {120, 320}, {400, 60}), "Stamina", 40);

    // Slider: track, fill, handle.
    UIRect* slider = b.At(p, "Slider", {40, 420}, {700, 30});
    b.Image(slider, {0.3f, 0.3f, 0.3f, 1});
    auto* s = slider->gameObject().AddComponent<UISlider>();
    out.sliderFill = b.Stretch(&slider->gameObject(), "Fill");
    b.Image(out.sliderFill, kFill)->raycastTarget = false;
    UIRect* handle = b.Stretch(&slider->gameObject(), "Handle");
    handle->SetSizeDelta({40, 30});
    b.Image(handle, Color::White());
    s->fillRect = Ref<UIRect>(out.sliderFill);
    s->handleRect = Ref<UIRect>(handle);
    s->SetValueWithoutNotify(0.6f);
    b.Text(b.At(p, "SliderLabel", {760, 410}, {300, 50}), "Sensitivity 0.6", 36);

    // Input field: text, placeholder beside it in an empty field.
    UIRect* field = b.At(p, "Field", {40, 490}, {520, 80});
    b.Image(field, {0.95f, 0.95f, 0.95f, 1});
    auto* f = field->gameObject().AddComponent<UIInputField>();
    f->textComponent = Ref<UIText>(b.Text(b.Stretch(&field->gameObject(), "Text", 14), "", 40, TextAnchor::MiddleLeft, Color::Black()));
    f->SetTextWithoutNotify("Room 42");
    f->ActivateInputField();  // editing: the caret shows
    UIRect* empty = b.At(p, "EmptyField", {580, 490}, {520, 80});
    b.Image(empty, {0.95f, 0.95f, 0.95f, 1});
    auto* ef = empty->gameObject().AddComponent<UIInputField>();
    ef->textComponent = Ref<UIText>(b.Text(b.Stretch(&empty->gameObject(), "Text", 14), "", 40, TextAnchor::MiddleLeft, Color::Black()));
    ef->placeholder = Ref<UIGraphic>(static_cast<UIGraphic*>(
        b.Text(b.Stretch(&empty->gameObject(), "Placeholder", 14), "Feedback…", 40, TextAnchor::MiddleLeft, {0.5f, 0.5f, 0.5f, 1})));

    // Drop-down, opened to show its list.
    UIRect* drop = b.At(p, "Dropdown", {40, 600}, {420, 70});
    b.Image(drop, {0.25f, 0.25f, 0.3f, 1});
    out.dropdown = drop;
    auto* d = drop->gameObject().AddComponent<UIDropdown>();
    d->options = {"Practice", "Easy", "Normal", "Hard"};
    d->itemHeight = 56;
    d->captionText = Ref<UIText>(b.Text(b.Stretch(&drop->gameObject(), "Caption", 16), "", 40));
    d->SetValueWithoutNotify(2);
    d->Show();

    // Bars: horizontal and radial fills.
    UIRect* bar = b.At(p, "Bar", {1150, 200}, {600, 50});
    b.Image(bar, {0.2f, 0.2f, 0.2f, 1});
    UIImage* barFill = b.Image(b.Stretch(&bar->gameObject(), "Fill"), {0.8f, 0.1f, 0.1f, 1});
    barFill->type = UIImageType::Filled;
    barFill->SetFillAmount(0.35f);
    UIImage* radial = b.Image(b.At(p, "Radial", {1150, 290}, {160, 160}), {0.2f, 0.8f, 0.9f, 1});
    radial->type = UIImageType::Filled;
    radial->fillMethod = UIFillMethod::Radial360;
    radial->fillOrigin = 2;
    radial->SetFillAmount(0.7f);

    // Scrolling list of entries stacked by a vertical layout.
    UIRect* view = b.At(p, "List", {1150, 480}, {600, 300});
    b.Image(view, {0.05f, 0.05f, 0.07f, 1});
    auto* sl = view->gameObject().AddComponent<UIScrollList>();
    UIRect* content = b.At(&view->gameObject(), "Content", {0, 0}, {600, 0});
    content->SetAnchors({0, 1}, {1, 1});
    content->SetSizeDelta({0, 0});
    auto* layout = content->gameObject().AddComponent<UIVerticalLayout>();
    layout->spacing = 6;
    layout->paddingLeft = layout->paddingRight = layout->paddingTop = 8;
    layout->fitHeight = true;
    sl->content = Ref<UIRect>(content);
    for (int i = 1; i <= 8; ++i) {
        UIRect* e = b.At(&content->gameObject(), "Room" + std::to_string(i), {0, 0}, {10, 60});
        b.Image(e, {0.18f, 0.2f, 0.26f, 1});
        b.Text(b.Stretch(&e->gameObject(), "Name", 12), "Room " + std::to_string(i) + "  <size=24>2/4 players</size>", 34);
    }

    // Joystick: ring with the knob pushed up-right.
    UIRect* ring = b.At(p, "Joystick", {1500, 290}, {170, 170});
    b.Image(ring, {1, 1, 1, 0.35f})->SetSprite("disc");
    out.ring = ring;
    auto* js = ring->gameObject().AddComponent<UIJoystick>();
    UIRect* knob = b.At(&ring->gameObject(), "Knob", {0, 0}, {70, 70});
    knob->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    knob->SetPivot({0.5f, 0.5f});
    knob->SetAnchoredPosition({35, 35});
    UIImage* knobImage = b.Image(knob, {1, 1, 1, 0.9f});
    knobImage->SetSprite("disc");
    knobImage->raycastTarget = false;
    js->handle = Ref<UIRect>(knob);

    // Wrapped paragraph at the bottom.
    b.Text(b.At(p, "Paragraph", {500, 600}, {600, 300}),
           "Wrapped text breaks at the rect's width: you have five days to escape the compound "
           "by the gate, the helicopter or the sewer.",
           32, TextAnchor::UpperLeft, {0.85f, 0.85f, 0.85f, 1});
    return out;
}

struct Shot {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    const uint8_t* At(Vec2 screenPx) const {  // origin bottom-left, like the UI
        int x = std::clamp(static_cast<int>(screenPx.x), 0, w - 1);
        int y = std::clamp(h - 1 - static_cast<int>(screenPx.y), 0, h - 1);
        return &px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
    }
};

// A 1280x720 window (default quality) with the UI system drawing over an empty scene.
struct Window {
    Engine engine{EngineConfig{.headless = false}};
    RenderSystem* render = nullptr;
    UISystem* ui = nullptr;
};
std::string Open(Window& w, const char* sceneName, Color sky) {
    RenderSettings::Reset();
    RenderConfig cfg;
    cfg.width = 1280;
    cfg.height = 720;
    cfg.vsync = false;
    cfg.paceFrames = false;
    std::string error;
    auto rs = RenderSystem::Create(cfg, &error);
    if (!rs) return error.empty() ? "no render system" : error;
    w.render = w.engine.AddSystem(std::move(rs));
    w.engine.scenes().NewScene(sceneName);
    RenderSettings::SetSkyColor(sky);
    w.ui = w.engine.AddSystem(std::make_unique<UISystem>());
    w.ui->SetInputSource([](UIInputFrame&) {});
    return "";
}

// The window's screenshot, kept in the build folder under `file` and read back.
Shot Capture(RenderSystem& render, const char* file) {
    Shot img;
    const std::string path = (std::filesystem::path(CAPTIVE_UI_SHOT_DIR) / file).string();
    if (!render.SaveScreenshot(path)) return img;
    int comp = 0;
    if (uint8_t* data = stbi_load(path.c_str(), &img.w, &img.h, &comp, 4)) {
        img.px.assign(data, data + static_cast<size_t>(img.w) * static_cast<size_t>(img.h) * 4);
        stbi_image_free(data);
    }
    return img;
}

}  // namespace

TEST(UIGL, PanelWithEveryWidgetDrawsOverTheScene) {
    Window w;
    ASSERT_EQ(Open(w, "panel", {0.35f, 0.05f, 0.05f, 1}), "");
    Engine& engine = w.engine;
    UISystem* ui = w.ui;

    // A soft-edged white disc as a sprite image (the joystick's ring and knob).
    constexpr int kDisc = 64;
    std::vector<unsigned char> disc(kDisc * kDisc * 4, 255);
    for (int y = 0; y < kDisc; ++y)
        for (int x = 0; x < kDisc; ++x) {
            float dx = (x + 0.5f) / kDisc * 2 - 1, dy = (y + 0.5f) / kDisc * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            disc[(y * kDisc + x) * 4 + 3] = static_cast<unsigned char>(std::clamp((1 - d) * kDisc * 0.5f, 0.0f, 1.0f) * 255);
        }
    ASSERT_TRUE(ui->RegisterSpriteImage("disc", kDisc, kDisc, disc));

    GameObject* canvasObject = CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();  // 1920x1080 units on a 1280x720 window
    Panel panel = BuildPanel(canvasObject);
    for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
    ASSERT_TRUE(ui->glReady());
    EXPECT_EQ(ui->screenSize(), (Vec2{1280, 720}));

    const Shot img = Capture(*w.render, "ui_panel.png");
    ASSERT_EQ(img.w, 1280);

    auto near = [](const uint8_t* p, Color c, int tol) {
        return std::abs(p[0] - static_cast<int>(c.r * 255)) <= tol && std::abs(p[1] - static_cast<int>(c.g * 255)) <= tol &&
               std::abs(p[2] - static_cast<int>(c.b * 255)) <= tol;
    };
    // Outside the panel: the scene's sky.
    EXPECT_TRUE(near(img.At({10, 10}), {0.35f, 0.05f, 0.05f, 1}, 6));
    // The button's face a little off its label, the slider's fill near its start.
    Rect br = panel.button->screenRect();
    EXPECT_TRUE(near(img.At({br.x + 8, br.y + 8}), kButton, 12));
    Rect fr = panel.sliderFill->screenRect();
    EXPECT_NEAR(fr.width, 0.6f * 700 * (2.0f / 3.0f), 0.5f);
    EXPECT_TRUE(near(img.At({fr.x + 10, fr.y + fr.height * 0.5f}), kFill, 12));
    // The title's row has light text pixels on the dark panel.
    Rect tr = panel.title->screenRect();
    int bright = 0;
    for (float x = tr.x; x < tr.x + tr.width; x += 1)
        if (img.At({x, tr.y + tr.height * 0.5f})[0] > 200) ++bright;
    EXPECT_GT(bright, 20);
    // The open drop-down list hides the panel beneath it.
    // The disc sprite: corners of the ring's rect show the panel, its centre the knob's white.
    Rect rr = panel.ring->screenRect();
    EXPECT_TRUE(near(img.At({rr.x + 2, rr.y + 2}), kPanel, 10));
    EXPECT_GT(img.At(Vec2{rr.x + rr.width * 0.5f + 35 * 2.0f / 3.0f, rr.y + rr.height * 0.5f + 35 * 2.0f / 3.0f})[0], 200);
    EXPECT_TRUE(near(img.At({panel.dropdown->screenRect().x + 4, panel.dropdown->screenRect().y - 60}), {0.15f, 0.15f, 0.15f, 1}, 8));
}

// At a scaled quality level the scene reaches the window through a copy; on llvmpipe that copy
// takes a different path in tiles the UI also covers, which once showed the scene there with red
// and blue exchanged in blocks round every translucent widget.
TEST(UIGL, SceneNextToATranslucentWidgetKeepsItsColoursAtAScaledQuality) {
    Window w;
    ASSERT_EQ(Open(w, "tint", {0.6f, 0.1f, 0.05f, 1}), "");
    w.render->SetQualityLevel(2);
    GameObject* canvasObject = CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Builder b{canvasObject};
    UIRect* veil = b.At(canvasObject, "Veil", {900, 500}, {120, 80});
    b.Image(veil, {0, 0, 0, 0.5f});
    for (int i = 0; i < 3; ++i) w.engine.Step(1.0f / 60);
    ASSERT_TRUE(w.ui->glReady());
    ASSERT_TRUE(w.render->stats().sceneWidth < 1280) << "the scene must go up through the scaled copy";

    const Shot img = Capture(*w.render, "ui_tint.png");
    ASSERT_EQ(img.w, 1280);
    const Rect r = veil->screenRect();
    // Sky just outside the widget on every side (inside the tiles it touches), and far from it.
    const Vec2 probes[] = {{r.x - 6, r.y + r.height * 0.5f}, {r.x + r.width + 6, r.y + r.height * 0.5f},
                           {r.x + r.width * 0.5f, r.y - 6}, {r.x + r.width * 0.5f, r.y + r.height + 6}, {20, 20}};
    for (Vec2 p : probes) {
        const uint8_t* px = img.At(p);
        EXPECT_GT(px[0], px[2] + 80) << "sky at " << p.x << "," << p.y << " reads " << int(px[0]) << "," << int(px[1]) << "," << int(px[2]);
    }
    const uint8_t* under = img.At({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    EXPECT_GT(under[0], under[2] + 30) << "the veil darkens the sky, it does not change its hue";
    EXPECT_LT(under[0], img.At({20, 20})[0] - 40);
}

// The atlas's pixels are freed once the GL has the font texture; a new GL start builds them again.
TEST(UIGL, TextStillDrawsAfterTheAtlasPixelsAreFreedAndTheGlStartsAgain) {
    Window w;
    ASSERT_EQ(Open(w, "text", {0.05f, 0.05f, 0.05f, 1}), "");
    GameObject* canvasObject = CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Panel panel = BuildPanel(canvasObject);
    auto brightInTitle = [&](const char* file) {
        const Shot img = Capture(*w.render, file);
        Rect tr = panel.title->screenRect();
        int bright = 0;
        for (float x = tr.x; x < tr.x + tr.width && img.w > 0; x += 1)
            if (img.At({x, tr.y + tr.height * 0.5f})[0] > 200) ++bright;
        return bright;
    };
    ImFontAtlas* atlas = uifonts::Atlas();
    for (int i = 0; i < 3; ++i) w.engine.Step(1.0f / 60);
    ASSERT_TRUE(w.ui->glReady());
    EXPECT_EQ(atlas->TexPixelsRGBA32, nullptr);
    EXPECT_EQ(atlas->TexPixelsAlpha8, nullptr);
    EXPECT_GT(brightInTitle("ui_text_freed.png"), 20);

    w.ui->ShutdownGL();
    for (int i = 0; i < 3; ++i) w.engine.Step(1.0f / 60);
    ASSERT_TRUE(w.ui->glReady());
    EXPECT_GT(brightInTitle("ui_text_restarted.png"), 20);
}

// A flat, opaque image over the whole window (a loading screen) leaves the scene undrawn; anything
// that lets a pixel of the scene through keeps it.
TEST(UIGL, AnOpaqueImageOverTheWholeWindowSkipsTheSceneAndNothingLessDoes) {
    Window w;
    ASSERT_EQ(Open(w, "cover", {0.6f, 0.1f, 0.05f, 1}), "");
    GameObject* canvasObject = CreateGameObject("Canvas");
    canvasObject->AddComponent<Canvas>();
    Builder b{canvasObject};
    ASSERT_TRUE(w.ui->RegisterSpriteImage("dot", 1, 1, std::vector<unsigned char>(4, 255)));
    struct Case {
        const char* what;
        float inset, alpha, groupAlpha;
        bool sprite, covers;
    };
    const Case cases[] = {
        {"flat, opaque, the whole window", 0, 1, 1, false, true},
        {"a hair short of opaque", 0, 0.98f, 1, false, false},
        {"in a fading group", 0, 1, 0.5f, false, false},
        {"a sprite, which may have holes", 0, 1, 1, true, false},
        {"a margin of the scene round it", 8, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIRect* r = b.Stretch(canvasObject, "Cover", c.inset);
        UIImage* img = b.Image(r, {0.1f, 0.2f, 0.9f, c.alpha});
        if (c.sprite) img->SetSprite("dot");
        if (c.groupAlpha < 1) r->gameObject().AddComponent<UIGroup>()->SetAlpha(c.groupAlpha);
        for (int i = 0; i < 2; ++i) w.engine.Step(1.0f / 60);
        ASSERT_TRUE(w.ui->glReady());
        EXPECT_EQ(w.render->stats().sceneCovered, c.covers);
        const Shot shot = Capture(*w.render, "ui_cover.png");
        ASSERT_EQ(shot.w, 1280);
        const uint8_t* mid = shot.At({640, 360});
        EXPECT_GT(mid[2], mid[0]) << "the cover shows over the sky";
        // Gone, the scene is drawn again from the next frame.
        r->gameObject().SetActive(false);
        w.engine.Step(1.0f / 60);
        EXPECT_FALSE(w.render->stats().sceneCovered);
        const Shot after = Capture(*w.render, "ui_cover.png");
        ASSERT_EQ(after.w, 1280);
        EXPECT_GT(after.At({640, 360})[0], after.At({640, 360})[2] + 80) << "the sky again";
        w.engine.DestroyImmediate(&r->gameObject());
    }
}
