// Footsteps by floor tag, and the two noises the enemy hears: cracking points and falling items.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "frontend/DisplayMessageController.h"
#include "frontend/Localization.h"
#include "frontend/MessageBoxController.h"
#include "interaction/ReferenceObj.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSynth.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIText.h"
#include "player/PlayerSound.h"
#include "player/crackingSound.h"
#include "player/objectControl.h"

using namespace captive;
using engine::GameObject;
using engine::Vec3;

namespace {

// Checks that footsteps, creaking floor points and dropped items play the right clip and, where
// they should, alert the enemy. Each test builds or loads a scene, steps the engine at this fixed
// frame time and then reads three kinds of evidence: the audio system's list of plays, the
// captured log lines, and the enemy's state with heardObjectPos. That list keeps growing during a
// test, so repeated events are judged by counts taken before and after. The last test runs the
// same behaviour, together with the texts, on a scene loaded from a file.
constexpr float kDt = 1.0f / 60;

// The sound itself does not matter. The name is what the play records carry and what the tests
// compare.
engine::AudioClipPtr Clip(const std::string& name) {
    return engine::AudioSynth::MakeClip(name, engine::AudioSynth::Noise(0.05f));
}

// Collects log messages for as long as it lives. The listener holds this object's address, so the
// object has to stay where it was created until the destructor removes the listener.
struct LogLines {
    std::vector<std::string> lines;
    // Declared after lines, so the vector already exists when the listener is registered.
    int id = engine::Log::AddListener([this](engine::LogLevel, const std::string& m) { lines.push_back(m); });
    ~LogLines() { engine::Log::RemoveListener(id); }
    int Count(const std::string& line) const {
        int n = 0;
        // Only whole lines count: a longer message that merely contains the text adds nothing.
        for (auto& l : lines) n += l == line;
        return n;
    }
};

class NoiseTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{});
        engine_->AddSystem(std::make_unique<engine::PhysicsSystem>());
        // The engine takes ownership of the system; audio_ is only a view of it and ends with
        // engine_.
        audio_ = engine_->AddSystem(std::make_unique<engine::AudioSystem>(false));
        engine_->scenes().NewScene("noise");
        GameObject* enemyObj = engine::CreateGameObject("Enemy");
        enemy_ = enemyObj->AddComponent<EnemyAI>();
        // The calm starting state. An alert shows as a change from "walk" to "heard".
        enemy_->state = "walk";
    }
    void TearDown() override { engine_.reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step(kDt);
    }
    // With trigger set, the box is a volume that bodies pass through; otherwise it is solid. The
    // position is the centre, so a box 1 high at y -0.5 has its top at 0.
    engine::BoxCollider* Box(const char* name, const char* tag, Vec3 at, Vec3 size, bool trigger) {
        GameObject* go = engine::CreateGameObject(name);
        go->tag = tag;
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return box;
    }
    std::string LastClipFrom(const GameObject& go) const {
        // Searches from the newest record back, so the first match is the latest play. An object
        // that has played nothing gives an empty string.
        for (auto it = audio_->played().rbegin(); it != audio_->played().rend(); ++it)
            if (it->object.get() == &go) return it->clip;
        return {};
    }
    int PlaysFrom(const GameObject& go) const {
        int n = 0;
        // Compares the object itself and not its name, so objects with equal names stay apart.
        for (auto& r : audio_->played()) n += r.object.get() == &go;
        return n;
    }

    std::unique_ptr<engine::Engine> engine_;
    engine::AudioSystem* audio_ = nullptr;
    EnemyAI* enemy_ = nullptr;
};

// --- footsteps -------------------------------------------------------------------------------

TEST_F(NoiseTest, footsteps_follow_the_floor_tag_of_the_last_volume_entered) {
    Box("Ground", "Untagged", {0, -0.5f, 0}, {10, 1, 40}, false);
    // Each volume is 1 deep, so this one covers z 2.5 to 3.5. The stops at z 4, 7, 10 and 13 lie
    // beyond the volumes, which shows that the floor sound lasts after leaving.
    Box("Kitchen", "TileFloor", {0, 1, 3}, {6, 2, 1}, true);
    // Not a floor tag: at z 7 the tile steps from the volume before must still be in use.
    Box("Wardrobe", "Hide", {0, 1, 6}, {6, 2, 1}, true);
    Box("Stairs", "WoodFloor", {0, 1, 9}, {6, 2, 1}, true);
    Box("Yard", "DirtFloor", {0, 1, 12}, {6, 2, 1}, true);

    GameObject* body = engine::CreateGameObject("Player");
    body->transform().SetPosition({0, 0.1f, 0});
    auto* cc = body->AddComponent<engine::CharacterController>();
    cc->height = 1.8f;
    // Half the height, which puts the feet at the transform's position, just above the ground's
    // top at y 0.
    cc->center = {0, 0.9f, 0};
    body->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* steps = body->AddComponent<PlayerSound>();
    steps->tileFootSteps = {Clip("tile0"), Clip("tile1")};
    steps->woodFootSteps = {Clip("wood0"), Clip("wood1")};
    steps->dirtFootSteps = {Clip("dirt0"), Clip("dirt1")};
    steps->exaustedSounds = {Clip("pant")};
    // The positions were set directly, so physics has to take them over before the first move.
    engine::Physics::SyncTransforms();

    // Before the first floor: seven empty slots, and a footstep event plays nothing.
    EXPECT_EQ(steps->currentFootSteps.size(), 7u);
    // Index 3 lies within the seven slots, so this reaches an empty clip and not the range check
    // tried at the end.
    body->SendMessage("Anim_PlayFootStepSound", 3);
    steps->Anim_PlayRandomFootStepSound();
    Frames(2);
    EXPECT_EQ(PlaysFrom(*body), 0);

    LogLines log;
    struct Stop {
        float z;
        const char* clip;  // what footstep 1 plays once there
    };
    // Index 1 exists in each of the three sets, so the clip name alone tells which set is active.
    const Stop stops[] = {{4, "tile1"}, {7, "tile1"}, {10, "wood1"}, {13, "dirt1"}};
    for (const Stop& s : stops) {
        // At 0.05 a frame, z 4 takes about 80 frames. The limit of 400 makes a blocked body fail
        // the check below instead of looping forever.
        for (int i = 0; i < 400 && body->transform().position().z < s.z; ++i) {
            // The small downward part keeps the controller on the ground while it walks.
            cc->Move({0, -0.1f, 0.05f});
            Frames(1);
        }
        body->SendMessage("Anim_PlayFootStepSound", 1);
        EXPECT_EQ(LastClipFrom(*body), s.clip) << "at z " << s.z;
    }
    EXPECT_EQ(log.Count("Wardrobe"), 1) << "every volume's name is logged";
    EXPECT_EQ(log.Count("WoodFloor"), 1) << "a floor's tag is logged";
    // The tag of a volume that is no floor is not logged, though its name is.
    EXPECT_EQ(log.Count("Hide"), 0);

    steps->Anim_PlayRandomFootStepSound();
    EXPECT_TRUE(LastClipFrom(*body) == "dirt0" || LastClipFrom(*body) == "dirt1");
    body->SendMessage("Anim_PlayExaustedSound");
    EXPECT_EQ(LastClipFrom(*body), "pant");
    // The dirt set has indices 0 and 1, so index 2 is the first one outside it. The count has to
    // stay the same, since the last clip alone would not reveal a repeated "pant".
    const int before = PlaysFrom(*body);
    body->SendMessage("Anim_PlayFootStepSound", 2);  // outside the two-clip set: a warning only
    EXPECT_EQ(PlaysFrom(*body), before);
}

// --- cracking points -------------------------------------------------------------------------

TEST_F(NoiseTest, a_cracking_point_creaks_and_alerts_the_enemy_each_time_it_is_entered) {
    GameObject* point = engine::CreateGameObject("CrackingPoint 3");
    point->tag = "CrackingPoint";
    point->transform().SetPosition({4, 0, -2});
    point->AddComponent<engine::AudioSource>()->playOnAwake = false;
    auto* crack = point->AddComponent<crackingSound>();
    crack->cracking = Clip("creak");
    crack->Enemy = &enemy_->gameObject();
    // Gives the components their first frame before the message; the next test leaves this out on
    // purpose.
    Frames(1);

    LogLines log;
    for (int entry = 0; entry < 2; ++entry) {
        enemy_->state = "walk";
        // Cleared on each pass, so the second entry has to set both the state and the position
        // again.
        enemy_->heardObjectPos.reset();
        point->SendMessage("playCracking");
        EXPECT_EQ(enemy_->state, "heard") << "entry " << entry;
        EXPECT_EQ(enemy_->heardObjectPos.get(), &point->transform());
    }
    EXPECT_EQ(log.Count("played"), 2);
    Frames(1);
    // Two entries give two plays: the second creak is not swallowed because the first has just
    // started.
    EXPECT_EQ(PlaysFrom(*point), 2);
    EXPECT_EQ(LastClipFrom(*point), "creak");
}

TEST_F(NoiseTest, a_cracking_point_without_an_enemy_only_creaks) {
    GameObject* point = engine::CreateGameObject("CrackingPoint");
    point->AddComponent<engine::AudioSource>()->playOnAwake = false;
    point->AddComponent<crackingSound>()->cracking = Clip("creak");
    LogLines log;
    // Called directly with no frame run, so the creak cannot depend on anything prepared in a
    // first frame.
    point->GetComponent<crackingSound>()->playCracking();  // before its first frame, too
    EXPECT_EQ(PlaysFrom(*point), 1);
    // An enemy does exist in this scene, but the point was not given it, so it stays calm.
    EXPECT_EQ(enemy_->state, "walk");
    EXPECT_GE(log.lines.size(), 2u);
}

// --- falling items ---------------------------------------------------------------------------

struct FallCase {
    const char* groundTag;
    // Whether the scene has a ReferenceObj, from which the item gets its enemy.
    bool withReferenceHolder;
    bool sounds;
    // Separate from sounds, because a hole or a missing holder gives the clip without the alert.
    bool alerts;
};

TEST_F(NoiseTest, an_item_falling_on_the_floor_alerts_the_enemy_and_into_a_hole_only_sounds) {
    const FallCase cases[] = {
        {"Floor", true, true, true},
        {"Hole", true, true, false},
        {"Untagged", true, false, false},
        {"Floor", false, true, false},  // no reference holder in the scene: a warning, no alert
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(std::string(c.groundTag) + (c.withReferenceHolder ? "" : " without a holder"));
        // The new scene replaces the one that held the old enemy, so enemy_ has to be pointed at a
        // new one before use.
        engine_->scenes().NewScene("fall");
        GameObject* enemyObj = engine::CreateGameObject("Enemy");
        enemy_ = enemyObj->AddComponent<EnemyAI>();
        enemy_->state = "walk";
        if (c.withReferenceHolder)
            engine::CreateGameObject("ReferenceController")->AddComponent<ReferenceObj>()->EnemyObj = enemyObj;
        Box("Ground", c.groundTag, {0, -0.5f, 0}, {10, 1, 10}, false);

        GameObject* item = engine::CreateGameObject("Key");
        item->tag = "Pickable";
        item->transform().SetPosition({0, 1.5f, 0});
        item->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.1f, 0.3f};
        auto* body = item->AddComponent<engine::Rigidbody>();
        item->AddComponent<engine::AudioSource>()->playOnAwake = false;
        auto* control = item->AddComponent<objectControl>();
        // The clip name is checked after each drop, so a play from the item has to be the fall
        // sound.
        control->fallSound = Clip("clank");
        control->languageKey = "KeyName";

        // Dropped twice: every new touch of the ground counts, not only the first.
        for (int drop = 0; drop < 2; ++drop) {
            SCOPED_TRACE("drop " + std::to_string(drop));
            // Plays add up over both drops, so each drop is compared with its own starting count.
            const int playsBefore = PlaysFrom(*item);
            enemy_->state = "walk";
            enemy_->heardObjectPos.reset();
            item->transform().SetPosition({0, 1.5f, 0});
            // Motion left from the previous drop is cleared so that both falls begin alike.
            body->SetVelocity({});
            body->SetAngularVelocity({});
            // A body that has come to rest may be asleep and would then hang at its new height
            // without falling.
            body->WakeUp();
            // 90 frames are 1.5 seconds. A fall from 1.5 takes a little over half a second under
            // normal gravity, which leaves time to settle.
            Frames(90);
            // The box is at most 0.3 long, so even standing on end its centre is near 0.15; above
            // 0.3 it has not landed.
            EXPECT_LT(item->transform().position().y, 0.3f) << "the item lies on the ground";
            // Asks only whether there was a new play, since a bounce can touch the ground more
            // than once.
            EXPECT_EQ(PlaysFrom(*item) > playsBefore, c.sounds);
            if (c.sounds) {
                EXPECT_EQ(LastClipFrom(*item), "clank");
            }
            EXPECT_EQ(enemy_->state, c.alerts ? "heard" : "walk");
            EXPECT_EQ(enemy_->heardObjectPos.get(), c.alerts ? &item->transform() : nullptr);
        }
        // The enemy is found even over a hole, so the missing alert there comes from the ground's
        // tag and not from a missing reference.
        EXPECT_EQ(control->Enemy.get(), c.withReferenceHolder ? enemyObj : nullptr);
    }
}

// --- the fixture scene --------------------------------------------------------------------------

TEST(NoiseScene, the_yard_loads_from_its_file_and_every_noise_and_text_works_together) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "captive-noise-XXXXXX").string();
    // mkdtemp writes the final name into the buffer it is given, which is why tmpl is not const.
    const std::filesystem::path user = mkdtemp(tmpl.data());
    engine::App::SetDataPath(CAPTIVE_SOURCE_DATA_DIR);
    // Preferences go to the temporary folder, so the test neither reads nor changes a player's own
    // settings.
    engine::Prefs::Open((user / "prefs.json").string());
    engine::Prefs::DeleteAll();
    // Chosen before the scene loads, so the texts checked below are expected in English.
    engine::Prefs::SetString("Language", "EN");
    // This text is static and outlives any engine; emptying it makes the later check prove that
    // this scene read the file.
    Localization::jsonString.clear();
    // Has to come before the load, which creates components from the names in the scene file.
    app::RegisterAllComponents(engine::ComponentRegistry::Get());
    {
        // Lives only inside this block, so the engine is gone before the shared text is cleared
        // and the folder removed.
        engine::Engine eng(engine::EngineConfig{});
        eng.AddSystem(std::make_unique<engine::PhysicsSystem>());
        auto* audio = eng.AddSystem(std::make_unique<engine::AudioSystem>(false));
        std::vector<engine::SceneError> errors;
        const std::string file = std::string(CAPTIVE_SOURCE_DATA_DIR) + "/../tests/scenes/texts_and_noise.json";
        ASSERT_TRUE(eng.scenes().LoadSceneFile(file, 1, &errors));
        // Problems are collected in the list besides the return value, so each one is reported as
        // its own failure.
        for (auto& e : errors) ADD_FAILURE() << e.ToString();
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) eng.Step(kDt);
        };
        auto plays = [&](const char* object, const char* clip) {
            int n = 0;
            // Matches by object name and clip over the whole run, so objects sharing a name would
            // be counted together.
            for (auto& r : audio->played()) n += r.objectName == object && r.clip == clip;
            return n;
        };
        EnemyAI* enemy = engine::FindObject("Enemy")->GetComponent<EnemyAI>();

        // Texts: the shipped file is read once, the widget and the message table take English.
        EXPECT_FALSE(Localization::jsonString.empty());
        Localization::instance->UpdateLanguage();
        EXPECT_EQ(engine::FindObject("Canvas/Title")->GetComponent<engine::UIText>()->text(), "Play");
        auto* table = engine::FindObject("GameManager")->GetComponent<DisplayMessageController>();
        EXPECT_NE(table->InspectGoneFinal.find("30"), std::string::npos);
        EXPECT_FALSE(MessageBoxController::instance->messageBox->activeSelf());

        // The key lands on the floor and is heard; the bottle drops into the hole and only clinks.
        frames(90);
        EXPECT_GE(plays("Key", "ItemFall"), 1);
        EXPECT_GE(plays("Bottle", "ItemFall"), 1);
        EXPECT_EQ(enemy->state, "heard");
        EXPECT_EQ(enemy->heardObjectPos.get(), &engine::FindObject("Pickables/Key")->transform());

        // Footsteps follow the floor volumes walked through.
        GameObject* body = engine::FindObject("Player");
        auto* cc = body->GetComponent<engine::CharacterController>();
        auto* steps = body->GetComponent<PlayerSound>();
        // Stops the test here if the set has another size, because the next line reads its first
        // element.
        ASSERT_EQ(steps->tileFootSteps.size(), 4u);
        ASSERT_TRUE(steps->tileFootSteps[0]) << "synthesised clips are found by name";
        const std::pair<float, const char*> walk[] = {{4, "StepTile2"}, {8, "StepWood2"}, {12, "StepDirt2"}};
        for (const auto& [z, clip] : walk) {
            for (int i = 0; i < 400 && body->transform().position().z < z; ++i) {
                cc->Move({0, -0.1f, 0.05f});
                frames(1);
            }
            body->SendMessage("Anim_PlayFootStepSound", 2);
            // Each stop expects a different clip, so one play over the whole run can only come
            // from the message just sent.
            EXPECT_EQ(plays("Player", clip), 1) << clip;
        }

        // The body's contact with the cracking point reaches it by name, as the player's dispatch sends it.
        enemy->state = "walk";
        GameObject* point = engine::FindObject("CrackingPoints/CrackingPoint");
        EXPECT_TRUE(point->SendMessage("playCracking"));
        EXPECT_EQ(enemy->state, "heard");
        EXPECT_EQ(enemy->heardObjectPos.get(), &point->transform());
        frames(1);
        EXPECT_EQ(plays("CrackingPoint", "FloorCreak"), 1);
    }
    Localization::jsonString.clear();
    std::error_code ec;
    // The overload with an error code does not throw, so a failed cleanup does not fail the test.
    std::filesystem::remove_all(user, ec);
}

}  // namespace
