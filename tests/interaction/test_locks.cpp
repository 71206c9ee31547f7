// Locks in the locks room: the "Locked" job's item check, every opening function, the tap's
// six-second filling and the plank's 2.51-second break.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "interaction/Bucket.h"
#include "interaction/LockInteraction.h"
#include "interaction/doorControl.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/FirstPersonController.h"
#include "tests/interaction/LocksRoom.h"

using engine::Vec3;
using lockstest::LocksRoom;

namespace {

// Plays through the locks of one room: an item is taken in hand, the lock is used, and the tests
// read the lock's flag and tag, the messages and where the item ended up. A table covers openings
// that show their result at once; the lid's last screw, the tap and the plank have tests of their
// own, because they depend on a count or on time passing. Seconds moves the time on, so checks
// shortly before and after a deadline pin it down. Hand state and messages carry over from step to
// step within a test.
captive::LockInteraction* LockOf(engine::GameObject* go) { return go->GetComponent<captive::LockInteraction>(); }

// Compares the straight-line distance with a strict limit. The default of 0.001 suits positions;
// the scale checks at the end pass 1e-6, because a held item is small.
bool Near(Vec3 a, Vec3 b, float tol = 1e-3f) { return (a - b).Length() < tol; }

}  // namespace

using LockRoom = LocksRoom;

TEST_F(LockRoom, a_lock_opens_with_its_item_and_answers_anything_else_with_its_message) {
    const std::string refusal = Text("LockedNeedItem");
    engine::GameObject* lock = Find("Locks/BasicLock");
    Use("Locks/BasicLock");
    EXPECT_EQ(Messages(), std::vector<std::string>{refusal}) << "empty hands";
    Take("Axe");
    Use("Locks/BasicLock");
    // Messages() keeps the earlier entries, so the second refusal brings the count to 2, and the
    // successful opening further down must leave it at 2.
    EXPECT_EQ(Messages().size(), 2u) << "the wrong item";
    EXPECT_TRUE(LockOf(lock)->locked);
    EXPECT_EQ(lock->tag, "Locked");
    // A refusal must not cost the player the item, so the axe is still in the inventory slot.
    EXPECT_EQ(hands_->inventoryItem.get(), Item("Axe"));

    Take("LockerKey");
    Use("Locks/BasicLock");
    EXPECT_EQ(Messages().size(), 2u) << "the right item: no message";
    EXPECT_FALSE(LockOf(lock)->locked);
    EXPECT_EQ(lock->tag, "Untagged");
    EXPECT_FALSE(lock->GetComponent<engine::BoxCollider>()->enabled()) << "disableCollider";
    EXPECT_EQ(hands_->PickedItem.get(), Item("LockerKey")) << "a basic lock keeps the key in hand";
}

TEST_F(LockRoom, a_lock_without_a_required_item_opens_with_empty_hands_only) {
    engine::GameObject* lock = Find("Locks/NoItemLock");
    Take("Key");
    Use("Locks/NoItemLock");
    EXPECT_EQ(Messages(), std::vector<std::string>{Text("LockedNothingNeeded")});
    EXPECT_TRUE(LockOf(lock)->locked);
    // With no item required, anything held counts as wrong, so the key has to leave the hand
    // before the second try can open the lock.
    hands_->DropItem();
    Use("Locks/NoItemLock");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(LockOf(lock)->locked);
    EXPECT_TRUE(lock->GetComponent<engine::AudioSource>()->isPlaying()) << "playSound";
}

TEST_F(LockRoom, every_function_performs_its_opening) {
    struct Case {
        const char* lock;
        const char* item;
        // The check receives the room as an argument because the lambdas in the table capture
        // nothing.
        std::function<void(LockRoom&)> check;
    };
    const Case cases[] = {
        {"Locks/DoorLock", "Key",
         [](LockRoom& t) {
             engine::GameObject* g = t.Find("Locks/DoorLock");
             EXPECT_EQ(g->tag, "Door");
             EXPECT_TRUE(g->GetComponent<captive::doorControl>()->open) << "swings open at once";
             EXPECT_EQ(t.hands_->PickedItem.get(), t.Item("Key"));
         }},
        {"Locks/HeliDoorLock", "HeliKey",
         [](LockRoom& t) {
             engine::GameObject* g = t.Find("Locks/HeliDoorLock");
             EXPECT_EQ(g->tag, "Door");
             EXPECT_TRUE(g->GetComponent<captive::doorControl>()->open);
             EXPECT_TRUE(t.Find("Helicop")->GetComponent<engine::CapsuleCollider>()->enabled());
             EXPECT_EQ(t.Logged("Helicop"), 1);
         }},
        {"Locks/GuideLock", "HeliGuide",
         [](LockRoom& t) {
             EXPECT_EQ(t.hands_->PickedItem.get(), nullptr);
             EXPECT_FALSE(t.Shown("Pickables/HeliGuide"));
             EXPECT_TRUE(t.Shown("GuideInPlace"));
             EXPECT_EQ(t.Find("Locks/GuideLock")->tag, "Untagged");
         }},
        {"Locks/HandleLock", "HeliHandle",
         [](LockRoom& t) {
             engine::GameObject* handle = t.Item("HeliHandle");
             EXPECT_EQ(t.hands_->PickedItem.get(), nullptr);
             EXPECT_TRUE(Near(handle->transform().position(), t.Find("Locks/HandleLock")->transform().position()));
             EXPECT_EQ(handle->GetComponent<engine::Rigidbody>(), nullptr) << "mounted: no body";
             EXPECT_EQ(handle->tag, "Untagged");
             EXPECT_EQ(t.Find("Locks/HandleLock")->tag, "Untagged");
         }},
        {"Locks/Screw1", "Screwdriver",
         [](LockRoom& t) {
             engine::GameObject* screw = t.Find("Locks/Screw1");
             EXPECT_NE(screw->GetComponent<engine::Rigidbody>(), nullptr) << "the screw falls out";
             EXPECT_EQ(screw->tag, "Untagged");
             EXPECT_EQ(t.Find("lid")->GetComponent<engine::Rigidbody>(), nullptr) << "three screws still hold the lid";
         }},
        {"Locks/GraveLock", "IronPryer",
         [](LockRoom& t) {
             engine::GameObject* pryer = t.Item("IronPryer");
             captive::LockInteraction* lock = LockOf(t.Find("Locks/GraveLock"));
             EXPECT_TRUE(Near(pryer->transform().position(), lock->gravePosition));
             // The check above ties the item to the lock's own field; this one pins that field's
             // default, since a changed default would still pass the first.
             EXPECT_TRUE(Near(pryer->transform().position(), Vec3{-8.34f, 1.8f, 5.095f})) << "the compound's spot by default";
             // A quaternion and its negative describe the same turn, so the sign of the dot
             // product is dropped. The limit of 0.9999 lets the rotation differ by about 1.6
             // degrees.
             EXPECT_GT(std::abs(engine::Dot(pryer->transform().rotation(), engine::Quat::Euler(30, 90, 180))), 0.9999f);
             EXPECT_EQ(pryer->GetComponent<engine::Rigidbody>(), nullptr);
             EXPECT_EQ(pryer->tag, "Untagged");
             EXPECT_FALSE(lock->locked);
         }},
        {"Locks/DigSpot", "Shovel",
         [](LockRoom& t) {
             engine::GameObject* g = t.Find("Locks/DigSpot");
             EXPECT_FALSE(g->GetComponent<engine::BoxCollider>()->enabled());
             EXPECT_FALSE(g->GetComponent<engine::MeshRenderer>()->enabled());
             EXPECT_TRUE(g->GetComponent<engine::AudioSource>()->isPlaying());
             EXPECT_EQ(g->tag, "Locked") << "the tag stays";
             EXPECT_EQ(t.hands_->PickedItem.get(), t.Item("Shovel"));
         }},
        {"Locks/ActiveLock", "BookshelfKey",
         [](LockRoom& t) {
             EXPECT_TRUE(t.Shown("Hidden/Secret1"));
             EXPECT_TRUE(t.Shown("Hidden/Secret2"));
             EXPECT_EQ(t.Find("Locks/ActiveLock")->tag, "Untagged");
             EXPECT_EQ(t.hands_->PickedItem.get(), t.Item("BookshelfKey"));
         }},
        {"Locks/WelderLock", "Welder",
         [](LockRoom& t) {
             EXPECT_EQ(t.hands_->PickedItem.get(), nullptr);
             EXPECT_FALSE(t.Shown("Pickables/Welder")) << "used up";
             EXPECT_TRUE(t.Shown("Hidden/Ladder"));
             EXPECT_EQ(t.Find("Locks/WelderLock")->tag, "Untagged");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lock);
        // The cases share one room with no reload between them, so whatever the last lock left in
        // the hand is dropped first. After DoorLock the Key is still held; after GuideLock the
        // hand is empty and the drop is skipped.
        if (hands_->isPicking) hands_->DropItem();
        Take(c.item);
        ASSERT_EQ(hands_->PickedItem.get(), Item(c.item));
        // Earlier messages are still in the list, so a silent opening is judged by the count not
        // growing.
        const size_t before = Messages().size();
        Use(c.lock);
        EXPECT_FALSE(LockOf(Find(c.lock))->locked);
        EXPECT_EQ(Messages().size(), before);
        c.check(*this);
    }
}

TEST_F(LockRoom, the_fourth_screw_drops_the_lid) {
    // Using 3, 1, 4 and then 2 shows that the lid depends on how many screws are out, not on
    // Screw4 being the last.
    for (const char* screw : {"Locks/Screw3", "Locks/Screw1", "Locks/Screw4"}) {
        // The screwdriver is taken again only when the hand is empty, so the loop works whether or
        // not a screw leaves the tool in hand.
        if (!hands_->isPicking) Take("Screwdriver");
        Use(screw);
    }
    EXPECT_EQ(Find("lid")->GetComponent<engine::Rigidbody>(), nullptr);
    Use("Locks/Screw2");
    EXPECT_NE(Find("lid")->GetComponent<engine::Rigidbody>(), nullptr);
}

TEST_F(LockRoom, the_tap_fills_the_bucket_in_six_seconds_and_leaves_a_full_one_alone) {
    engine::GameObject* bucketObj = Item("Bucket");
    auto* bucket = bucketObj->GetComponent<captive::Bucket>();
    Take("Bucket");
    Use("Locks/Tap");
    EXPECT_EQ(hands_->PickedItem.get(), nullptr);
    EXPECT_TRUE(Near(bucketObj->transform().position(), Find("Locks/Tap/BucketPoint")->transform().position()));
    EXPECT_EQ(bucketObj->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(Find("Locks/Tap/Running Water")->GetComponent<engine::ParticleSystem>()->isPlaying());
    EXPECT_TRUE(Find("Locks/Tap")->GetComponent<engine::AudioSource>()->isPlaying());
    EXPECT_EQ(bucketObj->tag, "Untagged") << "not pickable while it fills";
    EXPECT_EQ(Find("Locks/Tap")->tag, "Locked") << "the tap stays usable";

    // This wait is 6 - 0.033 - 0.1 = 5.867 s, and the 0.15 s below brings it to 6.017 s. The
    // bucket must still be unfilled at the first point and full at the second, which leaves a
    // window of 0.15 s for the change.
    Seconds(6 - 2.0f / 60 - 0.1f);
    EXPECT_EQ(bucketObj->tag, "Untagged");
    EXPECT_FALSE(bucket->Filled);
    Seconds(0.15f);
    EXPECT_EQ(bucketObj->tag, "Pickable");
    EXPECT_TRUE(bucket->Filled);
    EXPECT_TRUE(bucket->water->activeSelf());

    // A full bucket at the tap: nothing happens to it.
    Take("Bucket");
    ASSERT_EQ(hands_->PickedItem.get(), bucketObj);
    // The first use took the bucket out of the hand and cleared its tag, so finding both unchanged
    // here shows that no new filling began.
    Use("Locks/Tap");
    EXPECT_EQ(hands_->PickedItem.get(), bucketObj);
    EXPECT_EQ(bucketObj->tag, "Pickable");
}

TEST_F(LockRoom, breaking_a_plank_holds_the_player_for_2_51_seconds_then_frees_the_door) {
    auto* movement = Find("Player")->GetComponent<captive::FirstPersonController>();
    // The controller is switched on first, so that finding it disabled after the key press shows
    // that the break did it.
    movement->SetEnabled(true);
    engine::GameObject* axe = Item("Axe");
    engine::GameObject* plank = Find("Locks/PlankLock");
    Take("Axe");
    const Vec3 aim = plank->transform().position();
    hands_->transform().LookAt(aim);
    Press(engine::Key::E);
    EXPECT_EQ(plank->tag, "Untagged");
    EXPECT_EQ(hands_->PickedItem.get(), nullptr) << "the tool leaves the hand";
    // The axe hangs under the plank for the length of the break, which keeps the hand free; the
    // next two tests pick something up in that gap.
    EXPECT_EQ(axe->transform().parent(), &plank->transform());
    EXPECT_FALSE(movement->enabled());
    EXPECT_EQ(Find("Locks/PlankLock/BarredDoor")->tag, "Untagged") << "barred until the break ends";

    // The break animation sounds the break through its event, a second in.
    auto* crack = plank->GetComponent<engine::AudioSource>();
    // The waits add up to 0.9 s with no sound, 1.1 s with the crack playing, 2.3 s with the player
    // still held and the door barred, and 2.6 s with both released. The end at 2.51 s falls
    // between the last two.
    Seconds(0.9f);
    EXPECT_FALSE(crack->isPlaying());
    Seconds(0.2f);
    EXPECT_TRUE(crack->isPlaying());
    Seconds(1.2f);
    EXPECT_FALSE(movement->enabled());
    EXPECT_EQ(Find("Locks/PlankLock/BarredDoor")->tag, "Untagged");
    Seconds(0.3f);
    EXPECT_TRUE(movement->enabled());
    EXPECT_EQ(hands_->PickedItem.get(), axe) << "the tool comes back to the hand";
    // The axe had to lose nothing by its stay in the plank, so it must come back with a body and
    // not just as the held item.
    EXPECT_NE(axe->GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_FALSE(plank->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_EQ(Find("Locks/PlankLock/BarredDoor")->tag, "Door");
    EXPECT_EQ(Logged("1"), 1);
}

TEST_F(LockRoom, an_item_picked_during_the_break_is_dropped_before_the_tool_comes_back) {
    Take("Axe");
    Use("Locks/PlankLock");
    // The key fills the hand while the axe is in the plank. At the end of the break the hand has
    // to be emptied before the axe returns, or the key would stay attached to the hand with
    // nothing left to drop it.
    Take("Key");
    ASSERT_EQ(hands_->PickedItem.get(), Item("Key"));
    Seconds(2.6f);
    EXPECT_EQ(hands_->PickedItem.get(), Item("Axe"));
    EXPECT_EQ(Item("Key")->transform().parent(), &Find("Pickables")->transform()) << "not left stuck in the hand";
}

TEST_F(LockRoom, the_tool_picked_back_during_the_break_stays_in_the_hand_at_its_held_size) {
    engine::GameObject* axe = Item("Axe");
    const Vec3 scale = axe->transform().localScale();
    Take("Axe");
    Use("Locks/PlankLock");
    // Makes sure the axe has really left the hand; otherwise the second Take would not test
    // picking it up during the break.
    ASSERT_EQ(axe->transform().parent(), &Find("Locks/PlankLock")->transform());
    Take("Axe");  // it stands at the drop point, within reach
    ASSERT_EQ(hands_->PickedItem.get(), axe);
    Seconds(2.6f);
    EXPECT_EQ(hands_->PickedItem.get(), axe);
    // A held item has a tenth of its size. For a scale of 1 that is 0.1, and a second pick at the
    // end of the break would make it 0.01.
    EXPECT_TRUE(Near(axe->transform().localScale(), scale / 10, 1e-6f)) << "picked once, not twice";
    hands_->DropItem();
    // Dropping must give back the full scale, which would fail if the shrunken size had been taken
    // for the real one.
    EXPECT_TRUE(Near(axe->transform().localScale(), scale, 1e-6f));
}
