// Timed sequences: first-run semantics, waits, time scale, stopping, nesting.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

using namespace engine;

namespace {

// Drives coroutine sequences through an engine stepped by hand at 60 frames per second and checks
// when each part of a body runs. The sequences on Host append to its log, and so do its update
// hooks, so the order of entries shows where in a frame a sequence resumed. The fixture owns the
// engine and one host object. A test starts a sequence, steps some frames, then reads the log or
// the scheduler's count of running sequences.
class Host : public Component {
    ENGINE_COMPONENT(Host)
public:
    std::vector<std::string> log;
    int updates = 0;
    void Update() override { log.push_back("update"); }
    void LateUpdate() override { log.push_back("late"); }

    Sequence Waits(float seconds, std::string tag) {
        log.push_back(tag + ".begin");
        co_await WaitSeconds(seconds);
        log.push_back(tag + ".end");
    }
    Sequence Frames(int n) {
        for (int i = 0; i < n; ++i) {
            log.push_back("frame" + std::to_string(i));
            co_await NextFrame();
        }
        log.push_back("frames.done");
    }
    Sequence Child() {
        log.push_back("child.begin");
        co_await WaitSeconds(0.5f);
        log.push_back("child.end");
    }
    Sequence Parent() {
        log.push_back("parent.begin");
        co_await Child();
        log.push_back("parent.after");
    }
    Sequence Inline() { co_return; }
    Sequence ParentOfInline() {
        co_await Inline();
        log.push_back("inline.after");
        co_await NextFrame();
    }
};

// Placed as a local in a sequence body, it turns the flag true when the coroutine frame is
// destroyed, even if the body never ran to its end.
struct RaiiFlag {
    bool* flag;
    ~RaiiFlag() { *flag = true; }
};

class SequenceTest : public ::testing::Test {
protected:
    // Members are constructed before this body runs, so the engine already exists when the object
    // is created.
    SequenceTest() {
        go = CreateGameObject("host");
        host = go->AddComponent<Host>();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(1 / 60.f);
    }
    bool Has(const std::string& s) const {
        return std::find(host->log.begin(), host->log.end(), s) != host->log.end();
    }
    Engine engine;
    GameObject* go;
    Host* host;
};

}  // namespace

TEST_F(SequenceTest, body_runs_at_once_up_to_its_first_await) {
    host->StartCoroutine(host->Waits(1.0f, "a"));
    EXPECT_EQ(host->log, (std::vector<std::string>{"a.begin"}));
}

TEST_F(SequenceTest, resumes_after_update_and_before_late_update) {
    host->StartCoroutine(host->Frames(1));
    // Drops "frame0", logged during the start itself, so that the comparison covers exactly one
    // frame.
    host->log.clear();
    Frames(1);
    EXPECT_EQ(host->log, (std::vector<std::string>{"update", "frames.done", "late"}));
}

TEST_F(SequenceTest, every_wait_lasts_into_a_later_frame) {
    host->StartCoroutine(host->Waits(0.0f, "zero"));
    EXPECT_FALSE(Has("zero.end"));
    Frames(1);
    EXPECT_TRUE(Has("zero.end"));
}

TEST_F(SequenceTest, scaled_wait_follows_game_time) {
    host->StartCoroutine(host->Waits(2.0f, "two"));
    Frames(119);  // 1.983 s
    EXPECT_FALSE(Has("two.end"));
    Frames(1);
    EXPECT_TRUE(Has("two.end"));
}

TEST_F(SequenceTest, a_scaled_wait_never_resumes_at_time_scale_zero) {
    host->StartCoroutine(host->Waits(2.0f, "paused"));
    Time::SetTimeScale(0);
    // Ten seconds of real frames, five times the wait, yet no game time passes.
    Frames(600);
    EXPECT_FALSE(Has("paused.end"));
    Time::SetTimeScale(1);
    Frames(121);
    EXPECT_TRUE(Has("paused.end"));
}

TEST_F(SequenceTest, real_seconds_run_while_paused) {
    Time::SetTimeScale(0);
    // The host is a parameter, not a capture: parameters are copied into the coroutine frame,
    // while captures stay in the lambda object, a temporary that is gone before the first resume.
    host->StartCoroutine([](Host* h) -> Sequence {
        co_await WaitRealSeconds(1.0f);
        h->log.push_back("real.end");
    }(host));
    Frames(61);
    EXPECT_TRUE(Has("real.end"));
}

TEST_F(SequenceTest, overlapping_sequences_run_independently) {
    host->StartCoroutine(host->Waits(1.0f, "a"));
    Frames(30);
    host->StartCoroutine(host->Waits(1.0f, "b"));
    // Frame 61 in total: "a" has had its 60 frames, while "b", started after frame 30, has had 31
    // and needs about 30 more.
    Frames(31);
    EXPECT_TRUE(Has("a.end"));
    EXPECT_FALSE(Has("b.end"));
    Frames(30);
    EXPECT_TRUE(Has("b.end"));
}

TEST_F(SequenceTest, stop_by_handle_destroys_the_frame_and_its_locals) {
    bool released = false;
    auto h = host->StartCoroutine([](bool* flag) -> Sequence {
        RaiiFlag guard{flag};
        co_await WaitSeconds(10.0f);
    }(&released));
    EXPECT_TRUE(engine.scheduler().IsRunning(h));
    host->StopCoroutine(h);
    EXPECT_TRUE(released);
    EXPECT_FALSE(engine.scheduler().IsRunning(h));
}

TEST_F(SequenceTest, host_deactivation_stops_but_disabling_the_component_does_not) {
    host->StartCoroutine(host->Waits(0.5f, "survives"));
    host->SetEnabled(false);
    Frames(31);
    EXPECT_TRUE(Has("survives.end"));

    host->SetEnabled(true);
    host->StartCoroutine(host->Waits(0.5f, "stopped"));
    go->SetActive(false);
    // Switching the object back on must not revive what the deactivation stopped; 60 frames are
    // twice the wait.
    go->SetActive(true);
    Frames(60);
    EXPECT_FALSE(Has("stopped.end"));
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

TEST_F(SequenceTest, parent_deactivation_stops_a_child_objects_sequences) {
    GameObject* child = CreateGameObject("child", &go->transform());
    Host* ch = child->AddComponent<Host>();
    ch->StartCoroutine(ch->Waits(0.5f, "c"));
    go->SetActive(false);
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

TEST_F(SequenceTest, destroying_the_host_stops_its_sequences) {
    bool released = false;
    host->StartCoroutine([](bool* flag) -> Sequence {
        RaiiFlag guard{flag};
        co_await WaitSeconds(10.0f);
    }(&released));
    // Destruction waits for the end of a frame, hence the step. After it go and host dangle, so
    // Has() must not be used here.
    Destroy(go);
    Frames(1);
    EXPECT_TRUE(released);
}

TEST_F(SequenceTest, a_sequence_awaiting_another_resumes_when_it_ends) {
    host->StartCoroutine(host->Parent());
    EXPECT_EQ(host->log, (std::vector<std::string>{"parent.begin", "child.begin"}));
    // 29 frames are 0.483 s, just short of the child's 0.5 s; two more make 0.517 s.
    Frames(29);
    EXPECT_FALSE(Has("child.end"));
    Frames(2);
    EXPECT_TRUE(Has("child.end"));
    EXPECT_TRUE(Has("parent.after"));
}

TEST_F(SequenceTest, an_inner_sequence_that_never_waits_finishes_inline) {
    host->StartCoroutine(host->ParentOfInline());
    EXPECT_TRUE(Has("inline.after"));
}

TEST_F(SequenceTest, stopping_the_outer_sequence_stops_the_inner_one) {
    auto h = host->StartCoroutine(host->Parent());
    host->StopCoroutine(h);
    Frames(60);
    EXPECT_FALSE(Has("child.end"));
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

TEST_F(SequenceTest, a_sequence_may_stop_itself) {
    host->StartCoroutine([](Host* h) -> Sequence {
        co_await NextFrame();
        // This call returns into the body it is stopping, so the log entry sits behind one more
        // await that must not be passed.
        h->StopAllCoroutines();
        co_await NextFrame();
        h->log.push_back("after.stop");
    }(host));
    Frames(3);
    EXPECT_FALSE(Has("after.stop"));
    EXPECT_EQ(engine.scheduler().count(), 0u);
}

TEST_F(SequenceTest, wait_until_checks_its_predicate_each_frame) {
    int counter = 0;
    host->StartCoroutine([](Host* h, int* c) -> Sequence {
        co_await WaitUntil([c] { return *c >= 3; });
        h->log.push_back("until.done");
    }(host, &counter));
    // The counter rises after each check, so the three frames see 0, 1 and 2; the predicate first
    // holds in the fourth frame, which sees 3.
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        EXPECT_FALSE(Has("until.done"));
        ++counter;
    }
    Frames(1);
    EXPECT_TRUE(Has("until.done"));
}

TEST_F(SequenceTest, an_inactive_object_cannot_start_a_sequence) {
    go->SetActive(false);
    // The sequence object is created before the refusal, yet the log stays empty: calling Waits()
    // does not run its body, starting it does.
    EXPECT_FALSE(host->StartCoroutine(host->Waits(1, "x")));
    EXPECT_TRUE(host->log.empty());
}
