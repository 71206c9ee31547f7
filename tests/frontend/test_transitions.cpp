// Screen cover fades (0.99 / 0.01 thresholds, input blocking) and the scale open / close of panels.
#include <gtest/gtest.h>

#include "frontend/FadeTransition.h"
#include "frontend/ScaleOpeningTransition.h"
#include "platform/ui/UIImage.h"
#include "tests/game/FlowTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Google Test builds a fresh fixture for each test, so every fade test starts from a cover at
// alpha 0.5 whose components have already been through one frame. The half-clear start shows
// whether a fade sets its own starting opacity.
class FadeTest : public ::testing::Test, public flowtest::EngineTest {
protected:
    FadeTest() {
        GameObject* go = CreateGameObject("Cover");
        image = go->AddComponent<UIImage>();
        image->SetColor({0.1f, 0.2f, 0.3f, 0.5f});
        fade = go->AddComponent<FadeTransition>();
        Frames(1);
    }
    float alpha() const { return image->color().a; }
    UIImage* image;
    FadeTransition* fade;
};

TEST_F(FadeTest, a_fade_in_at_sixty_frames_raises_six_times_and_completes_in_the_seventh_frame) {
    int completedAtFrame = 0;
    int frame = 1;  // the frame in which the fade starts
    // The lambda reads the counter by reference when it runs, so the counter must be raised before
    // each Frames(1) for the recorded number to be right.
    fade->FadeIn([&] { completedAtFrame = frame; });
    EXPECT_TRUE(image->raycastTarget);
    // The first step happens inside the call: alpha drops from 0.5 to 0, then rises by 1/6 before
    // any frame has run.
    EXPECT_NEAR(alpha(), 1 / 6.0f, 1e-4f);
    float expected[] = {2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1.0f};
    for (float e : expected) {
        ++frame;
        Frames(1);
        EXPECT_NEAR(alpha(), e, 1e-4f) << "frame " << frame;
        EXPECT_EQ(completedAtFrame, 0);
    }
    // Alpha reached 1 in frame 6, but the callback comes one frame later, so reaching the
    // threshold and completing are separate steps.
    ++frame;
    Frames(1);
    EXPECT_EQ(completedAtFrame, 7);
    EXPECT_LT(alpha(), 1.01f);
    EXPECT_EQ(image->color().r, 0.1f);  // only the opacity is animated
    EXPECT_EQ(image->color().b, 0.3f);
    // An opaque cover keeps catching touches.
    Frames(10);
    EXPECT_TRUE(image->raycastTarget);
    EXPECT_EQ(completedAtFrame, 7);
}

TEST_F(FadeTest, a_fade_out_jumps_to_opaque_first_and_frees_input_at_the_end) {
    // Starting clear with input free makes the jump visible: 5/6 right after the call can only
    // come from 1 less one step of 1/6.
    image->SetColor({0, 0, 0, 0});
    image->raycastTarget = false;
    bool done = false;
    fade->FadeOut([&] { done = true; });
    EXPECT_TRUE(image->raycastTarget);
    EXPECT_NEAR(alpha(), 5 / 6.0f, 1e-4f);
    Frames(5);
    EXPECT_FALSE(done);
    EXPECT_TRUE(image->raycastTarget);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_LE(alpha(), 0.01f);
    EXPECT_FALSE(image->raycastTarget);
}

TEST_F(FadeTest, fades_without_a_callback_end_and_a_fade_in_restarts_from_clear) {
    // With no callback passed, the fade must still run to its end without calling one.
    fade->FadeIn();
    Frames(10);
    EXPECT_GE(alpha(), 0.99f);
    fade->FadeIn();  // already opaque: drops to 0 and fades again
    EXPECT_NEAR(alpha(), 1 / 6.0f, 1e-4f);
    Frames(10);
    EXPECT_GE(alpha(), 0.99f);
    fade->transitionSpeed = 5;
    fade->FadeOut();
    Frames(15);
    EXPECT_LE(alpha(), 0.01f);
    EXPECT_FALSE(image->raycastTarget);
}

class ScaleTest : public ::testing::Test, public flowtest::EngineTest {
protected:
    ScaleTest() {
        panel = CreateGameObject("Panel");
        scaler = panel->AddComponent<ScaleOpeningTransition>();
        Frames(1);
    }
    float x() const { return panel->transform().localScale().x; }
    GameObject* panel;
    ScaleOpeningTransition* scaler;
};

// The value in transitionDuration acts as the share of the remaining distance covered per step,
// not as a time: 0.2 takes x from 1 to 0.8 within the call.
TEST_F(ScaleTest, factors_below_one_half_still_close_to_nothing_and_deactivate_the_panel) {
    for (float factor : {0.05f, 0.2f, 0.45f}) {
        SCOPED_TRACE(factor);
        // The previous pass leaves the panel inactive at scale 0, so both are restored before the
        // next factor is tried.
        panel->SetActive(true);
        panel->transform().SetLocalScale({1, 1, 1});
        scaler->transitionDuration = factor;
        scaler->onClick_SetActive(false);
        EXPECT_NEAR(x(), 1 - factor, 1e-5f);
        EXPECT_EQ(panel->transform().localScale().z, 0);
        // Small factors need many frames, since 0.05 leaves 95% of the size after each step. Such
        // shrinking only approaches 0, so the exact 0 checked below needs a final snap.
        Frames(600);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_EQ(x(), 0);
    }
}

TEST_F(ScaleTest, opening_starts_from_nothing_and_ends_at_full_size) {
    scaler->transitionDuration = 0.3f;
    scaler->onClick_SetActive(true);
    EXPECT_NEAR(x(), 0.3f, 1e-5f);
    EXPECT_EQ(panel->transform().localScale().y, x());
    Frames(200);
    EXPECT_EQ(x(), 1);
    EXPECT_EQ(panel->transform().localScale().y, 1);
    EXPECT_TRUE(panel->activeSelf());
}

TEST_F(ScaleTest, an_open_request_during_a_close_stops_it_and_starts_from_nothing) {
    scaler->transitionDuration = 0.5f;
    scaler->onClick_SetActive(false);
    Frames(1);
    // Two steps have run, one in the call and one in the frame: 1 to 0.5 to 0.25. Continuing from
    // there, the opening would give 0.625 instead of 0.5.
    EXPECT_NEAR(x(), 0.25f, 1e-5f);
    scaler->onClick_SetActive(true);
    EXPECT_NEAR(x(), 0.5f, 1e-5f);  // jumped to 0, then half the way to 1
    Frames(100);
    EXPECT_EQ(x(), 1);
    EXPECT_TRUE(panel->activeSelf());  // the stopped close never deactivates it
}

// The menu shows its shop and buy dialog again by activation alone: a panel closed by shrinking
// must be at full size when shown that way.
TEST_F(ScaleTest, a_closed_panel_shown_again_by_activation_is_at_full_size) {
    scaler->transitionDuration = 0.5f;
    scaler->onClick_SetActive(false);
    Frames(100);
    // These asserts stop the test unless the close really finished, as the check after activation
    // would prove nothing on a panel still at full size.
    ASSERT_FALSE(panel->activeSelf());
    ASSERT_EQ(x(), 0);
    panel->SetActive(true);
    EXPECT_EQ(x(), 1);
    EXPECT_EQ(panel->transform().localScale().y, 1);
}

}  // namespace
