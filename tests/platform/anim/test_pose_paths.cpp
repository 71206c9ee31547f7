// The fast paths of the per-frame pose: paired position + euler tracks, cached targets, loop
// time over a long session, and the transform write that sets position and rotation at once.
#include <cmath>

#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/ClipPlayback.h"
#include "tests/platform/anim/AnimTestWorld.h"

using namespace engine;
using namespace animtest;

namespace {

class PosePathTest : public AnimWorld {};

// A bone's position and euler tracks keyed at the same times (the pair that is posed in one
// write), with angles past a turn either way so the half-angle sines leave their first period.
AnimationClip BonePair(bool relative) {
    AnimationClip c;
    c.name = "bob";
    c.length = 1;
    c.loop = true;
    c.relative = relative;
    AnimationTrack pos;
    pos.path = "Body";
    pos.smooth = true;
    pos.keys = {VecKey(0, {0, 0, 0}), VecKey(0.25f, {0, 0.05f, 0.1f}), VecKey(0.5f, {1, 0, 0}), VecKey(1, {0, 0, 0})};
    AnimationTrack euler = pos;
    euler.property = TrackProperty::EulerAngles;
    euler.keys = {VecKey(0, {-700, 10, 0}), VecKey(0.25f, {0, 0, 45}), VecKey(0.5f, {200, -380, 540}), VecKey(1, {-700, 10, 0})};
    c.tracks = {pos, euler};
    return c;
}

TEST_F(PosePathTest, PairedPositionAndEulerTracksPoseLikeEachTrackAlone) {
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative ? "relative" : "absolute");
        GameObject* root = CreateGameObject("Guard");
        GameObject* body = CreateGameObject("Body", &root->transform());
        const Vec3 restPos{0.5f, 1, -2};
        const Quat restRot = Quat::Euler(0, 30, 0);
        body->transform().SetLocalPosition(restPos);
        body->transform().SetLocalRotation(restRot);
        auto clip = std::make_shared<AnimationClip>(BonePair(relative));
        clip->Prepare();
        ASSERT_TRUE(clip->tracks[1].timesMatchPrevious);
        ClipPlayback play;
        play.Start(clip, *root, true);
        std::vector<const ClipEvent*> fired;
        float t = 0;
        for (float dt : {0.0f, 0.1f, 0.15f, 0.2f, 0.3f, 0.37f}) {
            play.Advance(dt, fired);
            t = std::fmod(t + dt, 1.0f);
            Vec3 p = clip->tracks[0].SampleVec(t);
            Quat q = Quat::Euler(clip->tracks[1].SampleVec(t));
            if (relative) p = restPos + p, q = (restRot * q).Normalized();
            const Transform& tr = body->transform();
            EXPECT_NEAR((tr.localPosition() - p).Length(), 0, 1e-5f) << "at " << t;
            // Same quaternion, sign included: the closed form must not flip hemispheres.
            const Quat r = tr.localRotation();
            EXPECT_NEAR(r.x, q.x, 2e-5f) << "at " << t;
            EXPECT_NEAR(r.y, q.y, 2e-5f) << "at " << t;
            EXPECT_NEAR(r.z, q.z, 2e-5f) << "at " << t;
            EXPECT_NEAR(r.w, q.w, 2e-5f) << "at " << t;
        }
    }
}

TEST_F(PosePathTest, CachedTargetsFollowDestructionsOfOtherObjectsAndOfTheTargetItself) {
    GameObject* root = CreateGameObject("Guard");
    GameObject* body = CreateGameObject("Body", &root->transform());
    GameObject* bystander = CreateGameObject("Crate");
    auto* p = root->AddComponent<AnimationPlayer>();
    p->playAutomatically = false;
    p->clipData = {BonePair(false)};
    ASSERT_TRUE(p->Play("bob"));
    Frames(1);
    const Vec3 before = body->transform().localPosition();
    Destroy(bystander);
    Frames(1);  // someone else died: the bone is still posed
    EXPECT_GT((body->transform().localPosition() - before).Length(), 1e-3f);
    Destroy(body);
    Frames(3);  // the bone died: the track is skipped, nothing reads the freed transform
    EXPECT_TRUE(p->isPlaying());
    GameObject* again = CreateGameObject("Body", &root->transform());
    Frames(2);  // a new object of that name is not the one the clip was bound to
    EXPECT_EQ(again->transform().localPosition(), Vec3{});
}

TEST_F(PosePathTest, LoopTimeAndEventsStayExactOverAnHourAtSixtyFramesASecond) {
    GameObject* root = CreateGameObject("Guard");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "walk";
    clip->length = 1;
    clip->loop = true;
    clip->events = {Event(0.25f, "footSteps", "0"), Event(0.75f, "footSteps", "1")};
    clip->Prepare();
    ClipPlayback play;
    play.Start(clip, *root, true);
    std::vector<const ClipEvent*> fired;
    constexpr float dt = 1.0f / 60;
    constexpr int kFrames = 60 * 3600;
    size_t count = 0;
    int lastArg = 1;
    bool alternates = true;
    for (int i = 0; i < kFrames; ++i) {
        fired.clear();
        play.Advance(dt, fired);
        count += fired.size();
        for (const ClipEvent* e : fired) {
            const int arg = std::get<int>(e->parsedArg);
            alternates = alternates && arg != lastArg;
            lastArg = arg;
        }
    }
    const double total = static_cast<double>(dt) * kFrames;  // 3600.0003 s
    EXPECT_EQ(count, 7200u);
    EXPECT_TRUE(alternates) << "each step once per loop, left then right";
    EXPECT_NEAR(play.time(), total, 1e-3);
    EXPECT_NEAR(play.normalizedTime(), total, 1e-2);
}

TEST_F(PosePathTest, PositionAndRotationWriteKeepsTheFiniteHalfOfBadInput) {
    GameObject* go = CreateGameObject("Door");
    GameObject* child = CreateGameObject("Handle", &go->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    Transform& t = go->transform();
    const float nan = std::nanf("");
    const Quat yaw = Quat::Euler(0, 90, 0);

    const uint64_t v0 = child->transform().version();
    t.SetLocalPositionAndRotation({0, 2, 0}, yaw);
    EXPECT_NE(child->transform().version(), v0) << "children see the change";
    EXPECT_NEAR((child->transform().position() - (Vec3{0, 2, 0} + yaw * Vec3{1, 0, 0})).Length(), 0, 1e-5f);

    const size_t warnings = Log::Count(LogLevel::Warning);
    t.SetLocalPositionAndRotation({nan, 0, 0}, Quat::Identity());
    EXPECT_EQ(t.localPosition(), (Vec3{0, 2, 0}));
    EXPECT_NEAR(std::fabs(Dot(t.localRotation(), Quat::Identity())), 1, 1e-6f);
    t.SetLocalPositionAndRotation({3, 0, 0}, Quat{nan, 0, 0, 1});
    EXPECT_EQ(t.localPosition(), (Vec3{3, 0, 0}));
    EXPECT_NEAR(std::fabs(Dot(t.localRotation(), Quat::Identity())), 1, 1e-6f);
    EXPECT_EQ(Log::Count(LogLevel::Warning), warnings + 2);
    t.SetLocalPositionAndRotation({3, 0, 0}, Quat{0, 0, 0, 2});  // not unit: normalised
    EXPECT_NEAR(t.localRotation().w, 1, 1e-6f);
}

}  // namespace
