// The fuel tank, the well, the electric box and the power button, used through the interaction ray.
#include <algorithm>
#include <array>

#include "interaction/Bucket.h"
#include "interaction/LockInteraction.h"
#include "interaction/electricboxControl.h"
#include "interaction/fuelControl.h"
#include "interaction/fuelFillButton.h"
#include "interaction/powerbuttonControl.h"
#include "interaction/wellControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UISlider.h"
#include "tests/interaction/MechanismWorld.h"

using namespace engine;
using namespace captive;

namespace {

// Loads the mechanisms scene before each test. A test may call Load again for a fresh scene, but
// pointers found before that belong to the old engine and must be looked up anew.
class Mechanisms : public mechtest::World {
protected:
    void SetUp() override { Load("mechanisms.json"); }
    std::string Text(const char* key) { return Localization::GetText("EN", key); }
};

// ---- fuel tank

class FuelTank : public Mechanisms {
protected:
    // The base loads the scene first, since Find needs it. The two pointers stay good while that
    // scene lives, so a test built on this fixture must not call Load again without refreshing
    // them.
    void SetUp() override {
        Mechanisms::SetUp();
        tank_ = Find("Tank")->GetComponent<fuelControl>();
        button_ = Find("Canvas/FillBtn")->GetComponent<fuelFillButton>();
    }
    // Holds the on-screen fill button for `frames` frames, then lets go.
    void HoldFill(int frames) {
        // Calls the pointer handlers directly, so the view does not matter here. A frame is 1/60
        // s: 300 frames hold the button for 5 s.
        button_->OnPointerDown({});
        Frames(frames);
        button_->OnPointerUp({});
    }
    bool GaugeShown() { return Find("Canvas/FuelGauge")->activeSelf(); }
    bool FillShown() { return Find("Canvas/FillBtn")->activeSelf(); }

    fuelControl* tank_ = nullptr;
    fuelFillButton* button_ = nullptr;
};

// The tank fills by a tenth per second held. The three holds of 300, 294 and 6 frames make 600, or
// 10 s, with checks at 0.5, at 0.99 and when full.
TEST_F(FuelTank, nine_point_nine_seconds_of_petrol_leave_it_unfilled_and_ten_fill_it) {
    Hold("Petrol");
    AimAt("Tank");
    ASSERT_TRUE(FillShown());

    HoldFill(300);  // 5 s
    EXPECT_TRUE(GaugeShown());
    EXPECT_NEAR(tank_->fillAmount, 0.5f, 1e-4f);
    Frames(60);  // released: nothing is lost
    EXPECT_NEAR(tank_->fillAmount, 0.5f, 1e-4f);

    AimAt(Vec3{0, 50, 0});  // into the sky: the button stays, and holding it goes on filling
    EXPECT_TRUE(FillShown());
    HoldFill(294);  // 9.9 s in all
    EXPECT_FALSE(tank_->isFilled);
    // The tank's own flag and its lock are separate; the lock is the one the other locks' checks
    // can read, so both are followed.
    EXPECT_TRUE(Find("Tank")->GetComponent<LockInteraction>()->locked);
    EXPECT_NEAR(Find("Canvas/FuelGauge")->GetComponent<UISlider>()->value(), 0.99f, 1e-4f);

    HoldFill(6);  // 10 s
    EXPECT_TRUE(tank_->isFilled);
    EXPECT_FALSE(Find("Tank")->GetComponent<LockInteraction>()->locked);

    AimAt("Tank");
    Frames(1);
    EXPECT_FALSE(FillShown());
    EXPECT_FALSE(GaugeShown());
    EXPECT_EQ(hands_->PickedItem.get(), Find("Petrol")) << "the petrol stays in the hand";
}

TEST_F(FuelTank, anything_but_the_petrol_pours_nothing) {
    for (const char* held : {"", "Bottle"}) {
        SCOPED_TRACE(held);
        if (*held) Hold(held);
        AimAt("Tank");
        ASSERT_TRUE(FillShown());
        // 11 s, longer than the 10 s that would fill the tank with petrol.
        HoldFill(660);
        EXPECT_EQ(tank_->fillAmount, 0);
        EXPECT_FALSE(GaugeShown());
        EXPECT_FALSE(tank_->isFilled);
    }
}

TEST_F(FuelTank, looking_at_another_object_hides_the_button_and_the_gauge) {
    Hold("Petrol");
    AimAt("Tank");
    // One second of petrol brings the gauge up, so there is something to hide.
    HoldFill(60);
    ASSERT_TRUE(GaugeShown());
    AimAt("PowerButton");
    Frames(1);
    EXPECT_FALSE(FillShown());
    EXPECT_FALSE(GaugeShown());
}

// ---- well

class Well : public Mechanisms {
protected:
    void FillBucket() {
        auto* bucket = Find("Bucket")->GetComponent<Bucket>();
        bucket->Filled = true;
        bucket->water->SetActive(true);
    }
    void Pour() {
        // A fixed point in the scene, not the well's path: if the well is moved in the scene file,
        // this has to move too.
        AimAt(Vec3{-3, 0.8f, 0});
        PressE();
    }
    wellControl* well() { return Find("Well")->GetComponent<wellControl>(); }
    Vec3 Water() { return Find("Well/Water")->transform().position(); }
};

TEST_F(Well, only_a_full_bucket_pours) {
    struct Case {
        const char* held;  // "" for empty hands
        bool full;
        int level;
        bool message;
    };
    for (const Case& c : {Case{"Bucket", true, 1, false}, Case{"Bucket", false, 0, false},
                          Case{"Bottle", false, 0, true}, Case{"", false, 0, true}}) {
        SCOPED_TRACE(std::string(c.held) + (c.full ? " full" : ""));
        // A fresh scene per case, so the level starts at 0 and the hands are empty. The helpers
        // look objects up on each call and therefore find the new ones.
        Load("mechanisms.json");
        if (*c.held) Hold(c.held);
        if (c.full) FillBucket();
        Vec3 before = Water();
        // Only what the pour says: the room's keypad cover speaks up when the view crosses it.
        const size_t earlier = Messages().size();
        Pour();
        EXPECT_EQ(well()->wellLevel, c.level);
        // The water must move exactly when the level rises; a refused pour may not shift it at
        // all.
        EXPECT_EQ(Water() == before, c.level == 0);
        // Skips the messages that were there before the pour: with two earlier and three now, one
        // is left to compare.
        const std::vector<std::string> all = Messages(), said(all.begin() + static_cast<std::ptrdiff_t>(earlier), all.end());
        EXPECT_EQ(said, c.message ? std::vector<std::string>{Text("WellNeed")} : std::vector<std::string>{});
        auto* bucket = Find("Bucket")->GetComponent<Bucket>();
        // Holds in each case: a full bucket is emptied by the pour, and the others were not
        // filled.
        EXPECT_FALSE(bucket->Filled);
        EXPECT_FALSE(bucket->water->activeSelf());
    }
}

TEST_F(Well, three_buckets_raise_the_water_and_the_item_on_it_then_the_well_takes_no_more) {
    Hold("Bucket");
    // The key is tagged as pickable from the start, so the depth of the water is what keeps it out
    // of reach, not its tag.
    EXPECT_EQ(Find("Well/Water/GateKey")->tag, "Pickable");
    const char* levels[] = {"Well/LevelOne", "Well/LevelTwo", "Well/LevelThree"};
    for (int i = 0; i < 3; ++i) {
        AimAt("Well/Water/GateKey");
        // Checked before each pour, so at levels 0, 1 and 2; the key becomes reachable after the
        // third.
        EXPECT_NE(hands_->hit.gameObject(), Find("Well/Water/GateKey")) << "out of reach below level " << i + 1;
        FillBucket();
        Pour();
        EXPECT_EQ(well()->wellLevel, i + 1);
        EXPECT_EQ(Water(), Find(levels[i])->transform().position());
    }
    // Without its tag the well offers no job, which is what stops the fourth pour below.
    EXPECT_EQ(Find("Well")->tag, "Untagged");
    AimAt("Well/Water/GateKey");
    EXPECT_EQ(hands_->hit.gameObject(), Find("Well/Water/GateKey"));
    EXPECT_EQ(hands_->Job, "Pick");

    FillBucket();
    Pour();
    EXPECT_EQ(well()->wellLevel, 3);
    EXPECT_TRUE(Find("Bucket")->GetComponent<Bucket>()->Filled) << "a fourth pour is impossible";
}

// ---- electric box

TEST_F(Mechanisms, the_lid_falls_on_the_fourth_screw_in_every_order) {
    // Must start sorted: next_permutation goes on to the next larger order and ends after the
    // largest, so any other start would skip some.
    std::array<int, 4> order{1, 2, 3, 4};
    int orders = 0;
    do {
        std::string name;
        for (int s : order) name += std::to_string(s);
        SCOPED_TRACE("order " + name);
        // The count is 0 on the first pass, which uses the scene from SetUp; later passes load
        // their own. The lid is looked up after this, since the load replaces it.
        if (orders++) Load("mechanisms.json");
        GameObject* lid = Find("ElectricBox/lid");
        const float top = lid->transform().position().y;
        Hold("Screwdriver");
        for (size_t i = 0; i < order.size(); ++i) {
            std::string screw = "ElectricBox/Screw" + std::to_string(order[i]);
            AimAt(screw);
            PressE();
            ASSERT_FALSE(Find(screw)->GetComponent<LockInteraction>()->locked);
            // Checked in both directions: no body after screws one to three, and one after the
            // fourth, whichever screw that is.
            EXPECT_EQ(lid->GetComponent<Rigidbody>() != nullptr, i == 3) << "after screw " << i + 1;
        }
        Frames(30);
        EXPECT_LT(lid->transform().position().y, top - 0.3f);
    } while (std::next_permutation(order.begin(), order.end()));
    // 4! orders, so a loop that ended early would not pass unnoticed.
    EXPECT_EQ(orders, 24);
}

// ---- power button

TEST_F(Mechanisms, the_power_button_slides_the_graves_lock_and_a_second_press_only_clicks) {
    GameObject* grave = Find("Grave/GraveLock");
    auto* power = Find("PowerButton")->GetComponent<powerbuttonControl>();
    const Vec3 start = grave->transform().position();
    // Half a second without power, so that movement after the press can be put down to the press.
    Frames(30);
    EXPECT_EQ(grave->transform().position(), start) << "no power, no slide";

    AimAt("PowerButton");
    PressE();
    auto* click = Find("PowerButton")->GetComponent<AudioSource>();
    EXPECT_TRUE(click->isPlaying());
    EXPECT_FALSE(power->isLocked);
    const float firstStep = Distance(grave->transform().position(), start);
    EXPECT_GT(firstStep, 0);
    // Each frame covers the frame time's share of what is left, so it slows as it arrives.
    Frames(60);
    const float left = Distance(grave->transform().position(), power->unlockPos);
    // The press ran 2 frames and the wait 60, hence the 62. Each frame leaves 59/60 of the
    // distance, so about 35% of it remains here.
    EXPECT_NEAR(left, Distance(start, power->unlockPos) * std::pow(1 - 1 / 60.f, 62), 0.01f);
    Frames(240);
    EXPECT_LT(Distance(grave->transform().position(), power->unlockPos), 0.02f);

    Frames(60);
    // A precondition: if the first click were still sounding, the check after the second press
    // would prove nothing.
    ASSERT_FALSE(click->isPlaying());
    PressE();
    EXPECT_TRUE(click->isPlaying());
    // The button keeps its tag and so can still be pressed, unlike the well once it is full.
    EXPECT_EQ(Find("PowerButton")->tag, "PowerButton");
    EXPECT_FALSE(power->isLocked);
}

}  // namespace
