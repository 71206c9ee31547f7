// The guard in the real compound: he opens the house's shut doors from either side when his way
// leads through them, pulls a hider he saw going in out of the wardrobe before he catches him, and
// walks and runs again on the day after a catch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "enemies/EnemyAI.h"
#include "game/playerCaught.h"
#include "interaction/doorControl.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "player/Player.h"
#include "player/hideControl.h"
#include "tests/WiredEngine.h"

using namespace engine;

namespace {

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

class CompoundGuard : public ::testing::Test {
protected:
    void SetUp() override {
        wiredtest::FreshStart();
        Prefs::SetString("Difficulty", "Normal");
        std::string error;
        engine_ = wiredtest::WiredEngine(error);
        ASSERT_TRUE(engine_) << error;
        ASSERT_TRUE(wiredtest::LoadScene(*engine_, App::dataPath() + "/scenes/classic.json"));
        guard = FindObjectOfType<captive::EnemyAI>();
        ASSERT_NE(guard, nullptr);
        player = wiredtest::Find("Player")->GetComponent<captive::Player>();
        ASSERT_NE(player, nullptr);
        wiredtest::RunUntil(*engine_, [&] { return guard->canMove; }, 10, "the day title to end");
    }
    void TearDown() override {
        Input::Reset();
        engine_.reset();
        Prefs::DeleteKey("Difficulty");
    }
    void PutPlayer(Vec3 at) {
        auto* cc = player->GetComponent<CharacterController>();
        cc->SetEnabled(false);
        player->transform().SetPosition(at);
        cc->SetEnabled(true);
    }
    void PutGuard(Vec3 at) {
        guard->transform().SetPosition(at);
        auto* agent = guard->GetComponent<NavMeshAgent>();
        ASSERT_TRUE(agent && agent->isOnNavMesh());
        agent->Warp(at);
        guard->seePlayer = false;
        guard->seeTimer = 0;
        guard->heardObject = false;
        guard->state = "idle";
    }
    void ShutAllDoors() {
        for (auto* door : FindObjectsOfType<captive::doorControl>())
            if (door->open) door->ChangeDoorState();
        wiredtest::Run(*engine_, 4);
    }
    // Sends him running to a noise at `at`; the seconds until he stands within a metre of it.
    float HeardAt(Vec3 at, float limit) {
        GameObject* noise = CreateGameObject("Noise");
        noise->transform().SetPosition(at);
        guard->heardObjectPos = &noise->transform();
        guard->heardObject = false;
        guard->state = "heard";
        float t = 0;
        for (; t < limit && Flat(guard->transform().position(), at) > 1.0f; t += 1.0f / 60) engine_->Step(1.0f / 60);
        Destroy(noise);
        return t;
    }

    std::unique_ptr<Engine> engine_;
    captive::EnemyAI* guard = nullptr;
    captive::Player* player = nullptr;
};

TEST_F(CompoundGuard, he_opens_every_shut_door_of_the_house_from_either_side_when_his_way_leads_through_it) {
    PutPlayer({-24, 1.0f, -20});  // far out in the yard, out of his sight
    const Vec3 start = wiredtest::Find("EnemyPoint")->transform().position();
    const Vec3 corridor{-13, 0.1f, 12.5f};
    const struct {
        const char* door;
        Vec3 room;
    } doors[] = {{"StorageDoor", {-16.5f, 0.1f, 17.8f}}, {"CellDoor01", {-16.5f, 0.1f, 8.5f}},
                 {"CellDoor02", {-16.5f, 0.1f, 13.5f}},  {"KitchenDoor", {-9.5f, 0.1f, 9.5f}},
                 {"EnemyDoor", {-9.0f, 0.1f, 14.0f}}};
    for (const auto& d : doors) {
        SCOPED_TRACE(d.door);
        // In from where he starts the day, then out again from inside the room to the corridor.
        ShutAllDoors();
        PutGuard(start);
        EXPECT_LT(HeardAt(d.room, 40), 40) << "never reached the room behind the door";
        ShutAllDoors();
        PutGuard(d.room);
        EXPECT_LT(HeardAt(corridor, 20), 20) << "never got out of the room";
    }
}

// Seen going into a wardrobe: he walks up to it, waits, pulls the player out, and only then
// catches him, in the open.
TEST_F(CompoundGuard, a_hider_he_saw_going_in_is_pulled_out_of_each_wardrobe_before_the_catch) {
    // Each with where he comes from: the corridor for the house's two, the yard for the shed's.
    const struct {
        const char* path;
        Vec3 from;
    } wardrobes[] = {{"House/Rooms/Storage/Wardrobe Storage", {-13, 0.1f, 12.5f}},
                     {"House/Rooms/Enemy Room/Wardrobe Enemy Room", {-13, 0.1f, 12.5f}},
                     {"Yard Props/Tool Shed/Wardrobe Shed", {-22, 0.05f, -2.5f}}};
    for (const auto& w : wardrobes) {
        SCOPED_TRACE(w.path);
        auto* place = wiredtest::Find((std::string(w.path) + "/HideTrigger").c_str())->GetComponent<captive::hideControl>();
        ASSERT_TRUE(place && place->standPos && place->unhidePos);
        // A fresh pull-out: it happens once a game.
        guard->caughtPlayerHidng = false;
        guard->playerAlive = true;
        ShutAllDoors();  // the house's doors on his way among them
        PutGuard(w.from);
        PutPlayer(place->unhidePos->position());
        player->nearObject = &place->gameObject();
        player->hiddenObject = &place->gameObject();
        guard->seePlayer = true;
        guard->seeTimer = captive::EnemyAI::kSeeMemory;
        player->HidePlayer();
        ASSERT_TRUE(player->isHiding);
        ASSERT_FALSE(player->hiddenFromEnemy);
        bool pulledOut = false;
        wiredtest::RunUntil(*engine_, [&] {
            if (!player->isHiding && guard->playerAlive) pulledOut = true;
            return !guard->playerAlive;
        }, 25, "the catch");
        EXPECT_TRUE(pulledOut) << "caught inside the wardrobe, before the pull-out";
        EXPECT_TRUE(guard->caughtPlayerHidng);
        // Let the capture scene run out into the next day, ready for the next wardrobe.
        wiredtest::RunUntil(*engine_, [&] { return guard->canMove && guard->playerAlive; }, 20, "the next day");
    }
}

TEST_F(CompoundGuard, on_the_day_after_a_catch_he_walks_and_runs_again) {
    auto* anim = guard->GetComponent<Animator>();
    ASSERT_NE(anim, nullptr);
    guard->playerAlive = false;  // his catch
    wiredtest::RunUntil(*engine_, [&] { return anim->currentStateName() == "Catch"; }, 2, "the catch animation");
    auto* watch = captive::playerCaught::instance.get();
    ASSERT_NE(watch, nullptr);
    wiredtest::RunUntil(*engine_, [&] { return watch->currentDay == 2 && guard->canMove; }, 20, "day 2");
    PutPlayer({-24, 1.0f, -20});
    bool walked = false, ran = false;
    for (int i = 0; i < 60 * 6; ++i) {
        engine_->Step(1.0f / 60);
        walked = walked || anim->currentStateName() == "Walk";
    }
    PutGuard(wiredtest::Find("EnemyPoint")->transform().position());
    GameObject* noise = CreateGameObject("Noise");
    noise->transform().SetPosition({0, 0.1f, -15});
    guard->heardObjectPos = &noise->transform();
    guard->state = "heard";
    for (int i = 0; i < 60 * 6; ++i) {
        engine_->Step(1.0f / 60);
        ran = ran || anim->currentStateName() == "Run";
    }
    EXPECT_TRUE(walked) << "still in " << anim->currentStateName();
    EXPECT_TRUE(ran) << "still in " << anim->currentStateName();
}

}  // namespace
