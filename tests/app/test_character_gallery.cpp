// The characters and props as templates, through the gallery scene: they load cleanly, carry the
// parts and points the game finds by name, every clip's tracks reach a part, and the clips move them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "platform/anim/AnimationAssets.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

// Gives each test a headless engine with the gallery scene loaded and a record of what was logged
// at levels other than Info. Set-up points at the data and animation directories, wires the
// engine, starts listening and only then loads the scene, so messages from the load itself are
// recorded too. The tests advance time through Run and look parts up through Part, so a pose is
// reached by a counted number of frames.
class CharacterGallery : public ::testing::Test {
protected:
    void SetUp() override {
        App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
        AnimationAssets::SetDirectory(std::string(CAPTIVE_SOURCE_DATA_DIR) + "/anim");
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        listener_ = Log::AddListener([this](LogLevel l, const std::string& m) {
            if (l != LogLevel::Info) warnings_.push_back(m);
        });
        // The -1 replaces LoadScene's default build index of 1. LoadScene reports each scene error
        // as a failure of its own; the assertion ends the set-up when the load as a whole fails.
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, wiredtest::FixtureScene("character_gallery.json"), -1));
    }
    void TearDown() override {
        // The listener writes into this fixture's warnings_, so it goes before the fixture does;
        // what the engine logs while it is destroyed is no longer recorded.
        Log::RemoveListener(listener_);
        Input::Reset();
        engine_.reset();
    }
    // The frame count is cut to a whole number, not rounded as in wiredtest::Run: 0.25 s gives 15
    // steps, and a fraction of a frame would be dropped.
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) engine_->Step(1.0f / 60);
    }
    // Null when either the object or the part under it is missing, so a caller's single null check
    // covers both.
    static Transform* Part(const char* object, const char* path) {
        GameObject* o = FindObject(object);
        return o ? o->transform().Find(path) : nullptr;
    }
    std::unique_ptr<Engine> engine_;
    std::vector<std::string> warnings_;
    int listener_ = 0;
};

TEST_F(CharacterGallery, loads_without_a_warning) {
    // Six frames, so that complaints from the first updates are caught as well as those from
    // loading.
    Run(0.1f);
    for (const std::string& w : warnings_)
        // The gallery has no game components to receive the clips' events.
        if (w.find("has no receiver") == std::string::npos) ADD_FAILURE() << w;
}

TEST_F(CharacterGallery, the_parts_and_points_the_game_finds_by_name_exist) {
    const std::pair<const char*, const char*> wants[] = {
        {"Characters/enemy", "Hips/Spine/Head"},      {"Characters/enemy", "Hips/Spine/Head/Eyes"},
        {"Characters/enemy", "Hips/Spine/ArmR/ForeArmR/HandR/Stick"},
        {"Characters/scorpion", "Body/Tail1/Tail2/Tail3/Tail4/Tail5/Sting"},
        {"Characters/scorpion", "Body/ClawL/HandL/PincerL"}, {"Characters/scorpion", "Body/LegR4"},
        {"Player", "Head/_Head"},                      {"Player", "Head/pickUpPoint"},
        {"Player", "Head/HandL"},                      {"Props/Wardrobe", "hidePos"},
        {"Props/Wardrobe", "unhidePos"},               {"Props/Wardrobe", "standPos"},
        {"Props/Electric Box", "lid/Screw4"},          {"Props/Keypad", "KeypadLock"},
        {"Props/Keypad", "Housing/Key9"},              {"Props/Helicopter", "FuelTank"},
        {"Props/Helicopter", "HeliDoor"},              {"Props/Drawers", "Drawer2/Inside"},
    };
    // A missing part does not end the loop, so one run names all the absent ones.
    for (auto [object, path] : wants) EXPECT_NE(Part(object, path), nullptr) << object << "/" << path;
    ASSERT_NE(FindObject("Props/Wardrobe/HideTrigger"), nullptr);
    EXPECT_EQ(FindObject("Props/Wardrobe/HideTrigger")->tag, "Hide");
    EXPECT_EQ(FindObject("Characters/enemy")->tag, "Enemy");
    EXPECT_EQ(FindObject("Characters/scorpion")->tag, "Scorpion");
    EXPECT_EQ(FindObject("Player/Head")->tag, "MainCamera");
    for (const char* key : {"Housing/Key1", "Housing/Key9", "Housing/KeyOK"}) {
        Transform* t = Part("Props/Keypad", key);
        // Ends the test here, because the tag check below dereferences the part.
        ASSERT_NE(t, nullptr) << key;
        EXPECT_EQ(t->gameObject().tag, "KeypadBtn") << key;
    }
}

TEST_F(CharacterGallery, every_clip_of_each_character_reaches_its_parts) {
    const std::pair<const char*, const char*> users[] = {
        {"enemy", "Characters/enemy"}, {"scorpion", "Characters/scorpion"}, {"player", "Player"}};
    for (auto [controller, object] : users) {
        auto c = AnimationAssets::FindController(controller);
        ASSERT_TRUE(c) << controller;
        std::vector<std::string> clips;
        for (const AnimatorState& s : c->states)
            if (!s.clip.empty()) clips.push_back(s.clip);
        // Played on the player's body by name, not through its controller.
        if (std::string(controller) == "player") clips.insert(clips.end(), {"wakeUp", "hitDanda"});
        for (const std::string& name : clips) {
            auto clip = AnimationAssets::FindClip(name);
            ASSERT_TRUE(clip) << name;
            // An empty track path passes without a lookup; other paths are resolved from the
            // character's root object.
            for (const AnimationTrack& t : clip->tracks)
                EXPECT_TRUE(t.path.empty() || Part(object, t.path.c_str())) << name << ": no part " << t.path;
        }
    }
}

TEST_F(CharacterGallery, the_clips_move_the_limbs) {
    Transform* leg = Part("Characters/Guard Walking", "Hips/LegL");
    Transform* arm = Part("Characters/Guard Striking", "Hips/Spine/ArmR");
    Transform* tail = Part("Characters/Scorpion Biting", "Body/Tail1");
    ASSERT_TRUE(leg && arm && tail);
    // Degrees between two rotations.
    auto turned = [](Quat a, Quat b) {
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // product is the cosine of half the angle: 0.966 gives 15 degrees, doubled to 30. Rounding
        // can push it just above 1, where acos would return NaN, so it is capped.
        const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        return 2 * std::acos(std::min(1.0f, d)) * kRad2Deg;
    };
    Run(0.25f);  // the walk's left heel strike, the stick raised, the sting cocked
    // Copies of the pose at 0.25 s; the transforms go on turning as the engine steps.
    const Quat legForward = leg->localRotation(), armUp = arm->localRotation(), tailCocked = tail->localRotation();
    Run(0.2f);
    // The sting is compared 0.2 s after its copy was taken, the leg and arm only after 0.55 s.
    EXPECT_GT(turned(tail->localRotation(), tailCocked), 25) << "the sting does not strike";
    Run(0.35f);  // the right heel strike; the blow has landed
    EXPECT_GT(turned(leg->localRotation(), legForward), 30) << "the walking legs do not swing";
    EXPECT_GT(turned(arm->localRotation(), armUp), 60) << "the stick is not brought down";
}

}  // namespace
