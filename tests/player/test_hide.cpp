// Crouching, hiding and the body's trigger contacts, on the headless player world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyEye.h"
#include "game/startDay.h"
#include "interaction/Interaction.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIText.h"
#include "player/Player.h"
#include "player/hideControl.h"
#include "player/playerCrouch.h"
#include "tests/player/PlayerWorld.h"

namespace playertest {
namespace {

// Extends the player world with a crouch button, a hide button, a wardrobe to hide in, a hole, the
// enemy's eyes and the scorpion's sight, and checks how the player reacts to each. The volumes are
// triggers set well apart, with the origin outside all of them, so StandAt can enter and leave one
// at a time. Tests place the body, let physics report the contact, set what the enemy knows, and
// then call the hide or crouch toggles. Contacts must come first, since hiding works on the place
// currently in reach.
class HideWorld : public PlayerWorld {
protected:
    void BuildWorld() override {
        // The base world comes first: the lines below attach to its body, head, enemy and
        // scorpion.
        PlayerWorld::BuildWorld();
        bodyAudio = body->AddComponent<AudioSource>();
        bodyAudio->playOnAwake = false;

        manager = CreateGameObject("GameManager");
        day = manager->AddComponent<startDay>();
        day->SetEnabled(false);  // only its speeds are used here
        // The standing speeds repeat those given to the movement controller, so standing up must
        // bring back 4, 2 and 3. The crouching speeds all differ from them.
        day->forwardSpeedStand = 4, day->backwardSpeedStand = 2, day->sideSpeedStand = 3;
        day->forwardSpeedCrouch = 1.5f, day->backwardSpeedCrouch = 1, day->sideSpeedCrouch = 1.2f;
        crouch = manager->AddComponent<playerCrouch>();
        crouch->player = body;
        crouch->standImg = "stand";
        crouch->crouchImg = "crouch";
        GameObject* btn = CreateGameObject("CrouchBtn");
        crouchBtn = btn->AddComponent<UIButton>();
        crouchImage = btn->AddComponent<UIImage>();
        // The button calls Crouch on the manager by name, so pressing it takes the same toggle as
        // a direct call.
        crouchBtn->onClick.persistentCalls.push_back({manager, "Crouch", {}});
        crouch->crouchBtn = crouchBtn;

        hideBtn = CreateGameObject("HideBtn");
        // Starts hidden, so a test that finds it active knows that the contact with a hiding place
        // showed it.
        hideBtn->SetActive(false);
        auto* label = CreateGameObject("Label", &hideBtn->transform())->AddComponent<UIText>();
        label->SetText("Hide");
        auto* inter = head->AddComponent<Interaction>();
        inter->SetEnabled(false);  // its ray and jobs are not under test
        inter->hideBtn = hideBtn;

        player = body->AddComponent<Player>();
        player->Enemy = &enemy->gameObject();
        player->Scorpion = &scorpion->gameObject();
        player->gameManager = manager;
        player->hideBtnText = label;

        // The box spans x 5 to 7 and z -1 to 1. Both positions below, at z 0.5 and -0.6, lie
        // inside it, so going in and coming out keep the wardrobe in reach.
        wardrobe = Volume("Wardrobe", "Hide", {6, 1, 0});
        place = wardrobe->AddComponent<hideControl>();
        place->hidePos = &CreateGameObject("HidePos", &wardrobe->transform())->transform();
        place->hidePos->SetPosition({6, 0.95f, 0.5f});
        place->unhidePos = &CreateGameObject("UnhidePos", &wardrobe->transform())->transform();
        place->unhidePos->SetPosition({6, 0.95f, -0.6f});
        place->standPos = &CreateGameObject("StandPos", &wardrobe->transform())->transform();

        // Each remaining volume sits 6 or 8 units from the origin and reaches 1 unit around its
        // centre, so the body touches none of them from the middle.
        hole = Volume("Hole", "Hole", {-6, 1, 0});
        eyes = Volume("Eyes", "Enemy", {0, 1, 8});
        eye = eyes->AddComponent<EnemyEye>();
        eye->SetEnabled(false);  // its sight test is not under test; only its flag is read
        sight = Volume("ScorpionCone", "ScorpionSight", {0, 1, -8});
    }
    GameObject* Volume(const char* name, const char* tag, Vec3 at) {
        GameObject* go = CreateGameObject(name);
        go->tag = tag;
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        // A trigger reports contacts without blocking, so the body can be put inside it.
        box->isTrigger = true;
        box->size = {2, 2, 2};
        return go;
    }
    // The capsule is put down at `at` and the physics steps see the new contacts.
    void StandAt(Vec3 at) {
        body->transform().SetPosition(at);
        // Six frames at 60 a second cover several physics steps, enough for both the exit from the
        // old volume and the entry into the new one.
        Run(0.1f);
    }
    std::string Label() const { return player->hideBtnText->text(); }
    void PressC() {
        // The step before the press separates it from an earlier release. The key is then down for
        // a single frame, so the toggle fires once.
        Step();
        Input::SimulateKey(Key::C, true);
        Step();
        Input::SimulateKey(Key::C, false);
    }

    AudioSource* bodyAudio = nullptr;
    GameObject* manager = nullptr;
    startDay* day = nullptr;
    playerCrouch* crouch = nullptr;
    UIButton* crouchBtn = nullptr;
    UIImage* crouchImage = nullptr;
    GameObject* hideBtn = nullptr;
    Player* player = nullptr;
    GameObject* wardrobe = nullptr;
    hideControl* place = nullptr;
    GameObject* hole = nullptr;
    GameObject* eyes = nullptr;
    EnemyEye* eye = nullptr;
    GameObject* sight = nullptr;
};

// What the enemy knows at the moment the player goes in.
struct HideCase {
    const char* name;
    bool seePlayer;
    float seeTimer;
    bool hidden;
};

void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

// Joins the world fixture to the case table, so each row runs in a freshly built world.
class HidingWhile : public HideWorld, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HidingWhile, decides_at_entry_whether_the_enemy_saw_him_go_in) {
    const HideCase& c = GetParam();
    // This is the wardrobe's exit position, so coming out later must bring the body back to where
    // it starts.
    StandAt({6, 0.95f, -0.6f});
    ASSERT_EQ(player->nearObject.get(), wardrobe);
    EXPECT_EQ(player->hiddenObject.get(), wardrobe);
    EXPECT_TRUE(hideBtn->activeSelf());

    enemy->seePlayer = c.seePlayer;
    enemy->seeTimer = c.seeTimer;
    // Sent by name; the true result shows that a component on the body received it.
    EXPECT_TRUE(body->SendMessage("HidePlayer"));
    EXPECT_EQ(player->hiddenFromEnemy, c.hidden);
    EXPECT_TRUE(player->isHiding);
    EXPECT_TRUE(enemy->playerHiding);
    EXPECT_FALSE(capsule->enabled());
    EXPECT_EQ(capsule->height, 0);
    EXPECT_EQ(body->transform().position(), place->hidePos->position());
    EXPECT_EQ(Label(), "Unhide");

    // What the enemy sees later does not change it, and switching the capsule off does not take the place out of reach.
    enemy->seePlayer = !c.seePlayer;
    // Flips the timer as well as the flag: 2 and 1.5 become 0, and 0 becomes 2. The unseen case
    // thus turns into a full sighting and must still stay hidden.
    enemy->seeTimer = c.seeTimer > 0 ? 0 : 2;
    Run(0.5f);
    EXPECT_EQ(player->hiddenFromEnemy, c.hidden);
    EXPECT_EQ(player->nearObject.get(), wardrobe);
    EXPECT_EQ(body->transform().position(), place->hidePos->position());

    // The same call is the way out: HidePlayer toggles on isHiding.
    player->HidePlayer();
    EXPECT_FALSE(player->hiddenFromEnemy);
    EXPECT_FALSE(player->isHiding);
    EXPECT_FALSE(enemy->playerHiding);
    EXPECT_TRUE(capsule->enabled());
    EXPECT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(Label(), "Hide");
    Run(0.1f);
    // Compared with a tolerance because the capsule is live again and the controller has moved it
    // for six frames.
    EXPECT_NEAR(body->transform().position().z, -0.6f, 0.05f);
    EXPECT_EQ(player->nearObject.get(), wardrobe);
}

// The last argument turns each row's name into the test name, which must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, HidingWhile,
                         ::testing::Values(HideCase{"in_sight", true, 2, false},
                                           HideCase{"only_the_chase_memory_runs", false, 1.5f, true},
                                           HideCase{"the_sight_flag_outlived_the_memory", true, 0, true},
                                           HideCase{"unseen", false, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Leaving must clear both object references and the button. HidePlayer with nothing in reach then
// has to return without hiding or switching the capsule off.
TEST_F(HideWorld, leaving_a_hiding_place_takes_it_out_of_reach_and_hiding_needs_one_in_reach) {
    StandAt({6, 0.95f, -0.6f});
    ASSERT_TRUE(player->nearObject);
    StandAt({0, 0.95f, 0});
    EXPECT_FALSE(player->nearObject);
    EXPECT_FALSE(player->hiddenObject);
    EXPECT_FALSE(hideBtn->activeSelf());

    player->HidePlayer();
    EXPECT_FALSE(player->isHiding);
    EXPECT_TRUE(capsule->enabled());
}

TEST_F(HideWorld, going_into_hiding_leaves_none_of_the_volumes_the_body_stands_in) {
    // A second hiding place and the scorpion's sight overlap the spot in front of the wardrobe.
    auto* chest = Volume("Chest", "Hide", {6, 1, -1.5f})->AddComponent<hideControl>();
    // Both places share the same positions, so the outcome does not depend on which of the two the
    // player picks.
    chest->hidePos = place->hidePos;
    chest->unhidePos = place->unhidePos;
    Volume("NearCone", "ScorpionSight", {6, 1, -0.6f});
    StandAt({6, 0.95f, -0.6f});
    ASSERT_EQ(scorpion->state, "chasing");

    player->HidePlayer();
    // The hiding position at z 0.5 lies beyond the chest, which ends at -0.5, and beyond the cone,
    // which ends at 0.4. The contacts must survive the move all the same, or the chase would stop
    // and the button vanish.
    Run(0.2f);
    ASSERT_TRUE(player->isHiding);
    EXPECT_EQ(scorpion->state, "chasing") << "a hidden player is still in its sight";
    EXPECT_TRUE(hideBtn->activeSelf()) << "no way out of hiding";
    player->HidePlayer();
    EXPECT_FALSE(player->isHiding);
    EXPECT_TRUE(capsule->enabled());
}

TEST_F(HideWorld, a_hole_ends_the_chase_memory_and_hides_the_player_until_he_leaves) {
    GameObject* btn = &crouchBtn->gameObject();
    // Crouched beforehand, so that a C press in the hole would show as standing up.
    crouch->Crouch();
    enemy->seeTimer = 1.5f;
    StandAt({-6, 0.95f, 0});
    // Entering wipes the 1.5 s of memory at once; it does not run down by itself.
    EXPECT_EQ(enemy->seeTimer, 0);
    EXPECT_TRUE(player->hiddenFromEnemy);
    EXPECT_TRUE(player->isHiding);
    EXPECT_FALSE(btn->activeSelf());
    PressC();
    EXPECT_TRUE(crouch->playerCrouching) << "the key stood him up in the hole";
    EXPECT_EQ(capsule->height, 0);

    StandAt({0, 0.95f, 0});
    EXPECT_FALSE(player->hiddenFromEnemy);
    EXPECT_FALSE(player->isHiding);
    EXPECT_TRUE(btn->activeSelf());
    // Back outside, the same key works again, which shows that it was the hole that blocked it and
    // not a lost press.
    PressC();
    EXPECT_FALSE(crouch->playerCrouching);
}

TEST_F(HideWorld, touching_the_enemys_eyes_counts_as_being_seen_only_with_the_player_in_line_of_sight) {
    // Each pass clears what the enemy knows, enters the volume and leaves it again, so the second
    // pass gets a new entry. The timer must still read exactly 2 after the six frames inside.
    for (bool inFront : {false, true}) {
        enemy->seePlayer = false;
        enemy->seeTimer = 0;
        eye->playerInFront = inFront;
        StandAt({0, 0.95f, 8});
        EXPECT_EQ(enemy->seePlayer, inFront);
        EXPECT_EQ(enemy->seeTimer, inFront ? 2 : 0);
        StandAt({0, 0.95f, 0});
    }
}

TEST_F(HideWorld, the_scorpions_sight_volume_starts_and_ends_its_chase) {
    std::vector<std::string> lines;
    // The listener writes into a local vector by reference, so it has to be removed before that
    // vector goes out of scope.
    int id = Log::AddListener([&](LogLevel, const std::string& m) { lines.push_back(m); });
    // A state that is neither of the expected ones, so both changes must come from the contact.
    scorpion->state = "walk";
    StandAt({0, 0.95f, -8});
    EXPECT_EQ(scorpion->state, "chasing");
    StandAt({0, 0.95f, 0});
    EXPECT_EQ(scorpion->state, "idle");
    Log::RemoveListener(id);
    // One line each, although the body stays in the volume over several physics steps.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Scorpion Saw You!"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Scorpion Lost You!"), 1);
}

TEST_F(HideWorld, crouching_toggles_with_key_c_and_with_the_button) {
    Step();
    Input::SimulateKey(Key::C, true);
    Step();
    Input::SimulateKey(Key::C, false);
    EXPECT_TRUE(crouch->playerCrouching);
    EXPECT_EQ(capsule->height, 0);
    EXPECT_EQ(crouchImage->sprite(), "crouch");
    // The crouching speeds come from the day component on the manager and are written into the
    // movement controller.
    EXPECT_EQ(fpc->forwardSpeed, 1.5f);
    EXPECT_EQ(fpc->backwardSpeed, 1);
    EXPECT_EQ(fpc->sideSpeed, 1.2f);
    EXPECT_EQ(animator->speed, 0.5f);
    EXPECT_EQ(bodyAudio->volume, 0.75f);

    // The button undoes what the key did, so both drive one shared state.
    crouchBtn->Press();
    EXPECT_FALSE(crouch->playerCrouching);
    EXPECT_EQ(capsule->height, 1.8f);
    EXPECT_EQ(crouchImage->sprite(), "stand");
    EXPECT_EQ(fpc->forwardSpeed, 4);
    EXPECT_EQ(fpc->backwardSpeed, 2);
    EXPECT_EQ(fpc->sideSpeed, 3);
    EXPECT_EQ(animator->speed, 1);
    EXPECT_EQ(bodyAudio->volume, 1);

    // Hiding does not change the crouch.
    crouch->Crouch();
    StandAt({6, 0.95f, -0.6f});
    // In and straight out again; the crouch entered before must outlast both toggles.
    player->HidePlayer();
    player->HidePlayer();
    EXPECT_TRUE(crouch->playerCrouching);
}

}  // namespace
}  // namespace playertest
