// Lifecycle order, enabling, destroying mid-frame and Instantiate's remapping.
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Scene.h"

using namespace engine;
using testing_core::Journal;
using testing_core::Recorder;

namespace {

// Steps an Engine frame by frame and checks which component callbacks ran and in what order.
// Recorder components append entries such as "a.Awake" to the shared Journal, which the tests
// compare with an expected list. SetUp registers the component types and empties the journal,
// which outlives a single test. Make then builds an object with a labelled Recorder, and Frame
// advances the engine, so effects that wait for a frame show only after it.
class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_core::RegisterTestComponents();
        Journal().clear();
    }
    // The active flag is set before the Recorder is attached, so an inactive object receives it
    // without Awake or OnEnable running. The label is also set first, because attaching to an
    // active object journals Awake under it at once. Ownership moves to the object, so the
    // returned pointer is only borrowed and dangles once that object is destroyed.
    Recorder* Make(const char* name, const char* label, bool active = true, Transform* parent = nullptr) {
        GameObject* go = CreateGameObject(name, parent);
        go->SetActive(active);
        auto rec = std::make_unique<Recorder>();
        rec->label = label;
        return static_cast<Recorder*>(go->AttachComponent(std::move(rec)));
    }
    void Frame() { engine.Step(1 / 60.f); }
    Engine engine;
};

// Destroys another object (and itself) from inside Update.
class Destroyer : public Component {
    ENGINE_COMPONENT(Destroyer)
public:
    Ref<GameObject> victim;
    void Update() override {
        // The Ref reads as null once its object is gone, so later frames skip Destroy and only
        // write the journal line.
        if (GameObject* v = victim.get()) Destroy(v);
        Journal().push_back("Destroyer.Update");
    }
};

}  // namespace

TEST_F(LifecycleTest, start_runs_once_before_the_first_update) {
    Recorder* r = Make("a", "a");
    r->logUpdates = true;
    // Added to an active object: Awake and OnEnable at once, Start waits for the frame.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frame();
    Frame();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, an_inactive_object_wakes_only_when_activated) {
    Recorder* r = Make("a", "a", false);
    Frame();
    EXPECT_TRUE(Journal().empty());
    // With logUpdates left off, Update calls show in this counter but not in the journal, which
    // keeps the expected lists below short.
    EXPECT_EQ(r->updates, 0);
    r->gameObject().SetActive(true);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    Frame();
    EXPECT_EQ(r->updates, 1);
    r->gameObject().SetActive(false);
    r->gameObject().SetActive(true);
    // Awake and Start are once per life; OnEnable/OnDisable each time.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.OnDisable", "a.OnEnable"}));
}

TEST_F(LifecycleTest, a_parent_deactivation_reaches_children_and_back) {
    Recorder* p = Make("p", "p");
    Recorder* c = Make("c", "c", true, &p->transform());
    Journal().clear();
    p->gameObject().SetActive(false);
    // The child's own flag stays set while the inactive parent makes it inactive in the hierarchy.
    // That is why reactivating the parent alone is enough to bring it back.
    EXPECT_FALSE(c->gameObject().activeInHierarchy());
    EXPECT_TRUE(c->gameObject().activeSelf());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p.OnDisable", "c.OnDisable"}));
    Frame();
    EXPECT_EQ(c->updates, 0);
    p->gameObject().SetActive(true);
    Frame();
    // One update, not two: the frame stepped while the parent was inactive did not count.
    EXPECT_EQ(c->updates, 1);
}

TEST_F(LifecycleTest, a_disabled_component_starts_only_once_enabled) {
    Recorder* r = Make("a", "a");
    r->SetEnabled(false);
    Frame();
    EXPECT_EQ(r->updates, 0);
    // The component was disabled before its first frame, so that frame passed without a Start.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    r->SetEnabled(true);
    Frame();
    EXPECT_EQ(r->updates, 1);
    // Start comes after the OnEnable that SetEnabled(true) caused, and it is the last entry
    // because updates are not journaled here.
    EXPECT_EQ(Journal().back(), "a.Start");
}

TEST_F(LifecycleTest, destroy_waits_for_the_end_of_the_frame) {
    // Created before the killer so that its Update comes first in the frame, as the expected list
    // requires.
    Recorder* victim = Make("victim", "v");
    victim->logUpdates = true;
    GameObject* killer = CreateGameObject("killer");
    killer->AddComponent<Destroyer>()->victim = &victim->gameObject();
    // Tells whether the component still exists; the raw victim pointer must not be used after the
    // frame that destroys it.
    Ref<Recorder> ref(victim);
    Frame();
    // The victim was updated earlier in the same frame and destroyed after it, once.
    EXPECT_FALSE(ref);
    std::vector<std::string> expect{"v.Awake", "v.OnEnable", "v.Start", "v.Update", "Destroyer.Update",
                                    "v.OnDisable", "v.OnDestroy"};
    EXPECT_EQ(Journal(), expect);
    Frame();
    // The second frame adds only the Destroyer's own line, so the victim's OnDisable and OnDestroy
    // are not repeated.
    expect.push_back("Destroyer.Update");
    EXPECT_EQ(Journal(), expect);
}

TEST_F(LifecycleTest, destroying_a_parent_destroys_its_children) {
    Recorder* p = Make("p", "p");
    Recorder* c = Make("c", "c", true, &p->transform());
    Ref<Recorder> rc(c);
    Destroy(&p->gameObject());
    // The mark reaches the child during the Destroy call, while the child itself can still be used
    // until the frame ends.
    EXPECT_TRUE(c->gameObject().destroying());
    Frame();
    EXPECT_FALSE(rc);
}

TEST_F(LifecycleTest, instantiate_copies_fields_and_remaps_inner_references) {
    Recorder* root = Make("Door", "root");
    Recorder* hinge = Make("Hinge", "hinge", true, &root->transform());
    GameObject* outside = CreateGameObject("Outside");
    root->count = 7;
    root->numbers = {1, 2, 3};
    root->peer = hinge;        // inside the copied tree: remapped
    root->target = outside;    // outside: kept
    root->anchor = &hinge->transform();
    hinge->transform().SetLocalPosition({0, 1, 0});

    GameObject* copy = Instantiate(root->gameObject(), Vec3{5, 0, 0}, Quat::Identity());
    auto* rc = copy->GetComponent<Recorder>();
    ASSERT_NE(rc, nullptr);
    ASSERT_EQ(copy->transform().childCount(), 1);
    auto* hc = copy->transform().GetChild(0)->gameObject().GetComponent<Recorder>();
    EXPECT_EQ(copy->name, "Door(Clone)");
    EXPECT_EQ(rc->count, 7);
    EXPECT_EQ(rc->numbers, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(rc->peer.get(), hc);
    EXPECT_EQ(rc->anchor.get(), &hc->transform());
    EXPECT_EQ(rc->target.get(), outside);
    // The hinge keeps its local position (0, 1, 0) under a copy placed at (5, 0, 0), so its world
    // position is (5, 1, 0).
    EXPECT_FLOAT_EQ(hc->transform().position().y, 1.0f);
    EXPECT_FLOAT_EQ(hc->transform().position().x, 5.0f);
    EXPECT_TRUE(copy->activeInHierarchy());
}

TEST_F(LifecycleTest, objects_marked_to_survive_outlive_a_scene_switch) {
    Recorder* keep = Make("Services", "keep");
    Recorder* lose = Make("Level", "lose");
    DontDestroyOnLoad(&keep->gameObject());
    Ref<Recorder> rk(keep), rl(lose);
    // The switch happens inside this call, so the references can be checked without stepping a
    // frame.
    engine.scenes().NewScene("next");
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
    EXPECT_EQ(FindObject("Services"), &keep->gameObject());
}
