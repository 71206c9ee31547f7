// Keyframed clips on the default-clip player: event timing over loops, sampling, relative clips.
#include <cmath>

#include "platform/anim/AnimationPlayer.h"
#include "platform/core/Json.h"
#include "tests/platform/anim/AnimTestWorld.h"

using namespace engine;
using namespace animtest;

namespace {

class ClipTest : public AnimWorld {
protected:
    // An inactive object with a player, so fields are set before OnEnable runs.
    AnimationPlayer* Player(const char* name, AnimationClip clip, bool autoplay = false) {
        GameObject* go = CreateGameObject(name);
        go->SetActive(false);
        auto* p = go->AddComponent<AnimationPlayer>();
        p->clipData.push_back(std::move(clip));
        p->playAutomatically = autoplay;
        rec = Recorder(go);
        go->SetActive(true);
        return p;
    }
    static AnimationClip Loop(float length, std::vector<ClipEvent> events) {
        AnimationClip c;
        c.name = "loop";
        c.length = length;
        c.loop = true;
        c.events = std::move(events);
        return c;
    }
    MessageRecorder* rec = nullptr;
};

struct EventCase {
    float time;
    std::vector<int> frames;  // frames (1-based, 1/8 s each) the event fires in over 2.5 s
};

TEST_F(ClipTest, LoopingEventsFireOncePerLoopInTheFrameThatCrossesThem) {
    // Length 1 s, 20 frames of 1/8 s: the event in loop k fires in frame ceil((k + t) * 8).
    const EventCase cases[] = {
        {0.0f, {1, 8, 16}},    // the start fires on the first advance, then at each wrap
        {0.3f, {3, 11, 19}},
        {0.25f, {2, 10, 18}},  // landing exactly on a frame boundary counts once
        {1.0f, {8, 16}},       // an event at the very end fires at each wrap, not twice
    };
    std::vector<ClipEvent> events;
    for (size_t i = 0; i < std::size(cases); ++i) events.push_back(Event(cases[i].time, "e" + std::to_string(i)));
    AnimationPlayer* p = Player("Walker", Loop(1, events));
    ASSERT_TRUE(p->Play("loop"));
    Frames(20);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(rec->Frames("e" + std::to_string(i)), cases[i].frames) << "event at " << cases[i].time;
}

TEST_F(ClipTest, ALongFrameFiresEachLoopsEventsInOrderButIsCapped) {
    AnimationPlayer* p = Player("Walker", Loop(1, {Event(0.3f, "step", "1"), Event(0.6f, "step", "2")}));
    p->Play("loop");
    Frames(1, 2.5f);  // crosses 0.3, 0.6, 1.3, 1.6, 2.3
    ASSERT_EQ(rec->calls.size(), 5u);
    const int expected[] = {1, 2, 1, 2, 1};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(std::get<int>(rec->calls[i].arg), expected[i]);

    rec->calls.clear();
    Frames(1, 100.0f);  // a hitch: only the last few loops' events
    EXPECT_EQ(rec->Count("step"), 2 * ClipPlayback::kMaxLoopsPerAdvance);
}

TEST_F(ClipTest, AOneOffClipFiresItsEventOnceAndAgainWhenReplayed) {
    AnimationClip c;
    c.name = "break";
    c.length = 0.5f;
    c.events = {Event(0.2f, "BreakSound")};
    AnimationPlayer* p = Player("Plank", c, /*autoplay=*/true);
    EXPECT_TRUE(p->isPlaying()) << "the default clip plays when enabled";
    Frames(10);
    EXPECT_EQ(rec->Frames("BreakSound"), (std::vector<int>{2}));
    EXPECT_FALSE(p->isPlaying());
    p->Play();
    Frames(4);
    EXPECT_EQ(rec->Count("BreakSound"), 2);
}

TEST_F(ClipTest, TracksPoseChildrenAndRotationsTakeTheShortArc) {
    AnimationClip c;
    c.name = "pose";
    c.length = 1;
    AnimationTrack pos;
    pos.path = "Arm/Hand";
    pos.keys = {VecKey(0, {0, 0, 0}), VecKey(1, {2, 4, 0})};
    AnimationTrack yaw;  // quaternion keys: 0 to 350 degrees is a 10 degree turn backwards
    yaw.property = TrackProperty::Rotation;
    yaw.keys.resize(2);
    yaw.keys[0].time = 0;
    yaw.keys[1].time = 1;
    yaw.keys[1].rotation = Quat::Euler(0, 350, 0);
    AnimationTrack spin = yaw;  // Euler keys turn the long way when asked to
    spin.path = "Arm";
    spin.property = TrackProperty::EulerAngles;
    spin.keys = {VecKey(0, {0, 0, 0}), VecKey(1, {0, 270, 0})};
    c.tracks = {pos, yaw, spin};

    GameObject* root = CreateGameObject("Body");
    GameObject* arm = CreateGameObject("Arm", &root->transform());
    GameObject* hand = CreateGameObject("Hand", &arm->transform());
    auto* bodyPlayer = root->AddComponent<AnimationPlayer>();  // paths bind below its object
    bodyPlayer->playAutomatically = false;
    bodyPlayer->clipData = {c};
    ASSERT_TRUE(bodyPlayer->Play("pose"));
    Frames(4);  // 0.5 s
    EXPECT_NEAR(hand->transform().localPosition().x, 1, 1e-4f);
    EXPECT_NEAR(hand->transform().localPosition().y, 2, 1e-4f);
    const Quat halfBack = Quat::Euler(0, -5, 0);
    EXPECT_GT(std::fabs(Dot(root->transform().localRotation(), halfBack)), 0.9999f);
    const Quat halfSpin = Quat::Euler(0, 135, 0);
    EXPECT_GT(std::fabs(Dot(arm->transform().localRotation(), halfSpin)), 0.9999f);
    Frames(8);  // past the end: the last key holds
    EXPECT_NEAR(hand->transform().localPosition().y, 4, 1e-4f);
}

TEST_F(ClipTest, RelativeClipsOffsetTheRestPoseAndReturnToIt) {
    AnimationClip c;
    c.name = "recoil";
    c.length = 0.5f;
    c.relative = true;
    AnimationTrack kick;
    kick.keys = {VecKey(0, {0, 0, 0}), VecKey(0.25f, {0, 0, -1}), VecKey(0.5f, {0, 0, 0})};
    c.tracks = {kick};
    GameObject* go = CreateGameObject("Gun");
    go->transform().SetLocalPosition({3, 1, 2});
    auto* p = go->AddComponent<AnimationPlayer>();
    p->playAutomatically = false;
    p->clipData = {c};
    p->Play();
    Frames(2);
    EXPECT_NEAR(go->transform().localPosition().z, 1, 1e-4f);
    EXPECT_NEAR(go->transform().localPosition().x, 3, 1e-4f);
    Frames(4);
    EXPECT_NEAR(go->transform().localPosition().z, 2, 1e-4f);
}

TEST_F(ClipTest, BadClipDataIsRepairedWithWarnings) {
    const auto doc = ParseJson(R"({"name": "bad", "loop": true, "colour": 3,
        "tracks": [{"path": "", "property": "position",
                    "keys": [{"time": 1, "value": [1, 0, 0]}, {"time": -1, "value": [9, 9, 9]},
                             {"time": 0, "value": [0, 0, 0]}]}],
        "events": [{"time": 0.5}, {"time": 0.2, "function": "ok", "arg": "2.5"}]})");
    ASSERT_TRUE(doc);
    auto clip = AnimationAssets::ParseClip(*doc, "bad.json");
    ASSERT_TRUE(clip);
    EXPECT_GE(Log::Count(LogLevel::Warning), 2u);  // the unknown member and the nameless event
    ASSERT_EQ(clip->tracks[0].keys.size(), 2u);     // negative time dropped, the rest sorted
    EXPECT_EQ(clip->tracks[0].keys[0].time, 0);
    EXPECT_FLOAT_EQ(clip->length, 1);                // no length given: the last key
    ASSERT_EQ(clip->events.size(), 1u);
    EXPECT_FLOAT_EQ(std::get<float>(clip->events[0].parsedArg), 2.5f);

    EXPECT_FALSE(AnimationAssets::ParseClip(Json::array(), "array.json"));
    GameObject* go = CreateGameObject("Nobody");
    auto* p = go->AddComponent<AnimationPlayer>();
    EXPECT_FALSE(p->Play("missing"));  // a warning, not a crash
    Frames(2);
}

}  // namespace
