// The interaction controller in the locks room: the job each tag offers, the hands, the item name,
// bullets, the well, the fill button, the escapes and the keys and buttons that trigger them.
#include <string>
#include <vector>

#include "enemies/GunControl.h"
#include "game/gameController.h"
#include "interaction/Bucket.h"
#include "interaction/codelockControl.h"
#include "interaction/doorControl.h"
#include "interaction/drawerControl.h"
#include "interaction/mainGateControl.h"
#include "interaction/powerbuttonControl.h"
#include "interaction/wellControl.h"
#include "interaction/LockInteraction.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "player/objectControl.h"
#include "tests/interaction/LocksRoom.h"

using engine::Key;
using engine::Vec3;
using lockstest::LocksRoom;

namespace {

// Checks the axes separately, so a failure tells which one is off. The tolerance is absolute, and
// the checks are non-fatal: one call can report x, y and z together.
void ExpectNear(Vec3 a, Vec3 b, const std::string& what, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

}  // namespace

using InteractionRoom = LocksRoom;

// Walks through the tagged objects in one scene. AimAt runs one interaction step after turning the
// head, so the hit, the job and the canvas state read below belong to the object just aimed at.
TEST_F(InteractionRoom, each_tag_in_view_offers_its_job_and_its_controls) {
    struct Case {
        const char* path;
        const char* job;
        bool named;
    } cases[] = {
        {"Pickables/Key", "Pick", true},       {"Pickables/Gun", "Pick", true},
        {"Bullets/Bullet1", "Bullet", true},   {"Door", "Door", false},
        {"Drawer", "Drawer", false},           {"Well", "Well", false},
        {"PowerButton", "PowerButton", false}, {"Locks/BasicLock", "Locked", false},
        {"MainGate", "Finish", false},         {"HeliFinish", "HeliEscape", false},
        {"SewerFinish", "SewerEscape", false},
    };
    // Whatever can be used shows the circle with the button; items and cartridges their name too.
    for (const Case& c : cases) {
        // The aim goes to the object's own position, so the line from the head to that point must
        // be free; anything in between would become the hit.
        AimAt(c.path);
        EXPECT_EQ(hands_->hit.gameObject(), Find(c.path)) << c.path;
        EXPECT_EQ(hands_->Job, c.job) << c.path;
        EXPECT_TRUE(Shown("Canvas/InteractionBtn")) << c.path;
        EXPECT_TRUE(Shown("Canvas/InteractionCircle")) << c.path;
        EXPECT_EQ(Shown("Canvas/ItemName"), c.named) << c.path;
    }
    // The loop checks that the name shows, not what it says: Key, Gun and Bullet1 follow one
    // another directly, and a name already up is not read again on the way from item to item.
    // Looking away first gives a fresh name to compare.
    AimAt("Bullets/Bullet1");
    AimAtSky();
    AimAt("Bullets/Bullet1");
    EXPECT_EQ(Find("Canvas/ItemName")->GetComponent<engine::UIText>()->text(), "Cartridges");
    // Sets a known last job, so that the check after the lid can tell a kept job from a new one.
    AimAt("SewerFinish");
    // An untagged object offers nothing and hides the controls; the last job stays.
    AimAt("lid");
    EXPECT_FALSE(Shown("Canvas/InteractionBtn"));
    EXPECT_FALSE(Shown("Canvas/InteractionCircle"));
    EXPECT_EQ(hands_->Job, "SewerEscape");
    // Nothing in view: the button and the circle go; the last job stays.
    AimAt("SewerFinish");
    AimAtSky();
    // The job outlives the view, so Job alone does not tell whether something can be used; the hit
    // and the button do.
    EXPECT_EQ(hands_->hit.gameObject(), nullptr);
    EXPECT_FALSE(Shown("Canvas/InteractionBtn"));
    EXPECT_EQ(hands_->Job, "SewerEscape");
    EXPECT_FALSE(Shown("Canvas/InteractionCircle"));
}

TEST_F(InteractionRoom, the_item_name_is_read_from_the_language_file_only_when_it_appears) {
    engine::UIText* name = Find("Canvas/ItemName")->GetComponent<engine::UIText>();
    AimAtSky();
    // Counted from here, because steps that ran earlier may already have looked names up.
    const uint64_t base = hands_->itemNameLookups();
    AimAt("Pickables/Key");
    EXPECT_EQ(hands_->itemNameLookups(), base + 1);
    EXPECT_EQ(name->text(), "Key");
    Frames(30);
    EXPECT_EQ(hands_->itemNameLookups(), base + 1) << "no lookup while the name stays up";
    // Straight from one item to the next: the first name stays.
    AimAt("Pickables/Axe");
    // The view is on the axe while the text still says "Key": a lookup is tied to the name
    // appearing, not to the object changing.
    EXPECT_EQ(hands_->itemNameLookups(), base + 1);
    EXPECT_EQ(name->text(), "Key");
    // Away to another tag and back: a fresh lookup.
    AimAt("Door");
    EXPECT_FALSE(Shown("Canvas/ItemName"));
    AimAt("Pickables/Axe");
    // One lookup for the key and one for the axe on its return; the direct pass from key to axe
    // added none.
    EXPECT_EQ(hands_->itemNameLookups(), base + 2);
    EXPECT_EQ(name->text(), "Axe");
}

TEST_F(InteractionRoom, a_picked_item_is_held_in_its_pose_and_dropped_with_its_scale_back) {
    engine::GameObject* key = Item("Key");
    // Read before the pick, since holding changes it; both the held scale and the scale after the
    // drop are measured against this value.
    const Vec3 scale = key->transform().localScale();
    const auto* pose = key->GetComponent<captive::objectControl>();
    Take("Key");
    EXPECT_EQ(hands_->PickedItem.get(), key);
    EXPECT_TRUE(hands_->isPicking);
    EXPECT_EQ(key->transform().parent(), &Find("Player/_Head/Hand")->transform());
    // The pose is relative to the hand, which is why the parent is checked first: the same local
    // position under another parent would be another place.
    ExpectNear(key->transform().localPosition(), pose->pickedPosition, "held position");
    // Held items shrink to a tenth: a local scale of 0.5 would be 0.05 in the hand.
    ExpectNear(key->transform().localScale(), scale / 10, "held scale");
    auto* body = key->GetComponent<engine::Rigidbody>();
    // Kinematic and without gravity, or the physics step would pull the item away from the hand
    // that carries it. The drop has to undo both.
    EXPECT_TRUE(body->isKinematic());
    EXPECT_FALSE(body->useGravity());
    EXPECT_TRUE(Shown("Canvas/DropBtn"));
    EXPECT_FALSE(Shown("Canvas/ItemName"));

    // Called directly, with no step in between, so the checks up to the next Frames see what the
    // drop itself does. The drop button is read after a step.
    hands_->DropItem();
    EXPECT_EQ(hands_->PickedItem.get(), nullptr);
    EXPECT_FALSE(hands_->isPicking);
    EXPECT_EQ(key->transform().parent(), &Find("Pickables")->transform());
    // In the open, under the drop point: let down to just above the floor, so it cannot fall through.
    const engine::Vec3 dropAt = Find("Player/DropPoint")->transform().position();
    EXPECT_NEAR(key->transform().position().x, dropAt.x, 1e-4f);
    EXPECT_NEAR(key->transform().position().z, dropAt.z, 1e-4f);
    // The height is checked as lower than the drop point, while x and z must match it: the item is
    // moved straight down.
    EXPECT_LT(key->transform().position().y, dropAt.y);
    // Tighter than the default tolerance, so that a tenth and back cannot leave a visible rounding
    // error in the size.
    ExpectNear(key->transform().localScale(), scale, "scale after the drop", 1e-6f);
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(body->useGravity());
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/DropBtn"));
    Seconds(1);
    EXPECT_LT(key->transform().position().y, 0.5f) << "it falls";
}

TEST_F(InteractionRoom, picking_while_holding_drops_the_held_item_first_and_items_without_a_body_get_one) {
    engine::GameObject* axe = Item("Axe");
    // A precondition: if the axe came with a body, finding one after the pick would prove nothing.
    ASSERT_EQ(axe->GetComponent<engine::Rigidbody>(), nullptr);
    Take("Key");
    // The key is still in the right hand here. The pick has to put it back among the loose items
    // before the axe takes its place.
    Take("Axe");
    EXPECT_EQ(hands_->PickedItem.get(), axe);
    EXPECT_NE(axe->GetComponent<engine::Rigidbody>(), nullptr);
    engine::GameObject* key = Item("Key");
    EXPECT_EQ(key->transform().parent(), &Find("Pickables")->transform());
    EXPECT_LT(key->transform().position().y, 1.0f) << "dropped at the drop point, falling";
}

TEST_F(InteractionRoom, left_hand_items_go_to_the_left_hand) {
    engine::GameObject* hand = Find("Player/_Head/Hand");
    // A left-hand item through the job: the right hand keeps its item.
    Take("Key");
    // The bottle goes left by its own setting, so the key is not dropped to make room for it.
    Take("Bottle");
    EXPECT_EQ(hands_->LeftItem.get(), Item("Bottle"));
    EXPECT_EQ(hands_->PickedItem.get(), Item("Key"));
    EXPECT_TRUE(hands_->isPicking);
    // Both hands hang their items on the same Hand object. The parent does not tell left from
    // right; LeftItem and PickedItem do.
    EXPECT_EQ(Item("Bottle")->transform().parent(), &hand->transform());
    hands_->DropLeftItem();
    EXPECT_EQ(hands_->LeftItem.get(), nullptr);
    EXPECT_EQ(Item("Bottle")->transform().parent(), &Find("Pickables")->transform());
    // Logged counts exact matches, so the text has to agree with the logged line letter for
    // letter, spelling included.
    EXPECT_EQ(Logged("Left Item Droped"), 1);

    // The flashlight by its name: PickItem puts it in the left hand and leaves the right as it was...
    hands_->PickItem(Item("FlashLight"));
    EXPECT_EQ(hands_->LeftItem.get(), Item("FlashLight"));
    EXPECT_EQ(hands_->PickedItem.get(), Item("Key"));
    EXPECT_TRUE(hands_->isPicking);
    EXPECT_EQ(Item("FlashLight")->transform().parent(), &hand->transform());
    // ...but the "Pick" job, which sees no left-hand flag on it, drops the right-hand item first.
    hands_->DropLeftItem();
    Seconds(1);  // it lands at the drop point
    Take("FlashLight");
    EXPECT_EQ(hands_->LeftItem.get(), Item("FlashLight"));
    EXPECT_EQ(hands_->PickedItem.get(), nullptr);
    // isPicking follows the right hand: with the flashlight in the left and the right one empty it
    // is false.
    EXPECT_FALSE(hands_->isPicking);
}

TEST_F(InteractionRoom, holding_t_drops_the_right_hand_item_on_the_first_frame_and_keeps_the_left) {
    Take("Bottle");
    Take("Key");
    AimAtSky();
    // The key is held by hand instead of through Press, which would also run the release frame and
    // so could not show that the drop comes on the first one.
    engine::Input::SimulateKey(Key::T, true);
    Frames(1);
    EXPECT_EQ(hands_->PickedItem.get(), nullptr);
    EXPECT_EQ(hands_->LeftItem.get(), Item("Bottle"));
    engine::Input::SimulateKey(Key::T, false);
    Frames(1);
    // The on-screen drop button does the same.
    Take("Axe");
    // Pressed with no step afterwards, so the drop has to happen inside the button's own call.
    Find("Canvas/DropBtn")->GetComponent<engine::UIButton>()->Press();
    EXPECT_EQ(hands_->PickedItem.get(), nullptr);
}

TEST_F(InteractionRoom, only_the_code_item_uncovers_the_keypad) {
    auto* hint = Find("GameManager")->GetComponent<captive::gameController>()->hintText.get();
    ASSERT_NE(hint, nullptr);
    // Aims at a key behind the cover, so what the ray hits tells whether the cover is in the way.
    // The same aim is repeated after each change of item.
    AimAt("Keypad/Key4");
    EXPECT_EQ(hands_->hit.gameObject(), Find("KeypadLock")) << "the cover stops the ray";
    // A lock like the others: offered in view, and tried it says why the keys do not answer.
    EXPECT_EQ(hands_->Job, "Locked");
    EXPECT_TRUE(Shown("Canvas/InteractionBtn"));
    EXPECT_TRUE(Shown("Canvas/InteractionCircle"));
    EXPECT_FALSE(hint->gameObject().activeSelf()) << "said before it was tried";
    Press(Key::E);
    EXPECT_TRUE(hint->gameObject().activeSelf());
    EXPECT_NE(hint->text().find("locked cover"), std::string::npos) << hint->text();
    // A wrong item first: holding just anything must leave the cover in place.
    Take("Axe");
    AimAt("Keypad/Key4");
    EXPECT_EQ(hands_->hit.gameObject(), Find("KeypadLock"));
    // Taking the item is enough. E is not pressed on the cover between this pick and the checks
    // that it is gone.
    Take("Code");
    // Passing true takes in renderers on inactive children too, so no part of the cover is left
    // out of the check.
    for (auto* m : Find("KeypadLock")->GetComponentsInChildren<engine::MeshRenderer>(true))
        EXPECT_FALSE(m->enabled()) << "the open cover still shows";
    AimAt("Keypad/Key4");
    // Hiding the cover is not enough: the ray has to get past it as well, or the keys would stay
    // unusable.
    EXPECT_EQ(hands_->hit.gameObject(), Find("Keypad/Key4"));
    EXPECT_EQ(hands_->Job, "KeypadBtn");
    // The read-out: the key's value and the typed digits.
    auto* gc = Find("GameManager")->GetComponent<captive::gameController>();
    EXPECT_TRUE(gc->keypadInfoText->gameObject().activeSelf());
    EXPECT_EQ(gc->keypadInfoText->text(), "4");
    EXPECT_EQ(gc->keypadTypedText->text(), "0000");
    Press(Key::E);
    // Digits fill the read-out from the left over the zeros: "0000" becomes "4000" after one press
    // of 4.
    EXPECT_EQ(gc->keypadTypedText->text(), "4000");
    AimAt("Door");
    EXPECT_FALSE(gc->keypadInfoText->gameObject().activeSelf());
}

TEST_F(InteractionRoom, a_bullet_loads_into_the_held_gun_up_to_its_capacity) {
    const std::string full = Text("GunFull");
    Use("Bullets/Bullet1");
    // Messages gathers what was shown since the scene was captured, so the sizes below add up: one
    // for empty hands, two with the key, three with the full gun.
    EXPECT_EQ(Messages(), std::vector<std::string>{full}) << "empty hands";
    Take("Key");
    Use("Bullets/Bullet1");
    EXPECT_EQ(Messages().size(), 2u) << "another item";
    EXPECT_TRUE(Shown("Bullets/Bullet1"));

    Take("Gun");
    auto* gun = Item("Gun")->GetComponent<captive::GunControl>();
    EXPECT_TRUE(Shown("Canvas/ShootBtn"));
    Use("Bullets/Bullet1");
    Use("Bullets/Bullet2");
    // The capacity is two: both cartridges load and vanish, and the third try leaves the count and
    // the cartridge as they were.
    EXPECT_EQ(gun->ammo, 2);
    EXPECT_FALSE(Shown("Bullets/Bullet1"));
    EXPECT_FALSE(Shown("Bullets/Bullet2"));
    Use("Bullets/Bullet3");
    EXPECT_EQ(gun->ammo, 2);
    EXPECT_TRUE(Shown("Bullets/Bullet3")) << "a full gun leaves the bullet";
    // The two loads that worked said nothing; the third message comes from the refused cartridge.
    EXPECT_EQ(Messages().size(), 3u);
    EXPECT_EQ(Messages().back(), full);

    // Q fires while the shoot button shows; the drop hides the button and keeps the bullets.
    AimAtSky();
    Press(Key::Q);
    // One press costs one bullet, although the key is down for a whole frame.
    EXPECT_EQ(gun->ammo, 1);
    Seconds(1);
    hands_->DropItem();
    EXPECT_FALSE(Shown("Canvas/ShootBtn"));
    EXPECT_EQ(gun->ammo, 1);
}

TEST_F(InteractionRoom, the_well_takes_water_only_from_a_full_bucket_in_the_right_hand) {
    const std::string need = Text("WellNeed");
    auto* well = Find("Well")->GetComponent<captive::wellControl>();
    auto* bucket = Item("Bucket")->GetComponent<captive::Bucket>();
    Use("Well");
    EXPECT_EQ(Messages(), std::vector<std::string>{need}) << "empty hands";
    Take("Axe");
    Use("Well");
    EXPECT_EQ(Messages().size(), 2u) << "another item";
    Take("Bucket");
    Use("Well");
    // An empty bucket is told apart from a wrong item: both are refused, but the message comes for
    // the wrong item and for empty hands.
    EXPECT_EQ(Messages().size(), 2u) << "an empty bucket: refused without a message";
    EXPECT_EQ(well->wellLevel, 0);

    // Filled by hand, without the tank or any water source. The flag and the visible water are
    // separate, so both are set here and the pour must clear both.
    bucket->Filled = true;
    bucket->water->SetActive(true);
    Use("Well");
    EXPECT_EQ(well->wellLevel, 1);
    EXPECT_FALSE(bucket->Filled);
    EXPECT_FALSE(bucket->water->activeSelf());
    EXPECT_TRUE(hands_->source->isPlaying());
    EXPECT_EQ(hands_->source->clip, hands_->emptyBucketClip);
    EXPECT_EQ(Messages().size(), 2u);
}

TEST_F(InteractionRoom, the_fill_button_stays_while_looking_from_the_tank_into_the_sky) {
    AimAt("Tank");
    EXPECT_TRUE(Shown("Canvas/FillBtn"));
    // The tank offers the fill button in place of the usual interaction button.
    EXPECT_FALSE(Shown("Canvas/InteractionBtn"));
    AimAtSky();
    // Several steps with nothing in view, so a button that merely goes away a little late would be
    // caught.
    Frames(5);
    EXPECT_TRUE(Shown("Canvas/FillBtn"));
    AimAt("Door");
    EXPECT_FALSE(Shown("Canvas/FillBtn"));
}

TEST_F(InteractionRoom, doors_drawers_and_the_power_button_answer_their_jobs) {
    Use("Door");
    EXPECT_TRUE(Find("Door")->GetComponent<captive::doorControl>()->open);
    engine::GameObject* note = Find("Drawer/Note");
    // A world position: the note is a child of the drawer, so its local position would not show
    // that it moved along.
    const Vec3 noteAt = note->transform().position();
    Use("Drawer");
    EXPECT_TRUE(Find("Drawer")->GetComponent<captive::drawerControl>()->open);
    Seconds(1);
    EXPECT_GT((note->transform().position() - noteAt).Length(), 0.3f) << "the note slides out with the drawer";
    // Out of the drawer into the hand, and down among the loose items.
    AimAt(note->transform().position());
    EXPECT_EQ(hands_->Job, "Pick");
    Press(Key::E);
    EXPECT_EQ(hands_->PickedItem.get(), note);
    hands_->DropItem();
    // The note came from the drawer, not from Pickables, and still lands there: the drop does not
    // return an item to its old parent.
    EXPECT_EQ(note->transform().parent(), &Find("Pickables")->transform());
    Use("PowerButton");
    EXPECT_FALSE(Find("PowerButton")->GetComponent<captive::powerbuttonControl>()->isLocked);
    // The on-screen interaction button acts on the last step's view, whatever its argument.
    AimAt("Drawer");
    Find("Canvas/InteractionBtn")->GetComponent<engine::UIButton>()->Press();
    // Each use toggles the drawer: opened by E above, closed by the button here, and opened again
    // by the message below.
    EXPECT_FALSE(Find("Drawer")->GetComponent<captive::drawerControl>()->open);
    EXPECT_TRUE(Find("Player/_Head")->SendMessage("Interact", std::string("anything")));
    EXPECT_TRUE(Find("Drawer")->GetComponent<captive::drawerControl>()->open);
}

// One way out of the house: the object to use, the text key of its refusal, the ending screen it
// leads to and the locks that guard it. The last lock in the list is the one held back for the
// refused attempt.
struct Route {
    const char* point;
    const char* failure;
    const char* screen;
    std::vector<std::string> locks;
};

// LocksRoom already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EscapeRoute : public LocksRoom, public ::testing::WithParamInterface<Route> {};

TEST_P(EscapeRoute, ends_the_game_only_once_its_four_locks_are_open) {
    const Route& r = GetParam();
    // Opens all but the last lock: with four, indices 0 to 2. Writing i + 1 < size() also avoids
    // the wrap of size() - 1 on an empty list. The flags are set directly, without solving the
    // puzzles.
    for (size_t i = 0; i + 1 < r.locks.size(); ++i) Find(r.locks[i])->GetComponent<captive::LockInteraction>()->locked = false;
    Use(r.point);
    EXPECT_EQ(Messages(), std::vector<std::string>{Text(r.failure)}) << "three of four";
    EXPECT_TRUE(captured_->Events("ending").empty());

    Find(r.locks.back())->GetComponent<captive::LockInteraction>()->locked = false;
    Use(r.point);
    // Still the one refusal from before: the successful try shows no message of its own.
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Logged("Game Completed"), 1);
    ASSERT_EQ(captured_->Events("ending").size(), 1u);
    EXPECT_EQ(captured_->Events("ending")[0].value("screen", ""), r.screen);
    // A second press while the ending runs does not start it again.
    hands_->Interact();
    EXPECT_EQ(captured_->Events("ending").size(), 1u);
}

// The point also names the test, as in ".../MainGate", so it must be unique and made of letters,
// digits or underscores. The tank stands among the helicopter locks because it carries a
// LockInteraction like the others.
INSTANTIATE_TEST_SUITE_P(
    InteractionRoom, EscapeRoute,
    ::testing::Values(
        Route{"MainGate", "DoorEscapeFail", "Escape01", {"Locks/DoorLock", "Locks/BasicLock", "Locks/ActiveLock", "Locks/WelderLock"}},
        Route{"HeliFinish", "HeliEscapeFail", "Escape02", {"Locks/HeliDoorLock", "Locks/GuideLock", "Locks/HandleLock", "Tank"}},
        Route{"SewerFinish", "SewerEscapeFail", "Escape03", {"Locks/GraveLock", "Locks/DigSpot", "Locks/Screw1", "Locks/PlankLock"}}),
    [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.point); });

TEST_F(InteractionRoom, r_hides_and_q_shoots_only_while_their_buttons_show) {
    auto* player = Find("Player")->GetComponent<captive::Player>();
    // Set directly, without a hiding place, so that R has a state to leave.
    player->isHiding = true;
    Press(Key::R);
    EXPECT_TRUE(player->isHiding) << "hide button hidden";
    Find("Canvas/HideBtn")->SetActive(true);
    Press(Key::R);
    EXPECT_FALSE(player->isHiding) << "R came out of the hiding place";

    // Q with the shoot button up but no gun in the right hand does nothing.
    auto* gun = Item("Gun")->GetComponent<captive::GunControl>();
    // Loaded although it is not in the hand, so a shot fired by mistake would show in the count.
    gun->ammo = 1;
    Take("Key");
    // Forced up while a key is held, a state that separates the button's condition from the gun's.
    Find("Canvas/ShootBtn")->SetActive(true);
    Press(Key::Q);
    EXPECT_EQ(gun->ammo, 1);
}

TEST_F(InteractionRoom, the_on_screen_shoot_button_fires_only_a_gun_in_the_right_hand) {
    auto* gun = Item("Gun")->GetComponent<captive::GunControl>();
    gun->ammo = 2;
    AimAtSky();
    Take("Key");
    // The call returns true because the message was received, not because a shot was fired; the
    // ammo tells that.
    EXPECT_TRUE(hands_->gameObject().SendMessage("Shoot", {}, true));
    EXPECT_EQ(gun->ammo, 2) << "a key in hand";
    Take("Gun");
    hands_->gameObject().SendMessage("Shoot", {}, true);
    EXPECT_EQ(gun->ammo, 1);
}

TEST_F(InteractionRoom, the_ray_passes_through_layers_2_and_9_only) {
    // The mask has every bit set but 2 and 9: 1<<2 is 4, 1<<9 is 512, together 516, and ~516 is
    // -517.
    EXPECT_EQ(hands_->layermask, -517);
    engine::GameObject* door = Find("Door");
    // The two skipped layers and their neighbours, so a mask shifted by one bit would fail.
    for (int layer : {0, 1, 2, 8, 9, 10}) {
        door->SetLayer(layer);
        AimAt("Door");
        // Compared with the door and not with null, because a ray that passes through it may hit
        // something behind.
        const bool seen = hands_->hit.gameObject() == door;
        EXPECT_EQ(seen, layer != 2 && layer != 9) << "layer " << layer;
    }
}
