// What a player sees when he looks at something usable in the compound, from where he would stand
// to use it: the circle and the use button, the same for a door, an item, the tap and the keypad
// (covered or not). A thing that looks usable and shows nothing reads as scenery or as broken.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyAI.h"
#include "game/gameController.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UIText.h"
#include "player/FirstPersonController.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

constexpr float kDeg = 57.2957795f;

class CompoundFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_NE(engine_, nullptr) << error;
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneFile(App::dataPath() + "/scenes/classic.json", 1, &errors));
        Run(7);  // past the day title: the controls are back
        // Nobody interferes while the player looks around.
        if (auto* guard = FindObjectOfType<captive::EnemyAI>()) guard->gameObject().SetActive(false);
        hands_ = FindObject("Player/Head")->GetComponent<captive::Interaction>();
        ASSERT_NE(hands_, nullptr);
    }
    void TearDown() override {
        Input::Reset();
        engine_.reset();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30) engine_->Step(1.0f / 30);
    }
    static Vec3 AimPoint(GameObject& go) {
        if (auto* c = go.GetComponent<Collider>()) return go.transform().TransformPoint(c->center);
        return go.transform().position();
    }
    // Stands the player (the body's centre at `at`) with his eyes on `target`, for a few frames.
    void LookAt(Vec3 at, Vec3 target) {
        GameObject* player = FindObject("Player");
        auto* cc = player->GetComponent<CharacterController>();
        cc->SetEnabled(false);
        player->transform().SetPosition(at);
        cc->SetEnabled(true);
        Run(0.2f);  // settled on the ground: the eyes are where they stay
        Transform& eyes = FindObject("Player/Head")->transform();
        const Vec3 to = target - eyes.position();
        const float yaw = std::atan2(to.x, to.z) * kDeg, pitch = -std::atan2(to.y, std::hypot(to.x, to.z)) * kDeg;
        const Quat body = Quat::Euler(0, yaw, 0), head = Quat::Euler(pitch, 0, 0);
        player->transform().SetLocalRotation(body);
        auto* fpc = player->GetComponent<captive::FirstPersonController>();
        fpc->mouseLook.SetCharacterTargetRot(body);
        fpc->mouseLook.SetCameraTargetRot(head);
        eyes.SetLocalRotation(head);
        Run(0.1f);
    }
    static bool Shown(const Ref<GameObject>& go) { return go && go->activeInHierarchy(); }

    std::unique_ptr<Engine> engine_;
    captive::Interaction* hands_ = nullptr;
};

TEST_F(CompoundFeedback, the_tap_and_the_keypad_show_what_a_door_and_an_item_show) {
    // An item laid in the open yard, to look down at.
    GameObject* axe = FindObject("Pickables/Axe");
    ASSERT_NE(axe, nullptr);
    axe->transform().SetPosition({0, 0.1f, -12});
    Run(0.5f);
    struct Case {
        const char* what;
        const char* seen;  // the object the ray must meet
        Vec3 stand;        // the body's centre
        bool uncovered;    // the code note picked first
        const char* says;  // part of the message E brings with empty hands, if checked
    } cases[] = {
        {"a door", "House/Doors/FrontDoor/Hinge", {-13.0f, 1.0f, 4.7f}, false, nullptr},
        {"an item", "Pickables/Axe", {0, 1.0f, -13.0f}, false, nullptr},
        {"the tap", "Tap", {-4.7f, 1.0f, 7.4f}, false, nullptr},
        {"the covered keypad", "KeypadLock", {-2.5f, 1.0f, -28.6f}, false, "locked cover"},
        {"a keypad key", "Key5", {-2.5f, 1.0f, -28.6f}, true, nullptr},
    };
    auto* gc = FindObjectOfType<captive::gameController>();
    ASSERT_TRUE(gc && gc->hintText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.uncovered) {
            GameObject* code = FindObject("Pickables/Code");
            ASSERT_NE(code, nullptr);
            hands_->PickItem(code);
        }
        GameObject* seen = FindObject(c.seen);
        ASSERT_NE(seen, nullptr) << c.seen;
        LookAt(c.stand, AimPoint(*seen));
        ASSERT_EQ(hands_->hit.gameObject(), seen) << "the ray meets " << (hands_->hit.gameObject() ? hands_->hit.transform()->Path() : "nothing");
        EXPECT_TRUE(Shown(hands_->interactionCircle)) << "no circle";
        EXPECT_TRUE(Shown(hands_->InteractionBtn)) << "no use button";
        if (c.says) {
            Input::SimulateKey(Key::E, true);
            Run(0.1f);
            Input::SimulateKey(Key::E, false);
            EXPECT_NE(gc->hintText->text().find(c.says), std::string::npos) << gc->hintText->text();
        }
    }
}

}  // namespace
