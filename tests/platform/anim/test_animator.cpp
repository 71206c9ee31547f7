// Animator state machines: triggers, bool and float conditions, exit times, speeds, events.
#include "platform/anim/Animator.h"
#include "tests/platform/anim/AnimTestWorld.h"

using namespace engine;
using namespace animtest;

namespace {

// One float holds the default for every type; for a bool or a trigger 0 means not set.
AnimatorParameter Param(const char* name, AnimParamType t, float def = 0) {
    AnimatorParameter p;
    p.name = name;
    p.type = t;
    p.defaultValue = def;
    return p;
}
AnimatorState State(const char* name, const char* clip, float speed = 1) {
    AnimatorState s;
    s.name = name;
    s.clip = clip;
    s.speed = speed;
    return s;
}
// A negative exitTime means no exit time, while 0 would be a real one. The value is a fraction of
// the clip: 1 is its end. As the source state, "Any" lets the transition start from whichever
// state is current.
AnimatorTransition Go(const char* from, const char* to, std::vector<AnimatorCondition> conds, float exitTime = -1) {
    AnimatorTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conds);
    if (exitTime >= 0) {
        t.hasExitTime = true;
        t.exitTime = exitTime;
    }
    return t;
}
// The threshold counts for Greater and Less; If and IfNot leave it at 0.
AnimatorCondition When(const char* p, ConditionMode m, float threshold = 0) {
    AnimatorCondition c;
    c.parameter = p;
    c.mode = m;
    c.threshold = threshold;
    return c;
}
// The clips here have no tracks, since the state machine needs only length, looping and events.
AnimationClip Clip(const char* name, float length, bool loop, std::vector<ClipEvent> events = {}) {
    AnimationClip c;
    c.name = name;
    c.length = length;
    c.loop = loop;
    c.events = std::move(events);
    return c;
}

// Idle / Walk / Run on a bool and a float, a Hit reached from any state by a trigger that
// returns to Idle when its clip ends.
class AnimatorTest : public AnimWorld {
protected:
    void SetUp() override {
        // Runs first because it creates the scene that the objects below are put in.
        AnimWorld::SetUp();
        AnimatorController c;
        c.name = "guard";
        c.parameters = {Param("Walking", AnimParamType::Bool), Param("velocity", AnimParamType::Float),
                        Param("hit", AnimParamType::Trigger), Param("rate", AnimParamType::Float, 1)};
        c.states = {State("Idle", "idle"), State("Walk", "walk"), State("Run", "run", 2), State("Hit", "hit")};
        // Index 2 is Run, so its rate becomes its own speed 2 times the parameter "rate", which
        // starts at 1.
        c.states[2].speedParameter = "rate";
        // Both velocity conditions exclude the threshold: at exactly 2 neither Walk to Run nor Run
        // to Walk fires, and the current state holds.
        c.transitions = {Go("Any", "Hit", {When("hit", ConditionMode::If)}),
                         Go("Idle", "Walk", {When("Walking", ConditionMode::If)}),
                         Go("Walk", "Idle", {When("Walking", ConditionMode::IfNot)}),
                         Go("Walk", "Run", {When("velocity", ConditionMode::Greater, 2)}),
                         Go("Run", "Walk", {When("velocity", ConditionMode::Less, 2)}),
                         Go("Hit", "Idle", {}, 1)};
        GameObject* go = CreateGameObject("Guard");
        // Kept inactive until controller, clips and recorder are in place, so that enabling the
        // animator finds them all.
        go->SetActive(false);
        a = go->AddComponent<Animator>();
        a->SetController(std::make_shared<AnimatorController>(c));
        a->clips = {Clip("idle", 2, true), Clip("walk", 1, true, {Event(0.5f, "footSteps", "1")}), Clip("run", 1, true),
                    Clip("hit", 0.5f, false, {Event(0.25f, "dandaHit")})};
        rec = Recorder(go);
        go->SetActive(true);
    }
    Animator* a = nullptr;
    MessageRecorder* rec = nullptr;
};

TEST_F(AnimatorTest, ATriggerFiresOneTransitionAndIsConsumed) {
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetTrigger("hit");
    a->SetTrigger("hit");  // setting it twice is still one request
    // For a trigger GetBool tells whether the request is still pending.
    EXPECT_TRUE(a->GetBool("hit"));
    Frames(1);
    EXPECT_TRUE(a->IsName("Hit"));
    EXPECT_FALSE(a->GetBool("hit")) << "consumed by the transition that tested it";
    Frames(4);  // the 0.5 s clip ends and its exit time returns to Idle
    // IsName accepts the state name with the layer in front as well as the bare name.
    EXPECT_TRUE(a->IsName("Base Layer.Idle"));
    // One more second in Idle, long enough for a leftover request to show.
    Frames(8);
    EXPECT_TRUE(a->IsName("Idle")) << "a consumed trigger does not fire again";
    EXPECT_EQ(rec->Count("dandaHit"), 1);
}

TEST_F(AnimatorTest, ATriggerNoTransitionTestsStaysSetUntilOneDoes) {
    AnimatorController c;
    c.parameters = {Param("open", AnimParamType::Trigger), Param("ready", AnimParamType::Bool)};
    c.states = {State("Shut", ""), State("Open", "")};
    // Both conditions must hold. While "ready" is false the transition is not taken, so testing
    // "open" alone does not use the trigger up.
    c.transitions = {Go("Shut", "Open", {When("ready", ConditionMode::If), When("open", ConditionMode::If)})};
    // Replaces the controller from SetUp; its states name no clip, so none has to be supplied.
    a->SetController(std::make_shared<AnimatorController>(c));
    a->SetTrigger("open");
    Frames(3);
    EXPECT_TRUE(a->IsName("Shut"));
    EXPECT_TRUE(a->GetBool("open"));
    a->SetBool("ready", true);
    Frames(1);
    EXPECT_TRUE(a->IsName("Open"));
    EXPECT_FALSE(a->GetBool("open"));
}

TEST_F(AnimatorTest, BoolAndFloatConditionsPickTheState) {
    struct Step {
        bool walking;
        float velocity;
        const char* state;
    };
    // The order matters, as each step starts from the state the previous one left and only one
    // transition is taken per frame: velocity 3 reaches Run in a single frame because the animator
    // is already in Walk.
    const Step steps[] = {
        {false, 0, "Idle"}, {true, 1, "Walk"}, {true, 2, "Walk"},  // Greater is strict
        {true, 3, "Run"},   {true, 1, "Walk"}, {false, 0, "Idle"},
    };
    for (const Step& s : steps) {
        a->SetBool("Walking", s.walking);
        a->SetFloat("velocity", s.velocity);
        Frames(1);
        EXPECT_EQ(a->currentStateName(), s.state) << "walking " << s.walking << " velocity " << s.velocity;
    }
}

TEST_F(AnimatorTest, PlaybackSpeedMultipliesAnimatorStateAndParameter) {
    a->SetBool("Walking", true);
    a->SetFloat("velocity", 3);
    Frames(2);  // Idle -> Walk -> Run, each entered at time 0
    ASSERT_TRUE(a->IsName("Run"));
    a->speed = 0.5f;
    a->SetFloat("rate", 1.5f);
    Frames(1);
    // 0.125 s * 0.5 * 2 * 1.5 = 0.1875 s, which is also the normalized time as the clip lasts 1 s.
    EXPECT_NEAR(a->normalizedTime(), kDt * 0.5f * 2 * 1.5f, 1e-5f);  // 1 s clip
    Time::SetTimeScale(0);
    Frames(3);
    // The time scale is global, so it is put back at once and does not reach later tests.
    Time::SetTimeScale(1);
    EXPECT_NEAR(a->normalizedTime(), kDt * 1.5f, 1e-5f) << "a paused game holds animation";
}

TEST_F(AnimatorTest, StateClipEventsCallTheNamedOperationWithTheirArgument) {
    a->SetBool("Walking", true);
    Frames(1);  // enters Walk at 0; its event at 0.5 s falls in the fourth frame after
    Frames(12);  // and again one 1 s loop later
    // Walk is entered in frame 1 at time 0 and gains 0.125 s per frame, so 0.5 s is reached in
    // frame 5 and, a loop of 8 frames later, in frame 13.
    EXPECT_EQ(rec->Frames("footSteps"), (std::vector<int>{5, 13}));
    EXPECT_EQ(std::get<int>(rec->calls.at(0).arg), 1);
}

TEST_F(AnimatorTest, ReenablingStartsOverFromTheDefaults) {
    a->SetBool("Walking", true);
    Frames(1);
    ASSERT_TRUE(a->IsName("Walk"));
    // No frame runs between the two calls or before the checks, so enabling itself must reset
    // state and parameters.
    a->gameObject().SetActive(false);
    a->gameObject().SetActive(true);
    EXPECT_TRUE(a->IsName("Idle"));
    EXPECT_FALSE(a->GetBool("Walking"));
    // Expecting 1 shows that parameters return to their declared defaults and not simply to zero.
    EXPECT_FLOAT_EQ(a->GetFloat("rate"), 1);
}

TEST_F(AnimatorTest, BadParameterUseWarnsOncePerNameAndChangesNothing) {
    Log::ResetCounts();
    a->SetBool("flying", true);
    a->SetBool("flying", true);
    a->SetFloat("Walking", 2);  // a bool, not a float
    a->SetFloat("velocity", std::nanf(""));
    a->Play("Swim");
    // One each for "flying", despite its two calls, the wrong type of "Walking", the NaN and the
    // unknown state "Swim".
    EXPECT_EQ(Log::Count(LogLevel::Warning), 4u);
    EXPECT_FALSE(a->GetBool("Walking"));
    EXPECT_FLOAT_EQ(a->GetFloat("velocity"), 0);
    EXPECT_TRUE(a->IsName("Idle"));
    // Play jumps straight to the state without a transition; the second argument is the normalized
    // start time, checked before any frame advances it.
    a->Play("Run", 0.5f);
    EXPECT_TRUE(a->IsName("Run"));
    EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);
}

// Needs no engine or scene, as Prepare works on the controller's data alone.
TEST(AnimatorControllerData, BadTransitionsAreDroppedWithAWarning) {
    Log::ResetCounts();
    AnimatorController c;
    c.parameters = {Param("x", AnimParamType::Float)};
    c.states = {State("A", ""), State("B", "")};
    c.transitions = {Go("A", "Nowhere", {When("x", ConditionMode::Greater)}),
                     Go("A", "B", {When("y", ConditionMode::If)}),
                     Go("A", "B", {}),  // neither a condition nor an exit time
                     Go("A", "B", {When("x", ConditionMode::Greater, 1)})};
    c.defaultState = "Missing";
    c.Prepare();
    EXPECT_EQ(c.transitions.size(), 1u);
    // A default state that does not exist falls back to the first state.
    EXPECT_EQ(c.defaultStateIndex(), 0);
    // Three for the dropped transitions and one for the missing default state.
    EXPECT_EQ(Log::Count(LogLevel::Warning), 4u);
}

}  // namespace
