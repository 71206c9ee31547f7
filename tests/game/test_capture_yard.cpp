// The capture road on the enemy fixture yard, through the program's wiring: the guard's eyes catch,
// the capture scene runs, the doors close, the days advance to the offer, a watched local
// advertisement buys the bonus day, and the capture on it ends the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "game/playerCaught.h"
#include "interaction/doorControl.h"
#include "platform/core/Settings.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "services/AdsManager.h"
#include "tests/enemies/EnemyYard.h"
#include "tests/services/ServiceTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

class CaptureYard : public enemytest::EnemyYard {
protected:
    void SetUp() override {
        EnemyYard::SetUp();
        servicetest::FastAds();
    }
    void TearDown() override {
        EnemyYard::TearDown();
        AdNetwork::Shutdown();
        Settings::ClearOverrides();
    }
    // The ad network runs on its own thread in real time: frames with a breath between them.
    bool FramesUntilReal(const std::function<bool()>& done, double limitSeconds = 5) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    int Count(const char* event) const { return static_cast<int>(captured_->Events(event).size()); }
    // Once the day has begun, the player steps right in front of the guard, in the open yard.
    void CaughtInTheOpen() {
        RunUntil([&] { return enemy->canMove; }, 8, "the day title to end");
        PlaceEnemy({0, 0, 0}, 0);
        PlacePlayer({0, 1, 1.3f});
        RunUntil([&] { return !enemy->playerAlive; }, 1, "the guard's catch");
        RunUntil([&] { return !caught->deathPlayed || caught->newDayDialog->activeSelf() ||
                              caught->deathScenes[0]->activeSelf() || caught->deathScenes[1]->activeSelf(); },
                 7, "the capture scene's end");
    }

    playerCaught* caught = nullptr;
};

TEST_F(CaptureYard, five_captures_bring_the_offer_a_watched_ad_buys_day_six_and_its_capture_ends_the_game) {
    Load();
    caught = Find("GameManager")->GetComponent<playerCaught>();
    doorControl* door = Find("RoomDoor")->GetComponent<doorControl>();
    auto* title = caught->dayText.get();
    const char* titles[] = {"Day 2", "Day 3", "Day 4", "Day 5 <size=50>(Last Day)</size>"};
    for (int d = 1; d <= 4; ++d) {
        if (d == 1) door->ChangeDoorState();
        CaughtInTheOpen();
        EXPECT_EQ(caught->currentDay, d + 1);
        EXPECT_EQ(title->text(), titles[d - 1]);
        EXPECT_TRUE(caught->endScreen->activeSelf());
        if (d == 1) {
            EXPECT_FALSE(door->open);
        }
    }
    CaughtInTheOpen();
    ASSERT_TRUE(caught->newDayDialog->activeSelf());
    EXPECT_EQ(caught->currentDay, 5);
    EXPECT_EQ(Count("bonus_offered"), 1);

    AdsManager* ads = AdsManager::instance.get();
    ASSERT_NE(ads, nullptr);
    ASSERT_TRUE(FramesUntilReal([&] { return ads->rewardedAdLoaded(); }));
    Find("Canvas/NewDayDialog/Accept")->GetComponent<UIButton>()->Press();
    ASSERT_TRUE(FramesUntilReal([&] { return caught->currentDay == 6; }));
    EXPECT_FALSE(caught->newDayDialog->activeSelf());
    EXPECT_EQ(title->text(), "Day 6 <size=50>(Bonus Day)</size>");
    ASSERT_TRUE(FramesUntilReal([&] { return !AdNetwork::fullScreenShowing(); }));

    CaughtInTheOpen();
    EXPECT_EQ(caught->currentDay, 6);
    EXPECT_FALSE(caught->newDayDialog->activeSelf());
    EXPECT_NE(caught->deathScenes[0]->activeSelf(), caught->deathScenes[1]->activeSelf());
    EXPECT_FALSE(caught->canvasPlayer->activeSelf());
    EXPECT_EQ(Count("captured"), 6);
    EXPECT_EQ(Count("bonus_offered"), 1);
    EXPECT_EQ(Count("game_over"), 1);
    EXPECT_EQ(Count("day_started"), 6);
    for (const auto& e : captured_->Events("captured")) EXPECT_EQ(e["by"], "enemy");
}

TEST_F(CaptureYard, a_player_who_hides_while_only_the_chase_memory_runs_is_never_pulled_out_or_caught) {
    LoadAndStartDay();
    PlacePlayer(Find("Wardrobe/UnhidePos")->transform().position());
    PlaceEnemy({-4, 0, 0}, 90);  // his back to the wardrobe
    Run(0.2f);
    ASSERT_TRUE(body->nearObject);
    ASSERT_FALSE(enemy->seePlayer);
    enemy->seeTimer = 1.5f;  // he lost sight of the player a moment ago
    enemy->state = "chasing";
    body->HidePlayer();
    ASSERT_TRUE(body->hiddenFromEnemy);

    // The memory takes him up to the wardrobe, where he finds nothing.
    bool sawHiding = false;
    float closest = 1e9f;
    const Vec3 hidden = player->transform().position();
    for (int n = 0; n < 12 * 60; ++n) {
        Step();
        sawHiding |= enemy->state == "sawHiding";
        const Vec3 d = enemy->transform().position() - hidden;
        closest = std::min(closest, Vec3{d.x, 0, d.z}.Length());
    }
    EXPECT_LT(closest, eye->attackDistance);  // within his catching distance
    EXPECT_FALSE(sawHiding);
    EXPECT_FALSE(enemy->caughtPlayerHidng);
    EXPECT_TRUE(enemy->playerAlive);
    EXPECT_TRUE(body->isHiding);
    EXPECT_TRUE(captured_->Events("captured").empty());
}

}  // namespace
