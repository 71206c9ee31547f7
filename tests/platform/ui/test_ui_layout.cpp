// Rect placement against the screen, canvas scaling, groups and the vertical layout.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/App.h"
#include "platform/core/Settings.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISafeArea.h"
#include "platform/ui/UIVerticalLayout.h"
#include "tests/platform/ui/UITestScene.h"

using namespace engine;
using uitest::UIScene;

namespace {

// Checks, in pixels, where UI rects land on the screen: single anchored rects, nested ones,
// stacked list entries and rects inset to a safe area, plus what groups do to the widgets below
// them. A test builds its rects through the scene fixture, changes a property, runs a frame where
// layout has to catch up, then compares screenRect() with a rectangle worked out by hand. Rects
// are given as x, y, width, height from the bottom-left corner, y upwards. This helper compares
// the four figures one by one to 0.02 px, so a failure names both the case and the edge.
void ExpectRect(const Rect& got, const Rect& want, const char* what) {
    constexpr float kTol = 0.02f;
    EXPECT_NEAR(got.x, want.x, kTol) << what;
    EXPECT_NEAR(got.y, want.y, kTol) << what;
    EXPECT_NEAR(got.width, want.width, kTol) << what;
    EXPECT_NEAR(got.height, want.height, kTol) << what;
}

struct PlacementCase {
    const char* name;
    // Size is the anchor span times the parent size plus sizeDelta; the pivot sits at its own
    // fraction of the anchor span, shifted by pos. With 20 margins: 1920 - 40 = 1880 wide around x
    // 960, so the left edge is 960 - 940 = 20.
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect at1080p;  // screen pixels at 1920x1080 (canvas scale 1)
};

// At 1280x720 the canvas keeps its 1920x1080 units and every pixel figure scales by 2/3.
const PlacementCase kPlacements[] = {
    {"centre point, centre pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {860, 490, 200, 100}},
    {"offset from the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, -50}, {200, 100}, {960, 440, 200, 100}},
    {"stretched with 20 margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -40}, {20, 20, 1880, 1040}},
    {"top-right corner, pivot there", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {300, 50}, {1610, 1020, 300, 50}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {50, 60}, {100, 40}, {50, 60, 100, 40}},
    {"bottom strip, pivot bottom", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 80}, {50, 10, 1820, 80}},
    {"right half, pivot left", {0.5f, 0}, {1, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {960, 0, 960, 1080}},
};

}  // namespace

TEST_F(UIScene, AnchorsAndPivotsGiveTheScreenRectAtTwoResolutions) {
    std::vector<UIRect*> rects;
    // Pushed in table order, so index i means the same case in rects and kPlacements. The checks
    // below rely on that.
    for (const auto& c : kPlacements) rects.push_back(MakeRect(c.name, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.sizeDelta));
    Frame();
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.0f);
    for (size_t i = 0; i < rects.size(); ++i) ExpectRect(rects[i]->screenRect(), kPlacements[i].at1080p, kPlacements[i].name);

    ui->SetScreenSize({1280, 720});
    Frame();
    EXPECT_NEAR(canvas->scaleFactor(), 2.0f / 3.0f, 1e-5f);
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = kPlacements[i].at1080p;
        // The bottom-left case {50, 60, 100, 40} is expected at about {33.33, 40, 66.67, 26.67}.
        float k = 2.0f / 3.0f;
        ExpectRect(rects[i]->screenRect(), {r.x * k, r.y * k, r.width * k, r.height * k}, kPlacements[i].name);
    }
}

TEST_F(UIScene, CanvasScaleBlendsWidthAndHeightForOtherAspects) {
    ui->SetScreenSize({2560, 1080});  // wider than the reference: width says 4/3, height 1
    // The scale is read straight after each field is set, with no frame in between, so
    // scaleFactor() has to follow the current fields.
    canvas->matchWidthOrHeight = 0;
    EXPECT_NEAR(canvas->scaleFactor(), 4.0f / 3.0f, 1e-5f);
    canvas->matchWidthOrHeight = 1;
    EXPECT_NEAR(canvas->scaleFactor(), 1.0f, 1e-5f);
    canvas->matchWidthOrHeight = 0.5f;
    // Halfway is the geometric mean of the two ratios, sqrt(4/3 * 1) = 1.155, not the arithmetic
    // 1.167.
    EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(4.0f / 3.0f), 1e-5f);
    canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
    canvas->constantScaleFactor = 2;
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 2.0f);
    // In this mode the reference resolution plays no part: 2560 px at 2 px per unit leaves 1280
    // units.
    EXPECT_FLOAT_EQ(canvas->size().x, 1280.0f);
}

TEST_F(UIScene, NestedRectsFollowTheParentsRectScaleAndRotation) {
    UIRect* panel = MakeBox("Panel", {960, 540}, {400, 200});
    // The panel covers 760..1160 by 440..640. Anchored to the whole bottom edge with no extra
    // width, the child takes the panel's 400 and adds its own height of 50.
    UIRect* child = MakeRect("Child", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 50}, &panel->gameObject());
    Frame();
    ExpectRect(child->screenRect(), {760, 440, 400, 50}, "bottom strip of the panel");

    panel->transform().SetLocalScale({2, 2, 1});  // about the panel's pivot, its centre
    Frame();
    // Distances from the centre (960, 540) double: the left edge goes from -200 to -400, giving
    // 560, and the bottom from -100 to -200, giving 340.
    ExpectRect(child->screenRect(), {560, 340, 800, 100}, "scaled panel");

    // The scale goes back to 1 first, so the next figures show the rotation alone.
    panel->transform().SetLocalScale({1, 1, 1});
    panel->transform().SetLocalEulerAngles({0, 0, 90});  // counter-clockwise: the bottom strip goes right
    Frame();
    // The strip lay 50 to 100 below the centre; a quarter turn puts it 50 to 100 to the right, so
    // x runs 1010..1060 and y 340..740.
    ExpectRect(child->screenRect(), {1010, 340, 50, 400}, "rotated panel");
    // The hit test has to turn with the rect: the first point is inside the rotated strip, the
    // second lay on the strip's bottom edge before the turn.
    EXPECT_TRUE(child->ContainsScreenPoint({1050, 540}));
    EXPECT_FALSE(child->ContainsScreenPoint({960, 440}));
}

TEST_F(UIScene, SetSizeKeepsTheAnchors) {
    UIRect* stretched = MakeRect("S", {0.25f, 0.25f}, {0.75f, 0.75f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // The anchors alone span half the canvas, 960 by 540, so keeping them means sizeDelta has to
    // make up the difference: 500 - 960 = -460 and 300 - 540 = -240.
    stretched->SetSize(500, 300);
    EXPECT_EQ(stretched->anchorMin(), (Vec2{0.25f, 0.25f}));
    EXPECT_EQ(stretched->anchorMax(), (Vec2{0.75f, 0.75f}));
    EXPECT_NEAR(stretched->size().x, 500, 1e-3f);
    EXPECT_NEAR(stretched->size().y, 300, 1e-3f);
    ui->SetScreenSize({3840, 2160});  // same canvas units: the size holds
    EXPECT_NEAR(stretched->size().x, 500, 1e-3f);
}

TEST_F(UIScene, EntriesCreatedUnderAVerticalLayoutStackInOrder) {
    // Anchors and pivot are all at the top left, so the top edge stays put while fitHeight grows
    // the zero height downwards.
    UIRect* list = MakeRect("List", {0, 1}, {0, 1}, {0, 1}, {100, -100}, {400, 0});
    auto* layout = list->gameObject().AddComponent<UIVerticalLayout>();
    layout->spacing = 10;
    layout->paddingTop = 5;
    layout->fitHeight = true;
    std::vector<UIRect*> entries;
    for (int i = 0; i < 3; ++i) {
        // The width of 123 and the position are there to be overridden: the layout is expected to
        // give entries the list's 400 and its own placing. A frame after each entry makes the
        // layout cope with children that arrive after it has already run.
        entries.push_back(MakeBox("Entry" + std::to_string(i), {0, 0}, {123, 40.0f + 20.0f * i}, &list->gameObject()));
        Frame();
    }
    // The list's top edge is at 1080 - 100 = 980 px.
    float top = 980 - 5;
    // From 975 down, the entries' bottoms come out at 935, 865 and 775, with 10 between
    // neighbours.
    for (size_t i = 0; i < entries.size(); ++i) {
        float h = 40.0f + 20.0f * static_cast<float>(i);
        ExpectRect(entries[i]->screenRect(), {100, top - h, 400, h}, "entry");
        top -= h + 10;
    }
    // Spacing counts between entries only, two gaps for three entries, so the fitted height is
    // 205.
    EXPECT_NEAR(list->size().y, 5 + 40 + 60 + 80 + 2 * 10, 1e-3f);

    entries[1]->gameObject().SetActive(false);  // inactive entries leave no gap
    Frame();
    ExpectRect(entries[2]->screenRect(), {100, 975 - 40 - 10 - 80, 400, 80}, "entry after a hidden one");

    entries[0]->SetSizeDelta({400, 100});  // a taller first entry pushes the rest down
    Frame();
    // Entry 1 is still hidden here, so just one gap counts: the bottom is at 785.
    ExpectRect(entries[2]->screenRect(), {100, 975 - 100 - 10 - 80, 400, 80}, "entry after a grown one");
    entries[2]->transform().SetSiblingIndex(0);  // reordering the hierarchy reorders the list
    Frame();
    ExpectRect(entries[2]->screenRect(), {100, 975 - 80, 400, 80}, "entry moved to the front");
    ExpectRect(entries[0]->screenRect(), {100, 975 - 80 - 10 - 100, 400, 100}, "entry moved down");
}

TEST_F(UIScene, GroupFlagsApplyToEverythingBelow) {
    UIRect* pageRect = MakeBox("Page", {960, 540}, {800, 600});
    auto* page = pageRect->gameObject().AddComponent<UIGroup>();
    UIRect* inner = MakeBox("Inner", {400, 300}, {600, 400}, &pageRect->gameObject());
    auto* dialog = inner->gameObject().AddComponent<UIGroup>();
    // Each box is centred in its parent, so the button's centre is also the centre of the screen
    // and lies over Back.
    UIRect* buttonRect = MakeBox("Button", {300, 200}, {200, 80}, &inner->gameObject());
    buttonRect->gameObject().AddComponent<UIImage>();
    auto* button = buttonRect->gameObject().AddComponent<UIButton>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // Under the page, beside it: what a touch falls through to.
    UIRect* backRect = MakeBox("Back", {960, 540}, {1920, 1080});
    // First among its siblings means behind the page, so Back is hit only when the page lets a
    // touch through.
    backRect->transform().SetSiblingIndex(0);
    backRect->gameObject().AddComponent<UIImage>();
    Frame();

    Vec2 onButton = uitest::Center(buttonRect->screenRect());
    Tap(PointerEvent::kMouseId, onButton);
    EXPECT_EQ(clicks, 1);

    page->SetAlpha(0.5f);
    dialog->SetAlpha(0.5f);
    page->interactable = false;
    Frame();
    // Opacities multiply down the chain, 0.5 * 0.5 = 0.25, and the image's draw colour carries the
    // product.
    EXPECT_FLOAT_EQ(button->groupAlpha(), 0.25f);
    EXPECT_FLOAT_EQ(button->GetComponent<UIImage>()->drawColor().a, 0.25f);
    // The dialog itself is still interactable; one group above that is not is enough to disable
    // the button.
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->state(), UISelectionState::Disabled);
    Tap(PointerEvent::kMouseId, onButton);
    EXPECT_EQ(clicks, 1) << "a group that is not interactable disables the buttons below";
    EXPECT_EQ(ui->Raycast(onButton), &buttonRect->gameObject()) << "yet it still blocks touches";

    page->blocksRaycasts = false;
    Frame();
    // The dialog between page and button still blocks by its own flag, yet the page's flag opens
    // everything below it, so the touch reaches Back.
    EXPECT_EQ(ui->Raycast(onButton), &backRect->gameObject());

    // A group that ignores its parents starts afresh.
    dialog->ignoreParentGroups = true;
    Frame();
    // Just the dialog's own 0.5 is left; the page's opacity and both its switched-off flags no
    // longer reach the button.
    EXPECT_FLOAT_EQ(button->groupAlpha(), 0.5f);
    EXPECT_TRUE(button->IsInteractable());
    EXPECT_EQ(ui->Raycast(onButton), &buttonRect->gameObject());
    Tap(PointerEvent::kMouseId, onButton);
    EXPECT_EQ(clicks, 2);
}

TEST_F(UIScene, GroupOpacityIsClampedToZeroOne) {
    auto* g = MakeBox("G", {0, 0}, {1, 1})->gameObject().AddComponent<UIGroup>();
    // The rows share one group and run in order. Infinity and NaN read 0 because the row before
    // them left 0, so moving those rows changes what they should read.
    struct { float set, reads; } cases[] = {{0.3f, 0.3f}, {1.2f, 1}, {-0.5f, 0}, {1, 1}, {0, 0},
                                            {std::numeric_limits<float>::infinity(), 0},  // ignored: keeps 0
                                            {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (auto c : cases) {
        g->SetAlpha(c.set);
        EXPECT_FLOAT_EQ(g->alpha(), c.reads) << "set " << c.set;
    }
}

TEST_F(UIScene, SafeAreaComesFromTheCallTheSettingOrTheDevice) {
    UIRect* safe = MakeRect("Safe", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    safe->gameObject().AddComponent<UISafeArea>();
    Frame();
    ExpectRect(safe->screenRect(), {0, 0, 1920, 1080}, "the whole screen");

    Settings::Override("ui.safeAreaInsets", R"({"left": 90, "top": 60, "bottom": 30})");
    Frame();
    // Insets are measured from the edges: width 1920 - 90 = 1830, height 1080 - 60 - 30 = 990, and
    // y starts at the bottom inset. The omitted right inset counts as 0.
    ExpectRect(ui->safeArea(), {90, 30, 1830, 990}, "simulated notch");
    ExpectRect(safe->screenRect(), {90, 30, 1830, 990}, "rect in the simulated safe area");
    ExpectRect(App::safeArea(), {90, 30, 1830, 990}, "published to App");

    // The setting is still overridden here, so this also shows that an explicit area takes
    // precedence over it.
    ui->SetSafeArea({0, 0, 1000, 5000});  // clipped to the screen
    Frame();
    ExpectRect(safe->screenRect(), {0, 0, 1000, 1080}, "explicit area");
    // Both sources have to go: dropping just the explicit area would bring the simulated notch
    // back.
    ui->ClearSafeArea();
    Settings::ClearOverrides();
    Frame();
    ExpectRect(safe->screenRect(), {0, 0, 1920, 1080}, "back to the whole screen");
}
