// The kit at work in the game's own scenes, through the program's wiring and real input: the
// gallery's sprite board, the menu's hint pager, settings tabs and safe area, the HUD's hint
// line and the log console every scene carries.
#include <gtest/gtest.h>

#include "game/gameController.h"
#include "kit/ui/ConsoleToGUI.h"
#include "kit/ui/Option.h"
#include "kit/ui/PageScroller.h"
#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "frontend/MenuManager.h"
#include "tests/WiredEngine.h"

using namespace engine;
using wiredtest::Find;

namespace {

// Position of the gallery in the build list, counted from zero; the first test holds it to that by
// asking for seven entries with gallery.json at index 6. A scene added to or taken from the list
// must be matched here and in the literal indices the tests load.
constexpr int kGalleryIndex = 6;

// Each test gets its own engine with the build list read but no scene loaded, so a test can set
// the safe area first and then call Load. After that nothing moves by itself: game time passes
// only through Frames, and Key and Tap step frames of their own, which counts wherever an
// animation is measured.
class KitInGame : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();
        // The pixel numbers in the tests rest on this size: drag lengths, notch widths and the
        // expected anchors are all worked out for 1280 by 720.
        App::SetScreenSize(1280, 720);
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        ASSERT_TRUE(engine_->scenes().LoadBuildList(App::dataPath() + "/scenes/build.json", &error)) << error;
        captured_ = std::make_unique<flowtest::Captured>();
    }
    void TearDown() override { wiredtest::Finish(engine_, captured_); }
    bool Load(int index) {
        std::vector<SceneError> errors;
        const bool ok = engine_->scenes().LoadSceneNow(index, &errors);
        // Each error the loader lists fails the test, even when the load itself returns true.
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        return ok;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(1.0f / 60);
    }
    // Down for one frame and up for one, so a second call counts as a new press. The parameter
    // needs its engine:: prefix because inside the class this method's name hides the enum; a test
    // body can still write Key::F, since a name before :: is looked up among types and namespaces
    // only.
    void Key(engine::Key k) {
        Input::SimulateKey(k, true);
        Frames(1);
        Input::SimulateKey(k, false);
        Frames(1);
    }
    // A mouse press and release over a widget, as a player's tap.
    void Tap(const char* path) {
        auto* r = Find(path)->GetComponent<UIRect>();
        const Rect s = r->screenRect();
        // The pointer gets a frame of its own over the widget before the button goes down. A tap
        // therefore takes three frames, and the path must name an object with a UIRect.
        Input::SimulateMousePosition({s.x + s.width / 2, s.y + s.height / 2});
        Frames(1);
        Input::SimulateMouseButton(0, true);
        Frames(1);
        Input::SimulateMouseButton(0, false);
        Frames(1);
    }
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured_;
};

}  // namespace

TEST_F(KitInGame, the_gallery_is_the_last_scene_and_sorts_its_sprites_by_height) {
    const auto& list = engine_->scenes().buildList();
    ASSERT_EQ(list.size(), 7u);
    EXPECT_NE(list[kGalleryIndex].find("gallery.json"), std::string::npos);
    ASSERT_TRUE(Load(kGalleryIndex));
    Frames(2);
    // Lower sprites sit nearer the camera (smaller z), so they draw in front.
    GameObject* low = Find("Board/Tree14");   // y -4.1
    GameObject* high = Find("Board/Rock1");   // y 3.4
    EXPECT_LT(low->transform().position().z, high->transform().position().z);
    // Depth is (y + 5) / 2, so y -4.1 gives 0.45, while the rock at 3.4 lands at 4.2.
    EXPECT_NEAR(low->transform().position().z, 0.45f, 1e-3f);
    // The walker walks, and its depth follows.
    GameObject* walker = Find("Board/Walker");
    const float y0 = walker->transform().position().y;
    Frames(30);
    const Vec3 w = walker->transform().position();
    EXPECT_NE(w.y, y0);
    EXPECT_NEAR(w.z, (w.y + 5) / 2, 0.02f);  // at most a frame behind its walk
    // The windmill turns.
    const Quat before = Find("Board/Windmill/Blades")->transform().localRotation();
    Frames(30);
    // Half a second of frames must turn the blades by more than 30 degrees.
    EXPECT_GT(Angle(before, Find("Board/Windmill/Blades")->transform().localRotation()), 30);
}

// The zoom steps build on each other: size 5 becomes 4 by the wheel and 3 by the spread, so
// changing one step shifts the expected values after it.
TEST_F(KitInGame, the_gallery_board_pans_zooms_and_turns_under_the_fingers) {
    ASSERT_TRUE(Load(kGalleryIndex));
    Frames(2);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    ASSERT_TRUE(cam->orthographic);
    const Vec3 start = cam->transform().position();

    // A drag of 72 pixels (one unit at size 5 on 720 pixels) to the right moves the view left.
    Input::SimulateMousePosition({640, 360});
    // The pointer settles at 640 before the press, so the drag measures exactly 712 - 640 = 72
    // pixels.
    Frames(1);
    Input::SimulateMouseButton(0, true);
    Frames(1);
    Input::SimulateMousePosition({712, 360});
    Frames(1);
    Input::SimulateMouseButton(0, false);
    Frames(1);
    EXPECT_NEAR(cam->transform().position().x, start.x - 1, 1e-3f);

    Input::SimulateScroll({0, 10});  // one unit closer
    Frames(1);
    EXPECT_NEAR(cam->orthographicSize, 4, 1e-4f);

    // Two fingers: apart by 100 pixels zooms in by one more; a twist turns the board.
    Input::SimulateTouch(0, TouchPhase::Began, {540, 360});
    Input::SimulateTouch(1, TouchPhase::Began, {740, 360});
    Frames(1);
    // The gap grows from 200 to 300 pixels along the same horizontal line, so the size changes and
    // the board must not turn.
    Input::SimulateTouch(1, TouchPhase::Moved, {840, 360});
    Frames(1);
    EXPECT_NEAR(cam->orthographicSize, 3, 1e-4f);
    Transform& board = Find("Board")->transform();
    EXPECT_NEAR(Angle(board.rotation(), Quat::Identity()), 0, 1e-3f);
    Input::SimulateTouch(1, TouchPhase::Moved, {540, 660});  // from 0 to 90 degrees about finger 0
    Frames(1);
    // About 141 degrees, still below the 180 at which the angle between two rotations starts to
    // shrink again.
    EXPECT_NEAR(Angle(board.rotation(), Quat::Identity()), 90 * 1.5707964f, 0.5f) << "a quarter turn times the kit's turn ratio";
    EXPECT_NEAR(cam->orthographicSize, 3, 1e-4f) << "the fingers kept their distance";
    Input::SimulateTouch(0, TouchPhase::Ended, {540, 360});
    Input::SimulateTouch(1, TouchPhase::Ended, {540, 660});
    Frames(2);
}

TEST_F(KitInGame, the_gallery_camera_follows_the_walker_on_F) {
    ASSERT_TRUE(Load(kGalleryIndex));
    Frames(2);
    Transform& cam = Camera::main()->transform();
    const Vec3 start = cam.position();
    Frames(30);
    EXPECT_EQ(cam.position(), start);
    Key(Key::F);
    Frames(120);
    const Vec3 walker = Find("Board/Walker")->transform().position();
    // Both distances are taken to where the walker is now, so his own walking cannot pass for the
    // camera's approach: it must have come at least one unit nearer than its starting point is.
    EXPECT_LT(std::hypot(cam.position().x - walker.x, cam.position().y - walker.y),
              std::hypot(start.x - walker.x, start.y - walker.y) - 1);
    EXPECT_EQ(cam.position().z, start.z);
}

TEST_F(KitInGame, every_scene_carries_a_closed_console_that_F2_opens) {
    for (int index : {0, 3, 4, 5, kGalleryIndex}) {
        ASSERT_TRUE(Load(index)) << index;
        Frames(2);
        auto* console = Find("DebugConsole")->GetComponent<DebugStuff::ConsoleToGUI>();
        ASSERT_NE(console, nullptr) << index;
        EXPECT_FALSE(console->allowConsole) << index;
        // Logged while the console is closed: it has to collect messages even when it is not
        // shown.
        Log::Warning("seen by the console");
        EXPECT_NE(console->content().find("Warning: seen by the console"), std::string::npos) << index;
        Key(Key::F2);
        EXPECT_TRUE(console->allowConsole) << index;
        Key(Key::F2);
        EXPECT_FALSE(console->allowConsole) << index;
    }
}

TEST_F(KitInGame, the_menu_pages_fit_the_safe_area_and_the_hint_pager_shows_dots) {
    // Set before the scene loads. The area runs from x 40 to 1240, which gives the anchors 40/1280
    // and 1240/1280 below.
    UISystem::Get()->SetSafeArea({40, 0, 1200, 720});  // a notch on the left, landscape
    ASSERT_TRUE(Load(0));
    Frames(2);
    auto* pages = Find("Canvas/Pages")->GetComponent<UIRect>();
    EXPECT_NEAR(pages->anchorMin().x, 40.0f / 1280, 1e-5f);
    EXPECT_NEAR(pages->anchorMax().x, 1240.0f / 1280, 1e-5f);

    auto* menu = captive::MenuManager::instance.get();
    ASSERT_NE(menu, nullptr);
    Find("Canvas/GuidePanel")->SetActive(false);
    menu->SelectPageWithoutTransition(4);
    Frames(150);
    const std::string hints = "Canvas/Pages/Hints/";
    auto* pager = Find((hints + "HintPages").c_str())->GetComponent<captive::PageScroller>();
    ASSERT_NE(pager, nullptr);
    ASSERT_EQ(pager->dots().size(), 3u);
    EXPECT_EQ(pager->currentPage, 0);
    EXPECT_FALSE(Find((hints + "PreviousHint").c_str())->activeSelf());
    // Two taps lead from page 0 to page 2, the last of three, where the Next button goes away just
    // as Previous is hidden on the first.
    Tap((hints + "NextHint").c_str());
    Tap((hints + "NextHint").c_str());
    EXPECT_EQ(pager->currentPage, 2);
    EXPECT_TRUE(Find((hints + "HintPages/HintPage2").c_str())->activeSelf());
    EXPECT_FALSE(Find((hints + "HintPages/HintPage0").c_str())->activeSelf());
    EXPECT_FALSE(Find((hints + "NextHint").c_str())->activeSelf());
    EXPECT_FLOAT_EQ(pager->dots()[2]->transform().localScale().x, 1.5f);
}

TEST_F(KitInGame, a_tapped_settings_tab_lights_its_mark_and_slides_its_panel_in) {
    ASSERT_TRUE(Load(0));
    Frames(2);
    Find("Canvas/GuidePanel")->SetActive(false);
    captive::MenuManager::instance->SelectPageWithoutTransition(3);
    Frames(150);
    const std::string tabs = "Canvas/Pages/Settings/Tabs/";
    Tap((tabs + "Tab2").c_str());
    auto* option = Find((tabs + "Tab2").c_str())->GetComponent<captive::Option>();
    EXPECT_TRUE(option->isOn);
    EXPECT_EQ(option->selectedOptionIndex(), 2);
    EXPECT_FALSE(Find((tabs + "Tab0").c_str())->GetComponent<captive::Option>()->isOn);
    // The option's state is read straight after the tap, its mark's colour one frame later.
    Frames(1);
    EXPECT_EQ(Find((tabs + "Tab2/Mark").c_str())->GetComponent<UIImage>()->color().a, 1);
    EXPECT_EQ(Find((tabs + "Tab0/Mark").c_str())->GetComponent<UIImage>()->color().a, 0);
    GameObject* sound = Find("Canvas/Pages/Settings/Panels/SoundPanel");
    EXPECT_TRUE(sound->activeSelf());
    EXPECT_FALSE(Find("Canvas/Pages/Settings/Panels/GraphicsPanel")->activeSelf());
    // Sliding up from below into its place.
    EXPECT_LT(sound->GetComponent<UIRect>()->anchoredPosition().y, -41);
    // The panel rests at y -40; two thirds of a second is enough for the slide to end there.
    Frames(40);
    EXPECT_NEAR(sound->GetComponent<UIRect>()->anchoredPosition().y, -40, 0.05f);
}

TEST_F(KitInGame, the_hud_hint_line_fades_in_inside_the_safe_area) {
    UISystem::Get()->SetSafeArea({0, 0, 1280, 660});  // a 60-pixel notch on top
    ASSERT_TRUE(Load(1));
    Frames(2);
    auto* area = Find("Canvas/HintArea")->GetComponent<UIRect>();
    // Screen y grows upwards, so a notch on top lowers the upper anchor to 660/720.
    EXPECT_NEAR(area->anchorMax().y, 660.0f / 720, 1e-5f);
    captive::gameController::instance->DisplayMessage("Find the key", 2);
    GameObject* hint = Find("Canvas/HintArea/HintText");
    ASSERT_TRUE(hint->activeSelf());
    auto* group = hint->GetComponent<UIGroup>();
    // Read before any frame has run: the line is active at once but still nearly transparent.
    // After 8 frames it is about half faded in, after 28 fully.
    EXPECT_LT(group->alpha(), 0.1f);
    Frames(8);
    EXPECT_GT(group->alpha(), 0.4f);
    EXPECT_LT(group->alpha(), 0.7f);
    Frames(20);
    EXPECT_GE(group->alpha(), 0.99f);
}

TEST_F(KitInGame, the_texture_setting_previews_the_chosen_pack_resized_from_its_surfaces) {
    ASSERT_TRUE(Load(0));
    Frames(2);
    Find("Canvas/GuidePanel")->SetActive(false);
    auto* menu = captive::MenuManager::instance.get();
    menu->SelectPageWithoutTransition(3);
    Frames(150);
    menu->SetSettingsTab(1);
    Frames(1);
    auto* thumb = Find("Canvas/Pages/Settings/Panels/TexturePanel/Thumbnail")->GetComponent<UIImage>();
    // The expected name is built from the menu's current index, so the check does not depend on
    // which pack is selected at the start.
    EXPECT_EQ(thumb->sprite(), "menu/texturePack" + std::to_string(menu->textureIndex));
    menu->AdjustTexture(1);
    Frames(1);
    EXPECT_EQ(thumb->sprite(), "menu/texturePack" + std::to_string(menu->textureIndex));
    EXPECT_EQ(captured_->CountLog(LogLevel::Warning, "TextureEditor"), 0);
}
