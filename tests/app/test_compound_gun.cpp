// The compound's gun as a player meets it: picked up, loaded from a box of cartridges with the
// interaction key, and fired with Q at the guard, who goes down. This checks the scene's wiring
// (tags, the shoot button, the shot's layers), not the gun's rules, which have their own tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/GunControl.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "player/FirstPersonController.h"
#include "player/playerCrouch.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

class CompoundGun : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();  // not the player's own store: a stored difficulty changes the guard
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_NE(engine_, nullptr) << error;
        std::vector<SceneError> errors;
        ASSERT_TRUE(engine_->scenes().LoadSceneFile(App::dataPath() + "/scenes/classic.json", 1, &errors));
        Run(7);  // past the day title: the controls are back
    }
    void TearDown() override {
        Input::Reset();
        engine_.reset();
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 30) engine_->Step(1.0f / 30);
    }
    void Press(Key k) {
        Input::SimulateKey(k, true);
        Run(0.1f);
        Input::SimulateKey(k, false);
        Run(0.1f);
    }
    void Press(GamepadButton b) {
        Input::SimulateGamepadButton(b, true);
        Run(0.1f);
        Input::SimulateGamepadButton(b, false);
        Run(0.1f);
    }
    // Stands the player at `at` (the body's centre) turned by `yaw`, the head tilted by `pitch` (down > 0).
    void Stand(Vec3 at, float yaw, float pitch) {
        GameObject* player = FindObject("Player");
        auto* cc = player->GetComponent<CharacterController>();
        cc->SetEnabled(false);
        player->transform().SetPosition(at);
        cc->SetEnabled(true);
        const Quat body = Quat::Euler(0, yaw, 0), head = Quat::Euler(pitch, 0, 0);
        player->transform().SetLocalRotation(body);
        auto* fpc = player->GetComponent<captive::FirstPersonController>();
        fpc->mouseLook.SetCharacterTargetRot(body);
        fpc->mouseLook.SetCameraTargetRot(head);
        FindObject("Player/Head")->transform().SetLocalRotation(head);
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(CompoundGun, the_gun_is_loaded_from_a_cartridge_box_and_knocks_the_guard_out) {
    GameObject* gun = FindObject("Pickables/Gun");
    ASSERT_NE(gun, nullptr);
    auto* control = gun->GetComponent<captive::GunControl>();
    ASSERT_NE(control, nullptr);
    auto* hands = FindObject("Player/Head")->GetComponent<captive::Interaction>();
    hands->PickItem(gun);
    ASSERT_TRUE(hands->ShootBtn && control->shootBtn.get() == hands->ShootBtn.get()) << "one shoot button for both";
    EXPECT_TRUE(hands->ShootBtn->activeSelf()) << "the gun in hand shows the shoot button";

    // Q with an empty gun fires nothing.
    Press(Key::Q);
    EXPECT_EQ(control->ammo, 0);

    // At the kitchen counter, looking down at the cartridges on it.
    GameObject* box = FindObject("Pickables/Bullets 2");
    ASSERT_NE(box, nullptr);
    Stand({-7.6f, 1.0f, 9.6f}, 90, 30);
    Run(0.2f);
    Press(Key::E);
    EXPECT_EQ(control->ammo, 1);
    EXPECT_FALSE(box->activeSelf()) << "a loaded box is used up";

    // In the yard with the guard five metres ahead.
    Stand({0, 1.0f, -12}, 0, 5);
    auto* guard = FindObjectOfType<captive::EnemyAI>();
    ASSERT_NE(guard, nullptr);
    const Vec3 ahead{0, 0.1f, -7};
    guard->transform().SetPosition(ahead);
    if (auto* agent = guard->GetComponent<NavMeshAgent>(); agent && agent->isOnNavMesh()) agent->Warp(ahead);
    Run(0.05f);
    Press(Key::Q);
    EXPECT_EQ(control->ammo, 0);
    EXPECT_FALSE(guard->enabled()) << "the shot did not reach the guard";
}

TEST_F(CompoundGun, a_gamepad_loads_fires_crouches_and_drops_as_the_keys_do) {
    GameObject* gun = FindObject("Pickables/Gun");
    auto* control = gun->GetComponent<captive::GunControl>();
    auto* hands = FindObject("Player/Head")->GetComponent<captive::Interaction>();
    hands->PickItem(gun);
    Stand({-7.6f, 1.0f, 9.6f}, 90, 30);
    Run(0.2f);
    Press(GamepadButton::X);
    EXPECT_EQ(control->ammo, 1) << "X uses what is in view";
    Press(GamepadButton::RightShoulder);
    EXPECT_EQ(control->ammo, 0) << "the right shoulder fires";
    auto* crouch = FindObject("GameManager")->GetComponent<captive::playerCrouch>();
    Press(GamepadButton::B);
    EXPECT_TRUE(crouch->playerCrouching) << "B crouches";
    Press(GamepadButton::LeftShoulder);
    EXPECT_EQ(hands->PickedItem.get(), nullptr) << "the left shoulder drops the held item";
}

}  // namespace

namespace {

// The shoot button hides for half a second after a shot; a gun dropped within it must not bring
// the button back with nothing in hand to fire.
TEST_F(CompoundGun, the_shoot_button_does_not_come_back_for_a_gun_dropped_after_a_shot) {
    for (const bool dropped : {false, true}) {
        SCOPED_TRACE(dropped ? "dropped" : "kept");
        GameObject* gun = FindObject("Pickables/Gun");
        auto* control = gun->GetComponent<captive::GunControl>();
        auto* hands = FindObject("Player/Head")->GetComponent<captive::Interaction>();
        hands->PickItem(gun);
        control->ammo = 1;
        Stand({0, 1.0f, -12}, 0, 5);
        Run(0.1f);
        control->Shoot();
        EXPECT_FALSE(hands->ShootBtn->activeSelf());
        if (dropped) hands->DropItem();
        Run(1);
        EXPECT_EQ(hands->ShootBtn->activeSelf(), !dropped);
        if (!dropped) hands->DropItem();
        Run(0.5f);
    }
}

}  // namespace
