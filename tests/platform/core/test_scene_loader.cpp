// Scene files: fields by name, references, templates, background loads, and every error kind.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Recorder.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Settings.h"

using namespace engine;
using testing_core::Recorder;
namespace fs = std::filesystem;

namespace {

// Writes scene JSON into a temporary directory, loads it through a real Engine and checks the
// objects built, the errors reported and what is left of the scene that ran before. Write puts
// text on disk, and most tests go through Load, which makes that text build index 0 and loads it
// at once. Background and deferred loads set their own build list and then need engine.Step, since
// the switch happens inside a step. Several failure tests first load a scene holding "Previous" or
// "Menu", whose survival shows that a refused load changed nothing.
class SceneFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene text names components by type, so Recorder has to be registered before the
        // first load.
        testing_core::RegisterTestComponents();
        // The process id keeps test processes running side by side out of one another's files.
        dir = fs::temp_directory_path() / ("captive_scene_test_" + std::to_string(::getpid()));
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        // A scene asks for this template as "door", the file's name without its extension. Its
        // count of 1 and the Hinge's y of 1 differ from what instances set later, so a lost
        // override shows.
        Write("prefabs/door.json", R"({"name": "Door", "tag": "Door",
            "components": [{"type": "Recorder", "label": "door", "count": 1}],
            "children": [{"name": "Hinge", "position": [0, 1, 0],
                          "components": [{"type": "Recorder", "label": "hinge"}]}]})");
    }
    void TearDown() override { fs::remove_all(dir); }
    // The stream is a temporary, so it is flushed and closed before the path is returned and a
    // load can read the file straight away. An existing file is replaced; the folder has to exist,
    // as a stream creates none.
    std::string Write(const std::string& rel, const std::string& text) {
        std::ofstream(dir / rel) << text;
        return (dir / rel).string();
    }
    // The same s.json is overwritten on each call and the build list is cut down to it, so index 0
    // is the text just given. A test that needs more scenes must set its list after calling this.
    bool Load(const std::string& text, std::vector<SceneError>* errors = nullptr) {
        std::string p = Write("scenes/s.json", text);
        engine.scenes().SetBuildList({p});
        return engine.scenes().LoadSceneNow(0, errors);
    }
    fs::path dir;
    // gtest builds a new fixture for each test, so scenes and objects do not carry over. Settings
    // are static and do, which is why a test that overrides one has to clear it.
    Engine engine;
};

}  // namespace

// A refers to B/C and B, which come later in the file and are inactive. References therefore have
// to be resolved once the objects exist, and without skipping inactive ones.
TEST_F(SceneFiles, fields_children_and_references_load_by_name) {
    ASSERT_TRUE(Load(R"({
      "settings": {"navigation": {"agentRadius": 0.3}},
      "objects": [
        {"name": "A", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "Recorder", "label": "a", "count": 3, "speed": 2.5, "flag": true,
                         "offset": [1, 0, 0], "tint": "#ff000080", "numbers": [4, 5],
                         "target": "B/C", "peer": "B/C", "anchor": "B"}]},
        {"name": "B", "active": false, "children": [
          {"name": "C", "components": [{"type": "Recorder", "label": "c", "enabled": false}]}]}
      ]})"));
    GameObject* a = FindObject("A");
    ASSERT_NE(a, nullptr);
    auto* r = a->GetComponent<Recorder>();
    EXPECT_EQ(a->tag, "Player");
    EXPECT_EQ(a->layer(), 8);
    EXPECT_FLOAT_EQ(a->transform().position().z, 3.0f);
    // A quarter turn about y brings forward onto +x, which also shows that scene rotations are in
    // degrees: 90 radians would give about 0.89 here.
    EXPECT_NEAR(a->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(r->count, 3);
    EXPECT_FLOAT_EQ(r->speed, 2.5f);
    EXPECT_TRUE(r->flag);
    // The last two digits of "#ff000080" are alpha: hex 80 is 128, so 128/255, about 0.502.
    EXPECT_NEAR(r->tint.a, 128 / 255.0f, 1e-6f);
    EXPECT_EQ(r->numbers, (std::vector<int>{4, 5}));
    // C lies under the inactive B, so the search is told to include inactive objects.
    GameObject* c = FindObject("B/C", true);
    ASSERT_NE(c, nullptr);
    // The same kind of path string fills three kinds of field, and the field's type decides what
    // is stored: the object for target, its Recorder for peer, the transform for anchor.
    EXPECT_EQ(r->target.get(), c);
    EXPECT_EQ(r->peer.get(), c->GetComponent<Recorder>());
    EXPECT_EQ(r->anchor.get(), &FindObject("B", true)->transform());
    // C is not marked inactive itself; it takes this from B. The component's enabled flag below is
    // separate and comes from its own entry.
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_FALSE(c->GetComponent<Recorder>()->enabled());
    EXPECT_FLOAT_EQ(engine.scenes().activeScene()->settings()["navigation"]["agentRadius"].get<float>(), 0.3f);
}

// Components are matched with the template's by type and children by name. What matches is
// overlaid field by field, and what does not is added.
TEST_F(SceneFiles, templates_are_overlaid_by_the_instance) {
    ASSERT_TRUE(Load(R"({"objects": [
        {"template": "door", "name": "Door2", "position": [5, 0, 0],
         "components": [{"type": "Recorder", "count": 9}],
         "children": [{"name": "Hinge", "position": [0, 2, 0]}, {"name": "Extra"}]}]})"));
    GameObject* d = FindObject("Door2");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->tag, "Door");
    auto* r = d->GetComponent<Recorder>();
    EXPECT_EQ(r->label, "door");  // kept from the template
    EXPECT_EQ(r->count, 9);       // overridden
    // A single Recorder shows that the instance's entry was merged into the template's; appending
    // it would give two.
    EXPECT_EQ(d->GetComponents<Recorder>().size(), 1u);
    // The instance's y of 2 replaces the template's 1, and the door itself stands at y 0, so
    // nothing is added.
    EXPECT_FLOAT_EQ(FindObject("Door2/Hinge")->transform().position().y, 2.0f);
    EXPECT_NE(FindObject("Door2/Extra"), nullptr);
}

// One row of the table: a scene that must be refused and the place its first error must name. Both
// place strings are compared whole, and are empty where the text does not parse and no object is
// known.
struct BadScene {
    const char* what;
    const char* text;
    const char* objectPath;  // expected in the error
    // Takes three forms: a bare key such as "position" for the object's own data, "Recorder.count"
    // for a component's field, with an index for a list element, and "components[0]" where the
    // type is unknown.
    const char* field;
};

TEST_F(SceneFiles, a_bad_file_fails_cleanly_and_names_the_place) {
    // The two reference rows fail differently: Nowhere/X names no object at all, while B exists
    // but carries no Recorder for peer to hold.
    const BadScene cases[] = {
        {"syntax error", R"({"objects": [ {"name": "A",, } ]})", "", ""},
        {"unknown component", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})", "A", "components[0]"},
        {"unknown field", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "speeed": 1}]}]})", "A", "Recorder.speeed"},
        {"mistyped field", R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Recorder", "count": "three"}]}]}]})", "A/B", "Recorder.count"},
        {"mistyped element", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "numbers": [1, "x"]}]}]})", "A", "Recorder.numbers[1]"},
        {"dangling reference", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "target": "Nowhere/X"}]}]})", "A", "Recorder.target"},
        {"reference to a missing component", R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "peer": "B"}]}, {"name": "B"}]})", "A", "Recorder.peer"},
        {"missing template", R"({"objects": [{"template": "ghost", "name": "G"}]})", "G", "template"},
        {"unknown object key", R"({"objects": [{"name": "A", "postion": [0, 0, 0]}]})", "A", "postion"},
        {"bad vector", R"({"objects": [{"name": "A", "position": [0, 0]}]})", "A", "position"},
    };
    // Loaded once for the whole table, so each refused case has to leave this scene in place for
    // the next one.
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Previous"}]})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneError> errors;
        // Counted before the load and again right after it, with no Step between, so objects built
        // for the failed scene must be gone when Load returns and not at some later frame end.
        size_t liveBefore = Object::LiveCount();
        EXPECT_FALSE(Load(c.text, &errors));
        // Must stop the test here, since the lines below read errors[0].
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].file.find("s.json"), std::string::npos);
        EXPECT_EQ(errors[0].objectPath, c.objectPath);
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_FALSE(errors[0].message.empty());
        // The running scene is untouched and nothing of the failed one is left.
        EXPECT_NE(FindObject("Previous"), nullptr);
        // Inactive objects are included, so a half-built A that was not yet switched on would be
        // found too.
        EXPECT_EQ(FindObject("A", true), nullptr);
        EXPECT_EQ(Object::LiveCount(), liveBefore);
    }
}

// Like BadScene, but the text is a std::string because some rows are put together at run time, and
// a part of the message is checked as well.
struct HostileScene {
    const char* what;
    std::string text;
    const char* objectPath;
    const char* field;
    const char* message;  // a part of the first error's text
};

// Damaged or mistyped data that once crashed, hung or misread: each is refused with its place.
TEST_F(SceneFiles, hostile_data_is_refused_with_its_place_never_a_crash) {
    Write("prefabs/loop.json", R"({"name": "Loop", "children": [{"name": "Inner", "template": "loop"}]})");
    // The child in ping has no name and takes Pong from its template. Pong's own child needs ping
    // again, which is refused, so there is no template to name it and its path ends in "?":
    // A/Pong/?.
    Write("prefabs/ping.json", R"({"name": "Ping", "children": [{"template": "pong"}]})");
    Write("prefabs/pong.json", R"({"name": "Pong", "children": [{"template": "ping"}]})");
    // The brackets balance, so it is the depth that gets this refused and not the syntax.
    const std::string deep = std::string(150000, '[') + std::string(150000, ']');
    // Puts the given fields into a Recorder on object A and closes the brackets. A value that
    // parses but does not fit its field is thus reported at A, while one the parser rejects, such
    // as 1e400, has no path.
    auto recorder = [](const std::string& fields) {
        return R"({"objects": [{"name": "A", "components": [{"type": "Recorder", )" + fields + "}]}]}";
    };
    // The numbers sit just past a conversion: 4294967297 is 2^32 + 1 and would become a valid 1 if
    // cut to 32 bits before the check, and 1e39 is a fine double but above the float maximum of
    // about 3.4e38. An object whose name is unusable is reported as "GameObject". Over a template
    // the bad component is components[1], because the door's Recorder already holds index 0.
    const HostileScene cases[] = {
        {"a template reaching itself through its children", R"({"objects": [{"name": "A", "template": "loop"}]})",
         "A/Inner", "template", "template 'loop' contains itself (loop -> loop)"},
        {"two templates reaching each other", R"({"objects": [{"name": "A", "template": "ping"}]})", "A/Pong/?", "template",
         "(ping -> pong -> ping)"},
        {"a number as a name", R"({"objects": [{"name": 5}]})", "GameObject", "name", "expected a string"},
        {"a number as a name over a template", R"({"objects": [{"template": "door", "name": 5}]})", "GameObject", "name",
         "expected a string"},
        {"a boolean as a component type", R"({"objects": [{"name": "A", "components": [{"type": true}]}]})", "A",
         "components[0]", "needs a \"type\""},
        {"a number as a component type over a template",
         R"({"objects": [{"template": "door", "name": "A", "components": [{"type": 7}]}]})", "A", "components[1]",
         "needs a \"type\""},
        {"nesting 150,000 levels deep", R"({"objects": )" + deep + "}", "", "", "nested deeper than 128 levels"},
        {"a number beyond double range", recorder(R"("speed": 1e400)"), "", "", "number overflow"},
        {"1e300 in an int field", recorder(R"("count": 1e300)"), "A", "Recorder.count", "a whole number from"},
        {"an unsigned value beyond int", recorder(R"("count": 4294967297)"), "A", "Recorder.count", "a whole number from"},
        {"a float field beyond float range", recorder(R"("speed": 1e39)"), "A", "Recorder.speed", "beyond float range"},
        {"a vector beyond float range", recorder(R"("offset": [0, -1e300, 0])"), "A", "Recorder.offset", "[x, y, z]"},
        {"a position beyond float range", R"({"objects": [{"name": "A", "position": [1e39, 0, 0]}]})", "A",
         "position", "[x, y, z]"},
        {"a layer beyond int", R"({"objects": [{"name": "A", "layer": 4294967297}]})", "A", "layer", "0..31"},
        {"a template name leaving the prefab folder", R"({"objects": [{"name": "A", "template": "../../../etc/passwd"}]})",
         "A", "template", "bad template name"},
        {"an absolute template name", R"({"objects": [{"name": "A", "template": "/etc/passwd"}]})", "A", "template",
         "bad template name"},
    };
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Previous"}]})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<SceneError> errors;
        EXPECT_FALSE(Load(c.text, &errors));
        ASSERT_FALSE(errors.empty());
        // Looser than in the test above, as several rows go through prefab files; the check leaves
        // open which file is named.
        EXPECT_NE(errors[0].file.find(".json"), std::string::npos);
        EXPECT_EQ(errors[0].objectPath, c.objectPath);
        EXPECT_EQ(errors[0].field, c.field);
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        EXPECT_NE(FindObject("Previous"), nullptr);
    }
}

// Each row lowers or sets one limit through Settings, loads a scene that breaks a rule and looks
// for the matching message.
TEST_F(SceneFiles, the_limits_bound_a_load_and_are_settings) {
    struct Case {
        const char* what;
        const char* setting;
        const char* value;
        std::string text;
        const char* message;
    };
    std::string many = R"({"objects": [)";
    // The comma goes before each entry but the first, which gives O0 to O19: twenty objects
    // against a limit of 16.
    for (int i = 0; i < 20; ++i) many += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"("})";
    many += "]}";
    std::string typos = R"({"objects": [{"name": "A")";
    // Each unknown key is an error of its own, so this one object yields 200.
    for (int i = 0; i < 200; ++i) typos += R"(, "typo)" + std::to_string(i) + R"(": 1)";
    typos += "}]}";
    // Depth counts JSON brackets, not objects: the root is level 1, its list 2, A 3, and so on in
    // steps of two to D at 9, one past the limit of 8. The last row's depth of 128 leaves the text
    // well within bounds, so its unknown keys are what fail it.
    const Case cases[] = {
        {"a file larger than the limit", "limits.maxFileBytes", "1024", R"({"objects": [], "comment": ")" + std::string(2000, 'x') + R"("})",
         "larger than 1024 bytes (limits.maxFileBytes)"},
        {"objects deeper than the limit", "limits.maxDepth", "8",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "children": [{"name": "C", "children": [{"name": "D"}]}]}]}]})",
         "nested deeper than 8 levels"},
        {"more objects than the limit", "limits.maxSceneObjects", "16", many, "(limits.maxSceneObjects)"},
        {"errors past the listed number", "limits.maxDepth", "128", typos, "unknown field"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Settings::Override(c.setting, c.value);
        std::vector<SceneError> errors;
        EXPECT_FALSE(Load(c.text, &errors));
        // Cleared before the first ASSERT, which would leave the test early and pass the override
        // on to whatever runs next.
        Settings::ClearOverrides();
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].message;
        EXPECT_LE(errors.size(), 51u) << "a load lists at most 50 errors and says there are more";
    }
    // The errors of a very long list are cut at 50 with a closing line, each logged once.
    std::vector<SceneError> errors;
    EXPECT_FALSE(Load(typos, &errors));
    ASSERT_EQ(errors.size(), 51u);
    EXPECT_EQ(errors.back().message, "too many errors; the rest are not listed");
    // A device read whole would never end.
    errors.clear();
    // A device has no useful length to ask for, so the limit has to be applied to the bytes as
    // they are read.
    EXPECT_FALSE(engine.scenes().LoadSceneFile("/dev/zero", -1, &errors));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].message.find("larger than"), std::string::npos);
}

TEST_F(SceneFiles, background_load_reports_progress_and_switches_at_frame_end) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Menu"}]})"));
    std::string big = R"({"objects": [)";
    // A thousand objects, O0 to O999, so that there is a load to watch, with O999 as proof that
    // the end was reached.
    for (int i = 0; i < 1000; ++i) big += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + R"("})";
    big += "]}";
    std::string p = Write("scenes/big.json", big);
    // Load has just written the menu to s.json, so it stays index 0 while the big scene becomes
    // index 1.
    engine.scenes().SetBuildList({(dir / "scenes/s.json").string(), p});
    auto op = engine.scenes().LoadSceneAsync(1);
    // Set before the first Step, so a load that finishes early cannot switch scenes before the
    // test has looked.
    op->allowSceneActivation = false;
    float last = 0;
    // The file is parsed on a worker thread: give it real time.
    for (int i = 0; i < 5000 && op->progress() < 0.9f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        engine.Step(1 / 60.f);
        EXPECT_GE(op->progress(), last);
        last = op->progress();
        EXPECT_NE(FindObject("Menu"), nullptr) << "the old scene runs while loading";
    }
    // At 0.9 the objects are built and just the switch is left; progress stays there until
    // activation is allowed.
    EXPECT_NEAR(op->progress(), 0.9f, 1e-6f);
    EXPECT_FALSE(op->isDone());
    op->allowSceneActivation = true;
    engine.Step(1 / 60.f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(FindObject("Menu"), nullptr);
    EXPECT_NE(FindObject("O999"), nullptr);
    EXPECT_EQ(engine.scenes().activeScene()->buildIndex(), 1);
}

TEST_F(SceneFiles, background_load_per_frame_budget_builds_everything_in_order) {
    ASSERT_TRUE(Load(R"({"objects": [{"name": "Menu"}]})"));
    // Builds n objects named by index and gives the one at badAt an unknown component. With -1 no
    // index matches and the scene is good.
    auto objects = [](int n, int badAt) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < n; ++i) {
            text += std::string(i ? "," : "") + R"({"name": "O)" + std::to_string(i) + '"';
            if (i == badAt) text += R"(, "components": [{"type": "NoSuchComponent"}])";
            text += "}";
        }
        return text + "]}";
    };
    // The frames that moved the load on, from the one that read the file to the one that built
    // the last object.
    auto buildFrames = [&](const std::string& file, double budgetMs, std::shared_ptr<AsyncLoad>& op) {
        engine.scenes().SetBuildList({(dir / "scenes/s.json").string(), Write("scenes/" + file, file == "bad.json" ? objects(1000, 700) : objects(1000, -1))});
        engine.scenes().SetLoadFrameBudget(budgetMs);
        op = engine.scenes().LoadSceneAsync(1);
        op->allowSceneActivation = false;
        int frames = 0;
        for (int i = 0; i < 5000 && op->progress() < 0.9f && !op->failed(); ++i) {
            const float before = op->progress();
            if (before == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the parse runs on a worker
            engine.Step(1 / 60.f);
            // Frames spent waiting for the worker do not move progress and are not counted, so the
            // result does not depend on how fast the file is parsed.
            if (op->progress() > before || op->failed()) ++frames;
        }
        return frames;
    };
    // The counts follow from 1000 objects: at 400 a frame they take 400, 400 and 200, so three
    // frames, and at 50 a frame twenty. The frame that takes in the file adds one, except under
    // the huge budget, where reading and building share a frame.
    struct Case {
        const char* what;
        double budgetMs;
        int frames;
    } cases[] = {
        {"a fixed count a frame (headless runs): the file, then 400 a frame", 0, 1 + 3},
        {"a budget that holds the whole load: one frame", 1e6, 1},
        {"a budget shorter than any step: the file, then one slice of 50 a frame", 1e-6, 1 + 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::shared_ptr<AsyncLoad> op;
        EXPECT_EQ(buildFrames("big.json", c.budgetMs, op), c.frames);
        EXPECT_FALSE(op->failed());
        EXPECT_NEAR(op->progress(), 0.9f, 1e-6f);
        op->allowSceneActivation = true;
        engine.Step(1 / 60.f);
        ASSERT_TRUE(op->isDone());
        const auto& built = engine.scenes().activeScene()->objects();
        ASSERT_EQ(built.size(), 1000u);
        // Slices must join up in file order, without a gap or a repeat at their borders.
        for (size_t i = 0; i < built.size(); ++i) ASSERT_EQ(built[i]->name, "O" + std::to_string(i));
        // Brings the menu back for the next case. It also replaces the scene that built refers
        // into, so built must not be used after this.
        ASSERT_TRUE(Load(R"({"objects": [{"name": "Menu"}]})"));
    }
    // A switch asked for in the frame a one-frame load starts is for the scene being replaced.
    {
        std::shared_ptr<AsyncLoad> op;
        engine.scenes().SetBuildList({(dir / "scenes/s.json").string(), Write("scenes/one.json", objects(3, -1))});
        engine.scenes().SetLoadFrameBudget(1e6);
        op = engine.scenes().LoadSceneAsync(1);
        // Asks for the menu while the load of index 1 is under way. The newer scene must win, and
        // this request must not be carried out on top of it.
        engine.scenes().LoadScene(0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the worker's parse is ready at the first frame
        for (int i = 0; i < 5000 && !op->isDone(); ++i) {
            engine.Step(1 / 60.f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more frame, in which a leftover request for scene 0 would take effect and show up
        // below.
        engine.Step(1 / 60.f);
        ASSERT_TRUE(op->isDone());
        EXPECT_NE(FindObject("O2"), nullptr);
        EXPECT_EQ(FindObject("Menu"), nullptr);
        ASSERT_TRUE(Load(R"({"objects": [{"name": "Menu"}]})"));
    }
    // A bad object halfway fails the load under a budget too: the error is told, the menu stays.
    std::shared_ptr<AsyncLoad> op;
    // O700 is the bad one, so hundreds of good objects come before it. The frame count is of no
    // interest here.
    buildFrames("bad.json", 1e6, op);
    EXPECT_TRUE(op->failed());
    EXPECT_NE(op->error().find("unknown component type 'NoSuchComponent'"), std::string::npos) << op->error();
    // A further frame shows that the failed load does not switch later on either.
    engine.Step(1 / 60.f);
    EXPECT_NE(FindObject("Menu"), nullptr);
    EXPECT_EQ(FindObject("O0"), nullptr);
}

TEST_F(SceneFiles, load_scene_by_index_switches_at_the_end_of_the_frame) {
    std::string a = Write("scenes/a.json", R"({"objects": [{"name": "InA"}]})");
    std::string b = Write("scenes/b.json", R"({"objects": [{"name": "InB"}]})");
    // The names are relative to the build list's own folder, and their order gives the indices:
    // a.json is 0, b.json is 1.
    Write("scenes/build.json", R"({"scenes": ["a.json", "b.json"]})");
    std::string err;
    ASSERT_TRUE(engine.scenes().LoadBuildList((dir / "scenes/build.json").string(), &err)) << err;
    ASSERT_TRUE(engine.scenes().LoadSceneNow(0));
    // Just notes the request, unlike LoadSceneNow: InA is still found on the next line and goes
    // away in the Step.
    engine.scenes().LoadScene(1);
    EXPECT_NE(FindObject("InA"), nullptr);
    engine.Step(1 / 60.f);
    EXPECT_EQ(FindObject("InA"), nullptr);
    EXPECT_NE(FindObject("InB"), nullptr);
}

TEST_F(SceneFiles, a_preloaded_scene_loads_as_a_direct_load_and_a_load_of_another_drops_it) {
    const std::string yard = Write("scenes/yard.json", R"({"settings": {"fog": 2}, "objects": [
        {"template": "door", "name": "Front", "children": [{"name": "Knob"}]},
        {"name": "Yard", "children": [{"name": "Tree", "components": [{"type": "Recorder", "label": "tree"}]}]}]})");
    const std::string broken = Write("scenes/broken.json", R"({"objects": [{"template": "gate", "name": "G"}]})");
    const std::string menu = Write("scenes/menu.json", R"({"objects": [{"name": "Menu"}]})");
    engine.scenes().SetBuildList({menu, yard, broken});
    // Both rounds run the same checks, so a preload may change when the work is done but not what
    // comes out.
    for (bool preload : {false, true}) {
        SCOPED_TRACE(preload ? "preloaded" : "direct");
        ASSERT_TRUE(engine.scenes().LoadSceneNow(0));
        // No wait or Step follows, so the load has to cope with a preload that is still running.
        if (preload) engine.scenes().PreloadScene(1);
        ASSERT_TRUE(engine.scenes().LoadSceneNow(1));
        EXPECT_EQ(engine.scenes().activeScene()->settings().value("fog", 0), 2);
        GameObject* front = FindObject("Front");
        ASSERT_NE(front, nullptr);
        EXPECT_EQ(front->tag, "Door") << "the template's fields";
        EXPECT_NE(FindObject("Front/Hinge"), nullptr) << "the template's child";
        EXPECT_NE(FindObject("Front/Knob"), nullptr) << "the instance's child beside it";
        GameObject* tree = FindObject("Yard/Tree");
        ASSERT_NE(tree, nullptr);
        ASSERT_NE(tree->GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(tree->GetComponent<Recorder>()->label, "tree");
        EXPECT_EQ(FindObject("Menu"), nullptr);

        std::vector<SceneError> errors;
        // The preload itself reports nothing here. Its failure has to surface through the load
        // that follows, as one error and not two.
        if (preload) engine.scenes().PreloadScene(2);
        EXPECT_FALSE(engine.scenes().LoadSceneNow(2, &errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].message.find("missing or bad template 'gate'"), std::string::npos) << errors[0].message;
        EXPECT_NE(FindObject("Yard/Tree"), nullptr) << "a failed load keeps the scene that runs";
    }
    // Preloaded, then another scene asked for: that one loads, and the preloaded one still can.
    engine.scenes().PreloadScene(1);
    ASSERT_TRUE(engine.scenes().LoadSceneNow(0));
    EXPECT_NE(FindObject("Menu"), nullptr);
    ASSERT_TRUE(engine.scenes().LoadSceneNow(1));
    EXPECT_NE(FindObject("Front/Knob"), nullptr);
}
