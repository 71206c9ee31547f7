// ScorpionArea.h -- the scorpion-area fixture through the program's wiring, with helpers to aim, arm and wait.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/Wiring.h"
#include "enemies/EnemyAI.h"
#include "enemies/GunControl.h"
#include "enemies/scorpionAI.h"
#include "frontend/Localization.h"
#include "interaction/Interaction.h"
#include "platform/core/App.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "tests/WiredEngine.h"
#include "tests/game/FlowTestUtil.h"

namespace scorpiontest {

using namespace engine;
using namespace captive;

class ScorpionArea : public ::testing::Test {
protected:
    // Loads the fixture with the difficulty set as the menu leaves it, and lets the day title pass.
    void Load(const char* difficulty = "Normal") {
        wiredtest::FreshStart();
        Prefs::SetString("GameMode", "Classic");
        Prefs::SetString("Difficulty", difficulty);
        Prefs::SetString("Language", "EN");
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        captured = std::make_unique<flowtest::Captured>();
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, wiredtest::FixtureScene("scorpion_area.json")));
        Run(6.2f);
        head = Find("Player/Head/_Head");
        hands = head->GetComponent<Interaction>();
        gun = Find("Pickables/Gun")->GetComponent<GunControl>();
        scorpion = Find("ScorpionArea/scorpion")->GetComponent<scorpionAI>();
        enemy = Find("enemy")->GetComponent<EnemyAI>();
    }
    void TearDown() override { wiredtest::Finish(engine_, captured); }
    void Run(float seconds) { wiredtest::Run(*engine_, seconds); }
    float RunUntil(const std::function<bool()>& done, float limit, const char* what) {
        return wiredtest::RunUntil(*engine_, done, limit, what);
    }
    GameObject* Find(const char* path) { return wiredtest::Find(path); }
    // Turns the head toward a point; the gun reads the head's pose when it fires.
    void Aim(Vec3 at) { head->transform().SetForward((at - head->transform().position()).Normalized()); }
    // The gun in the right hand and `bullets` loaded through the interaction's bullet job.
    void Arm(int bullets) {
        hands->PickItem(&gun->gameObject());
        for (int i = 0; i < bullets; ++i) {
            GameObject* b = Find(("Pickables/Bullet " + std::to_string(i)).c_str());
            hands->hit = RaycastHit{};
            hands->hit.collider = b->GetComponent<Collider>();
            hands->Job = "Bullet";
            hands->Interact();
        }
    }
    // Puts the player's body (and everything in his hands) at a point on the floor.
    void MovePlayer(Vec3 to) {
        Find("Player")->transform().SetPosition(to);
        Physics::SyncTransforms();
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (auto& e : captured->Events("message")) out.push_back(e.value("text", ""));
        return out;
    }

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<flowtest::Captured> captured;
    GameObject* head = nullptr;
    Interaction* hands = nullptr;
    GunControl* gun = nullptr;
    scorpionAI* scorpion = nullptr;
    EnemyAI* enemy = nullptr;
};

}  // namespace scorpiontest
