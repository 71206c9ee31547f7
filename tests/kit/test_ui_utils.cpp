// UI animation helpers: fades, typing, moves, scaling and the centring position.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/utils/UIUtils.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/UIGroup.h"
#include "platform/ui/UIText.h"
#include "tests/kit/KitScene.h"

using BrennoUtils::UIUtils;
using engine::Vec2;

// The sequences are run by host, which comes from the scene. Each takes its first step inside the
// call that starts it and the rest as the tests step frames, so frame counts below start after
// that first step.
class UIUtilsScene : public kittest::KitScene {};

TEST_F(UIUtilsScene, FadesPassTheirThresholdInTheirTimeThenCallBackAFrameLater) {
    struct Case {
        bool fadeIn;
        float time;
    } cases[] = {{true, 2}, {false, 2}, {true, 0.5f}};
    for (const Case& c : cases) {
        auto* group = MakeBox("Group", {100, 100}, {10, 10})->gameObject().AddComponent<engine::UIGroup>();
        // The callback captures frame by reference and so records the frame it ran in, not the one
        // in which it was created.
        int calledAt = -1, frame = 0;
        Frame();  // the first step uses the last frame's duration
        UIUtils::FadeTransition(*host, group, c.fadeIn, c.time, [&] { calledAt = frame; });
        EXPECT_FLOAT_EQ(group->alpha(), c.fadeIn ? 1.0f / 60 / c.time : 1 - 1.0f / 60 / c.time);  // stepped at once
        int passed = -1;
        for (frame = 1; frame < 400 && calledAt < 0; ++frame) {
            Frame();
            // Each step changes alpha by the frame time over the fade time. For 2 s that is 1/120,
            // and 0.99 is first reached by step 119, which is frame 118 because step 1 came with
            // the call.
            if (passed < 0 && (c.fadeIn ? group->alpha() >= 0.99f : group->alpha() <= 0.01f)) passed = frame;
        }
        EXPECT_NEAR(passed / 60.0f, c.time, 2.5f / 60) << c.fadeIn << " " << c.time;
        EXPECT_EQ(calledAt, passed + 2) << "the threshold is seen a frame after the step, then one frame more";
        // Not snapped to the end value: 119 steps of 1/120 stop short of it.
        if (c.time == 2) {
            // The half-second fade is left out because its 30 steps of 1/30 can add up to the full
            // value.
            EXPECT_NE(group->alpha(), c.fadeIn ? 1.0f : 0.0f);
        }
    }
}

TEST_F(UIUtilsScene, AZeroTimeFadeEndsAtOnceAndNoCallbackIsFine) {
    auto* group = MakeBox("Group", {100, 100}, {10, 10})->gameObject().AddComponent<engine::UIGroup>();
    bool done = false;
    UIUtils::FadeTransition(*host, group, true, 0, [&] { done = true; });
    // No time means no division into steps: alpha is at its end value when the call returns. The
    // callback still keeps its usual delay of two frames.
    EXPECT_EQ(group->alpha(), 1);
    Frames(2);
    EXPECT_TRUE(done);
    UIUtils::FadeTransition(*host, group, false, 0.1f);
    // A fade of 0.1 s needs about 6 frames, so 10 leave room to spare.
    Frames(10);
    EXPECT_LE(group->alpha(), 0.01f);
}

TEST_F(UIUtilsScene, TypingShowsOneLetterAnIntervalAndSoundsAllButBlanks) {
    auto* text = MakeBox("Text", {100, 100}, {300, 50})->gameObject().AddComponent<engine::UIText>();
    text->SetText("old");
    auto* source = host->gameObject().AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = std::make_shared<engine::AudioClip>("tick", std::vector<float>(100, 0.1f), 22050);
    float typeTime = 0;
    UIUtils::TypeText(*host, text, "a b", typeTime, source, 0.1f);
    // The total time is handed back through the reference before any typing happens: three
    // characters at 0.1 s. The old text is cleared at once as well.
    EXPECT_FLOAT_EQ(typeTime, 0.3f);
    EXPECT_EQ(text->text(), "");
    std::vector<std::pair<int, std::string>> seen;
    for (int f = 1; f <= 30; ++f) {
        Frame();
        // Only changes are recorded, with the frame that showed them, so the list holds one entry
        // for each state of the text.
        if (seen.empty() || seen.back().second != text->text()) seen.emplace_back(f, text->text());
    }
    ASSERT_EQ(seen.size(), 4u);  // "", "a", "a ", "a b"
    // The first letter waits a full interval, so "a" is due near frame 6 and the whole text near
    // frame 18.
    EXPECT_NEAR(seen[1].first / 60.0f, 0.1f, 1.5f / 60);
    EXPECT_NEAR(seen[3].first / 60.0f, 0.3f, 1.5f / 60);
    EXPECT_EQ(seen[3].second, "a b");
    EXPECT_EQ(audio->PlayCount("tick"), 2);  // the blank is silent

    // Starting from -1 shows that an empty text still writes its time, 0. The null source means
    // typing without sound.
    float t = -1;
    UIUtils::TypeText(*host, text, "", t, nullptr, 0.1f);
    EXPECT_EQ(t, 0);
    UIUtils::TypeText(*host, text, "\xC3\xA9t\xC3\xA9", t, nullptr, 0.1f);  // three characters, five bytes
    // Time is counted by character: the two-byte letters take one interval each, giving 0.3 and
    // not 0.5.
    EXPECT_FLOAT_EQ(t, 0.3f);
    Frames(20);
    EXPECT_EQ(text->text(), "\xC3\xA9t\xC3\xA9");
}

TEST_F(UIUtilsScene, MovesStepByTheirMaxDeltaAndCallBackAFrameAfterLanding) {
    engine::UIRect* rect = MakeBox("Box", {0, 0}, {10, 10});
    int calls = 0;
    UIUtils::MoveTowardsUI(*host, rect, {0, 0}, 5, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
    Frame();
    // Even with no distance to cover, the callback does not run inside the call, so a caller can
    // finish its own setup first.
    EXPECT_EQ(calls, 1);  // already there: one frame later

    rect->SetAnchoredPosition({0, 0});
    int frame = 0, landed = -1, calledAt = -1;
    UIUtils::MoveTowardsUI(*host, rect, {12, 0}, 5, [&] { calledAt = frame; });
    // The box goes 5, 10, 12: the first step comes with the call, the second at frame 1, and the
    // third at frame 2 is cut to 2 so that it does not overshoot.
    EXPECT_EQ(rect->anchoredPosition(), (Vec2{5, 0}));  // not scaled by frame time
    for (frame = 1; frame < 10; ++frame) {
        Frame();
        if (landed < 0 && rect->anchoredPosition() == Vec2{12, 0}) landed = frame;
    }
    EXPECT_EQ(landed, 2);
    EXPECT_EQ(calledAt, 4);  // seen on target at 3, one more frame
}

// The speed here is in units per second, and both axes use the same one. In the last case x covers
// 60 in 0.1 s and then waits at 40 while y covers 150 in 0.25 s. The callback comes when both have
// landed, so the longer distance sets the time.
TEST_F(UIUtilsScene, ScalingGrowsAndShrinksEachAxisAndLandsExactly) {
    struct Case {
        bool localScale;
        Vec2 start, target;
        float speed;
    } cases[] = {
        {true, {1, 1}, {2, 0.5f}, 3},   // x grows, y shrinks
        {true, {1, 1}, {1, 3}, 6},      // x on target: counts as shrinking and stays
        {false, {100, 50}, {40, 200}, 600},
    };
    for (const Case& c : cases) {
        engine::UIRect* rect = MakeBox("Box", {0, 0}, c.localScale ? Vec2{10, 10} : c.start);
        if (c.localScale) rect->transform().SetLocalScale({c.start.x, c.start.y, 1});
        bool done = false;
        UIUtils::ScaleToUI(*host, rect, c.target, c.speed, c.localScale, [&] { done = true; });
        const int frames = FramesUntil([&] { return done; }, 600);
        // A negative count means the callback did not come within the 600 frames.
        ASSERT_GE(frames, 0);
        const Vec2 got = c.localScale ? Vec2{rect->transform().localScale().x, rect->transform().localScale().y} : rect->size();
        // Exact equality holds because each axis is stopped on its target instead of being left a
        // fraction of a step away.
        EXPECT_EQ(got, c.target);
        const float longest = std::max(std::fabs(c.target.x - c.start.x), std::fabs(c.target.y - c.start.y));
        EXPECT_NEAR(frames / 60.0f, longest / c.speed, 3.0f / 60);
    }
}

TEST_F(UIUtilsScene, SequencesEndQuietlyWhenTheirWidgetGoes) {
    engine::UIRect* rect = MakeBox("Box", {0, 0}, {10, 10});
    bool called = false;
    UIUtils::MoveTowardsUI(*host, rect, {1000, 0}, 1, [&] { called = true; });
    // The widget goes while the move is still far from its end. The sequence has to notice this
    // before it touches the box again, and it then ends without the callback.
    engine::Destroy(&rect->gameObject());
    Frames(3);
    EXPECT_FALSE(called);
    // Without a widget nothing is started, and the returned value tests as false.
    EXPECT_FALSE(UIUtils::MoveTowardsUI(*host, nullptr, {0, 0}, 1));
}

TEST_F(UIUtilsScene, CenterPositionMovesByTheCanvasFractionBothWays) {
    // The canvas is 1920 x 1080 units; the box's anchors sit at (0.25, 0.5).
    engine::UIRect* rect = MakeRect("Box", {0.25f, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {10, 10});
    // The shift is the distance from the anchor to the wanted fraction, times the canvas size:
    // (0.5 - 0.25) * 1920 = 480 and (0.75 - 0.5) * 1080 = 270. The position is returned, not
    // applied, so the next call starts from (10, 20) again.
    EXPECT_EQ(UIUtils::CenterAnchoredPos(*rect, 0.5f, 0.75f), (Vec2{10 + 480, 20 + 270}));
    EXPECT_EQ(UIUtils::CenterAnchoredPos(*rect, 0, 0.25f), (Vec2{10 - 480, 20 - 270}));
}
