// The debug GUI's frame, the F1 inspector over live objects, and the shipped font's coverage.
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>

#include "platform/core/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DebugGui.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIDropdown.h"
#include "platform/ui/UIFonts.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIScrollList.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UIToggle.h"
#include "platform/ui/UIVerticalLayout.h"
#include "tests/platform/ui/UITestScene.h"

using namespace engine;
using uitest::UIScene;

namespace {

// Game code's debug window, drawn from Update like the console's.
class DebugWindow : public Component {
    ENGINE_COMPONENT(DebugWindow)
public:
    bool flag = false;
    std::string line = "help", log = "first\nsecond";
    int frames = 0, pressed = 0;
    bool began = false;
    void Update() override {
        // Counted before Begin, so a test can tell that Update ran even on frames where no window
        // could be opened.
        ++frames;
        DebugGui::SetNextWindowRect({20, 20}, {400, 300}, true);
        // Holds the result of the latest frame only, and the tests read it after stepping. The
        // widgets below are submitted only when it is true.
        began = DebugGui::Begin("Console");
        if (began) {
            DebugGui::Label("Console", 24, Color{1, 0.9f, 0.2f, 1});
            if (DebugGui::Button("Clear", {80, 0})) ++pressed;
            DebugGui::SameLine();
            DebugGui::ToggleButton("Pause", &flag);
            DebugGui::InputText("##cmd", line);
            DebugGui::InputTextMultiline("##log", log, {360, 120}, 12);
            if (DebugGui::BeginScrollArea("lines", {360, 60})) {
                for (int i = 0; i < 20; ++i) DebugGui::Label("line " + std::to_string(i));
                DebugGui::ScrollToBottom();
            }
            // EndScrollArea pairs with BeginScrollArea whatever that returned, just as End below
            // pairs with Begin, so both sit outside their if blocks.
            DebugGui::EndScrollArea();
        }
        DebugGui::End();
    }
};

}  // namespace

TEST_F(UIScene, DebugGuiDrawsOnlyInsideTheFrameAndOverTheCanvases) {
    EXPECT_FALSE(DebugGui::Begin("too early"));  // no frame open before the first input poll
    DebugGui::End();
    auto* w = CreateGameObject("Console")->AddComponent<DebugWindow>();
    Frame();
    // The baseline: the canvas has no graphics yet, so these vertices come from the debug window
    // alone.
    size_t withoutCanvas = ui->vertexCount();
    EXPECT_TRUE(w->began);
    EXPECT_GT(withoutCanvas, 0u);

    // The mouse over the window belongs to the debug GUI, not to the widgets beneath.
    UIRect* r = MakeBox("Under", {200, 1080 - 150}, {300, 200});
    // The box is centred at y = 930 counted upwards, which is 150 down from the top of the
    // 1080-high screen. That point lies inside the console window at {20, 20}, so both compete for
    // the same pointer.
    r->gameObject().AddComponent<UIImage>();
    auto* button = r->gameObject().AddComponent<UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    Frame();
    // The mouse is listed with its button up and given two frames, so the debug GUI already knows
    // it is hovered when the press arrives.
    pointers.push_back({PointerEvent::kMouseId, {200, 1080 - 150}, false});
    Frame();
    Frame();
    EXPECT_TRUE(ImGui::GetIO().WantCaptureMouse);
    Tap(PointerEvent::kMouseId, {200, 1080 - 150});
    EXPECT_EQ(clicks, 0);
    // The image under the window adds its own vertices to the baseline, so blocking the click has
    // not stopped the widget from being drawn.
    EXPECT_GT(ui->vertexCount(), withoutCanvas);
    // Up leaves the mouse in the list, still hovering over the window. It has to be removed here
    // so that the touch below is the only pointer.
    pointers.clear();
    Frame();
    Tap(0, {200, 1080 - 150});  // touches are the game's: the debug GUI reads only the mouse
    EXPECT_EQ(clicks, 1);
}

// Forgets its End calls.
class SloppyWindow : public Component {
    ENGINE_COMPONENT(SloppyWindow)
public:
    void Update() override {
        DebugGui::Begin("Sloppy");
        DebugGui::BeginScrollArea("area", {100, 100});
        DebugGui::Label("no End");
    }
};

TEST_F(UIScene, DebugGuiScopesLeftOpenAreClosedWithAWarning) {
    int warnings = 0;
    // The listener captures a local by reference, so it must be removed before the test returns.
    // Matching on the message text keeps unrelated warnings out of the count.
    int id = Log::AddListener([&](LogLevel l, const std::string& m) {
        if (l == LogLevel::Warning && m.find("without their End") != std::string::npos) ++warnings;
    });
    auto* w = CreateGameObject("Sloppy")->AddComponent<SloppyWindow>();
    Frames(3);
    w->SetEnabled(false);
    Frame();
    Log::RemoveListener(id);
    // Each of the three frames leaves two scopes open, the window and the scroll area, yet the
    // total is 3 and not 6: one warning per frame. The fourth frame, with the component disabled,
    // adds none.
    EXPECT_EQ(warnings, 3);
    // Balanced use still works afterwards.
    CreateGameObject("Console")->AddComponent<DebugWindow>();
    Frame();
    EXPECT_GT(ui->vertexCount(), 0u);
}

TEST_F(UIScene, F1OpensAnInspectorListingEveryUIComponentsFields) {
    // An object with every UI component: the inspector visits each one's fields.
    UIRect* r = MakeBox("Everything", {500, 500}, {200, 100});
    GameObject& go = r->gameObject();
    go.AddComponent<UIGroup>();
    go.AddComponent<UIImage>();
    go.AddComponent<UIButton>();
    go.AddComponent<UIToggle>();
    go.AddComponent<UISlider>();
    go.AddComponent<UIDropdown>()->options = {"a", "b"};
    go.AddComponent<UIInputField>();
    go.AddComponent<UIScrollList>();
    go.AddComponent<UIJoystick>();
    go.AddComponent<UIVerticalLayout>();
    // The text sits on a child object, so it can later be selected and destroyed on its own while
    // the parent stays alive.
    auto* label = MakeBox("Label", {0, 0}, {10, 10}, &go)->gameObject().AddComponent<UIText>();
    label->SetText("<size=20>hi</size>");
    Frame();
    EXPECT_FALSE(ui->inspectorOpen());
    // The vertex counts are compared in steps: inspector closed, then open with nothing selected,
    // then open with a selection. Each step must draw more than the one before.
    size_t closed = ui->vertexCount();
    Key(UIKey::F1);
    EXPECT_TRUE(ui->inspectorOpen());
    Frame();
    size_t treeOnly = ui->vertexCount();
    EXPECT_GT(treeOnly, closed);
    ui->Inspect(&go);
    EXPECT_EQ(ui->inspected(), &go);
    Frames(2);
    EXPECT_GT(ui->vertexCount(), treeOnly) << "the selected object's fields are listed";
    ui->Inspect(&label->gameObject());
    Frame();
    // The object is destroyed while it is still the selection. The label pointer dangles from here
    // on, and the lines below don't touch it.
    engine_.DestroyImmediate(&label->gameObject());
    Frame();
    EXPECT_EQ(ui->inspected(), nullptr) << "a destroyed selection reads as none";
    Key(UIKey::F1);
    EXPECT_FALSE(ui->inspectorOpen());
}

namespace {
// The inspector's field list, a child window of "Inspector" (its top-left in ImGui pixels).
ImGuiWindow* FieldsWindow() {
    // ImGui names a child window after its parent, a slash, the child's own name and a generated
    // id, so only the prefix can be matched. The result is null until the inspector has drawn its
    // field list.
    for (ImGuiWindow* w : GImGui->Windows)
        if (std::string_view(w->Name).starts_with("Inspector/fields")) return w;
    return nullptr;
}
}  // namespace

TEST_F(UIScene, InspectorCheckboxWritesTheLiveComponentField) {
    UIRect* r = MakeBox("Page", {500, 500}, {200, 100});
    auto* group = r->gameObject().AddComponent<UIGroup>();
    ui->SetInspectorOpen(true);
    ui->Inspect(&r->gameObject());
    // The field list must have been drawn before FieldsWindow can find it and its position can be
    // read.
    Frames(2);
    ImGuiWindow* fields = FieldsWindow();
    ASSERT_NE(fields, nullptr);
    // Rows of the default style are a 22 px frame plus 4 px spacing: name, tag, active, layer,
    // the Transform header and its three rows, then each component's header (UIRect: five
    // fields), then UIGroup's header, alpha, interactable.
    const float row = 26, pad = 8;
    // The sum is 16, the number of rows above the checkbox. Its row therefore starts 8 + 16 * 26 =
    // 424 px below the window's top, and its middle is 11 px further, at 435. Adding or removing a
    // field in any listed component before it, or changing the style, moves the target and this
    // sum must follow.
    int interactableRow = 4 + 1 + 3 + 1 + 5 + 1 + 1;
    Vec2 box{fields->Pos.x + pad + 11, fields->Pos.y + pad + row * static_cast<float>(interactableRow) + 11};
    Vec2 mouse{box.x, 1080 - box.y};  // our pointers are y up
    pointers.push_back({PointerEvent::kMouseId, mouse, false});
    Frame();
    ASSERT_TRUE(group->interactable);
    Tap(PointerEvent::kMouseId, mouse);
    EXPECT_FALSE(group->interactable) << "the click toggled the live field";
    // A second click must bring the value back, which shows that the checkbox reads the field as
    // well as writing it.
    Tap(PointerEvent::kMouseId, mouse);
    EXPECT_TRUE(group->interactable);
}

TEST(UIFonts, ShippedFontHasLatinExtendedLatinAndCyrillic) {
    ImFont* f = uifonts::Font(FontStyle::Normal);
    ImFont* b = uifonts::Font(FontStyle::Bold);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(b, nullptr);
    // FindGlyphNoFallback returns null for a missing character, where a plain lookup would return
    // the fallback glyph and hide the gap.
    for (ImWchar c : {ImWchar('A'), ImWchar('z'), ImWchar(0x00E9) /*é*/, ImWchar(0x00DF) /*ß*/, ImWchar(0x011F) /*ğ*/,
                      ImWchar(0x0141) /*Ł*/, ImWchar(0x015F) /*ş*/, ImWchar(0x0416) /*Ж*/, ImWchar(0x044F) /*я*/,
                      ImWchar(0x0451) /*ё*/, ImWchar(0x2026) /*…*/}) {
        EXPECT_NE(f->FindGlyphNoFallback(c), nullptr) << std::hex << c;
        EXPECT_NE(b->FindGlyphNoFallback(c), nullptr) << std::hex << c;
    }
    EXPECT_NE(uifonts::DebugFont()->FindGlyphNoFallback(0x0416), nullptr);
}

// Headless runs lay text out from metrics alone: every advance and line metric must be the atlas's.
TEST(UIFonts, MetricsOnlyFontsMeasureExactlyAsTheBuiltAtlas) {
    ImFontAtlas* metrics = uifonts::MetricsAtlas();
    ASSERT_NE(metrics, nullptr);
    // These checks have to come before the call to Atlas() below, while only the metrics have been
    // asked for.
    EXPECT_FALSE(uifonts::atlasBuilt());
    EXPECT_EQ(metrics->TexPixelsAlpha8, nullptr);
    EXPECT_EQ(metrics->TexPixelsRGBA32, nullptr);
    ImFontAtlas* full = uifonts::Atlas();
    // An assertion, not an expectation, because the loop indexes both font lists with the same i.
    // The IndexAdvanceX size check below guards its inner loop in the same way.
    ASSERT_EQ(metrics->Fonts.Size, full->Fonts.Size);
    const std::string sample = "Gate: 3 keys, Ждите… «ёлка» — 25€ ← → ■ ğ Ł\ttab";
    for (int i = 0; i < full->Fonts.Size; ++i) {
        const ImFont& m = *metrics->Fonts[i];
        const ImFont& f = *full->Fonts[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(m.FontSize, f.FontSize);
        EXPECT_EQ(m.Ascent, f.Ascent);
        EXPECT_EQ(m.Descent, f.Descent);
        EXPECT_EQ(m.FallbackAdvanceX, f.FallbackAdvanceX);
        EXPECT_EQ(m.FallbackChar, f.FallbackChar);
        EXPECT_EQ(m.Glyphs.Size, f.Glyphs.Size);
        ASSERT_EQ(m.IndexAdvanceX.Size, f.IndexAdvanceX.Size);
        for (int c = 0; c < f.IndexAdvanceX.Size; ++c) ASSERT_EQ(m.IndexAdvanceX[c], f.IndexAdvanceX[c]) << std::hex << c;
        // The sizes include a fractional one, so scaling is compared too. FLT_MAX sets no width
        // limit and 0 turns wrapping off, which makes x the width of the whole sample on one line.
        for (float size : {12.0f, 40.0f, 57.5f}) {
            const char* b = sample.data();
            EXPECT_EQ(m.CalcTextSizeA(size, FLT_MAX, 0, b, b + sample.size()).x,
                      f.CalcTextSizeA(size, FLT_MAX, 0, b, b + sample.size()).x);
        }
    }
}

class HeadlessUIScene : public UIScene {
protected:
    void SetUp() override {
        // The base SetUp copies this flag into the UISystem's config when it creates the system,
        // so setting it afterwards would have no effect.
        headlessUi = true;
        UIScene::SetUp();
    }
};

TEST_F(HeadlessUIScene, OpensNoDebugGuiAndBuildsTheAtlasOnlyWhenDrawListsAreAsked) {
    auto* w = CreateGameObject("Console")->AddComponent<DebugWindow>();
    UIRect* r = MakeBox("Button", {400, 500}, {600, 200});
    r->gameObject().AddComponent<UIImage>();
    auto* button = r->gameObject().AddComponent<UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    auto* label = MakeBox("Label", {1200, 300}, {300, 400})->gameObject().AddComponent<UIText>();
    const std::string words = "Ждите… the gate opens at dawn";
    label->SetText(words);
    Frames(2);
    // Update ran on both frames, so the false value of began below comes from Begin refusing and
    // not from a component that never ran.
    EXPECT_EQ(w->frames, 2);
    EXPECT_FALSE(w->began) << "no debug GUI frame in a headless UI";
    EXPECT_FALSE(DebugGui::active());
    Tap(0, {400, 500});
    EXPECT_EQ(clicks, 1) << "widgets still take pointers";
    // Measured while the atlas is still unbuilt, as the check two lines down confirms, so this
    // size can only come from the metrics.
    const Vec2 fromMetrics = label->preferredSize();
    EXPECT_GT(fromMetrics.y, 0);
    EXPECT_FALSE(uifonts::atlasBuilt());

    // Asking for the vertex count is what builds the atlas here, so it must stay after the check
    // above that nothing was built.
    EXPECT_GT(ui->vertexCount(), 0u);
    EXPECT_TRUE(uifonts::atlasBuilt());
    // Measuring a different text in between replaces the earlier layout. Without it, the
    // comparison below could be met by a size kept from the first measurement.
    label->SetText("x");
    label->preferredSize();
    label->SetText(words);  // laid out again, now from the atlas's fonts
    EXPECT_EQ(label->preferredSize(), fromMetrics);
    Frame();
    // Having the atlas does not bring the debug GUI to life: Begin still refuses on a later frame.
    EXPECT_FALSE(w->began);
}
