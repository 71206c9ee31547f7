// Captures: the watch, the two capture scenes, the day advance with its doors and titles, the bonus
// day bought with a rewarded advertisement, and the final death scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "frontend/AudioManager.h"
#include "frontend/Localization.h"
#include "game/PrefKeys.h"
#include "game/playerCaught.h"
#include "game/startDay.h"
#include "interaction/doorControl.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Prefs.h"
#include "platform/core/Random.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIText.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "player/hideControl.h"
#include "services/AdsManager.h"
#include "tests/services/ServiceTestUtil.h"

using namespace engine;
using namespace captive;

namespace {

// Drives the capture rules in a scene built by hand: a test writes playerAlive on a hunter, steps
// frames, then reads back playerCaught, the doors, the title text and the recorded trace events.
// Build has to run first, because it creates the objects behind the fixture's pointers. After it,
// PlayDay waits out the day title and Catch runs one capture to its end, and the longer tests
// repeat that pair day by day. Two table-driven suites extend the same fixture, while the DayTitle
// tests at the end need no scene and work on the static title function alone.
AudioClipPtr Clip(const char* name) { return std::make_shared<AudioClip>(name, std::vector<float>(22050, 0.1f), 22050); }

// A single idle state and a Bool named "death" are enough here: the tests read the flag back with
// GetBool and do not look at any animation.
Animator* DeathAnimator(GameObject* go) {
    auto* a = go->AddComponent<Animator>();
    a->controllerData.parameters = {{"death", AnimParamType::Bool, 0}};
    AnimatorState idle;
    idle.name = "Idle";
    a->controllerData.states = {idle};
    a->controllerData.Prepare();
    return a;
}

// A game manager with the day cycle and the capture watch, the player, both hunters (their own
// behaviour switched off: the tests write their flags as their eyes and bite would), three doors.
class CaptureWorld : public ::testing::Test, public servicetest::ServiceTest {
public:
    CaptureWorld() {
        servicetest::FastAds();
    }
    ~CaptureWorld() override {
        engine_.reset();  // the ad controller drops its ads before the network stops
        AdNetwork::Shutdown();
    }

    void Build(bool allowExtraDay) {
        player = CreateGameObject("Player");
        player->transform().SetPosition({0, 1, 0});
        capsule = player->AddComponent<CharacterController>();
        fpc = player->AddComponent<FirstPersonController>();
        fpc->useKeyboard = false;
        fpc->mouseLook.lockCursor = false;
        head = CreateGameObject("Head", &player->transform());
        head->AddComponent<Camera>();

        GameObject* enemyObj = CreateGameObject("Enemy");
        enemy = enemyObj->AddComponent<EnemyAI>();
        enemy->SetEnabled(false);
        enemyAnim = DeathAnimator(enemyObj);
        enemyObj->AddComponent<NavMeshAgent>();
        GameObject* scorpionObj = CreateGameObject("Scorpion");
        scorpion = scorpionObj->AddComponent<scorpionAI>();
        scorpion->SetEnabled(false);
        scorpionAnim = DeathAnimator(scorpionObj);
        scorpionObj->AddComponent<NavMeshAgent>();

        GameObject* musicObj = CreateGameObject("Music");
        musicObj->AddComponent<AudioSource>()->playOnAwake = false;
        music = musicObj->AddComponent<AudioManager>();
        music->clips = {Clip("theme")};

        manager = CreateGameObject("GameManager");
        captureSound = manager->AddComponent<AudioSource>();
        captureSound->playOnAwake = false;
        captureSound->clip = Clip("caught");
        day = manager->AddComponent<startDay>();
        day->player = player;
        day->enemy = enemy;
        day->scorpion = scorpion;
        day->playerHeadPos = {0, 0.8f, 0};
        // The hunters' points lie on opposite sides of the player's, at (4, 3) and (-4, -3) on the
        // floor plane, each 5 units away, so no two of the three coincide.
        auto point = [](const char* name, Vec3 at) {
            Transform* t = &CreateGameObject(name)->transform();
            t->SetPosition(at);
            return t;
        };
        day->playerPoint = point("PlayerPoint", {0, 1, 0});
        day->enemyPoint = point("EnemyPoint", {4, 0, 3});
        day->scorpionPoint = point("ScorpionPoint", {-4, 0, -3});
        day->controllers = CreateGameObject("Controls");
        day->hideBtn = CreateGameObject("HideBtn");
        day->forwardSpeedStand = 4, day->backwardSpeedStand = 2, day->sideSpeedStand = 3;

        caught = manager->AddComponent<playerCaught>();
        caught->enemy = enemy;
        caught->scorpion = scorpion;
        caught->player = player;
        caught->audioManager = music;
        caught->controller = day->controllers;
        GameObject* title = CreateGameObject("DayText");
        // startDay gets the title's object and playerCaught its UIText, so both work on one and
        // the same title.
        day->dayText = title;
        caught->dayText = title->AddComponent<UIText>();
        // The joystick hangs under the controls object, which the capture scene switches off as a
        // whole.
        caught->joystick = CreateGameObject("Joystick", &day->controllers->transform())->AddComponent<UIJoystick>();
        caught->endScreen = Hidden("CaughtPanel");
        caught->newDayDialog = Hidden("NewDayDialog");
        caught->deathScenes = {Hidden("DeathScene0"), Hidden("DeathScene1")};
        caught->canvasPlayer = CreateGameObject("CanvasPlayer");
        caught->allowExtraDay = allowExtraDay;
        caught->cellDoor01 = Door("CellDoor01");
        caught->cellDoor02 = Door("CellDoor02");
        caught->enemyDoor = Door("EnemyDoor");
        Frames(1);
    }
    // Panels start inactive, so a later activeSelf() of true means the code under test has shown
    // them.
    static GameObject* Hidden(const char* name) {
        GameObject* go = CreateGameObject(name);
        go->SetActive(false);
        return go;
    }
    // The shut pose is the identity rotation, which the tests compare against; the open one is a
    // quarter turn about the vertical axis.
    static doorControl* Door(const char* name) {
        GameObject* go = CreateGameObject(name);
        go->AddComponent<BoxCollider>();
        go->AddComponent<AudioSource>()->playOnAwake = false;
        auto* d = go->AddComponent<doorControl>();
        d->isMainDoor = true;  // no navigation here
        d->openAngle = {0, 90, 0};
        d->openClip = d->closeClip = Clip("door");
        return d;
    }
    // Past the day title, when the hunters may move and can catch.
    void PlayDay() { Seconds(startDay::kDayTitleSeconds + 0.2f); }
    // A catch by the enemy, the scorpion or both, then the capture scene to its end.
    void Catch(bool byEnemy, bool byScorpion = false) {
        // Clearing playerAlive is all a hunter does to report a catch; the single frame below lets
        // playerCaught notice it. The flag is not set back here.
        if (byEnemy) enemy->playerAlive = false;
        if (byScorpion) scorpion->playerAlive = false;
        Frames(1);
        // The panel comes after 0.8 + 3 s and the day advance 2 s later; the last 0.1 s is margin,
        // 5.9 s in all. If the timing of the scene changes, this sum and its copy in the CaughtBy
        // test must follow.
        Seconds(0.8f + 3 + 2 + 0.1f);
    }
    // Counts since the start of the test, not since the last step: after a fifth capture the
    // number for "captured" is 5.
    int Count(const char* event) const { return static_cast<int>(captured_->Events(event).size()); }
    // Kept out of Build so that a test can first try the offer with no advertising controller in
    // the scene.
    AdsManager* MakeAds() {
        GameObject* go = CreateGameObject("AdsManager");
        auto* ads = go->AddComponent<AdsManager>();
        ads->loadingAd = Hidden("LoadingAd");
        ads->adFailed = Hidden("AdFailed");
        ads->adClosed = Hidden("AdClosed");
        Frames(1);
        return ads;
    }

    // Non-owning pointers into the scene, null until Build has run.
    GameObject* player = nullptr;
    GameObject* head = nullptr;
    CharacterController* capsule = nullptr;
    FirstPersonController* fpc = nullptr;
    EnemyAI* enemy = nullptr;
    Animator* enemyAnim = nullptr;
    scorpionAI* scorpion = nullptr;
    Animator* scorpionAnim = nullptr;
    AudioManager* music = nullptr;
    GameObject* manager = nullptr;
    AudioSource* captureSound = nullptr;
    startDay* day = nullptr;
    playerCaught* caught = nullptr;
};

// Unit direction on the floor plane, with height ignored: from (0, 1, 0) to (3, 0, 4) it gives
// (0.6, 0, 0.8). The points must differ in x or z, or there is no length to normalize.
Vec3 FlatDir(Vec3 from, Vec3 to) { return Vec3{to.x - from.x, 0, to.z - from.z}.Normalized(); }

TEST_F(CaptureWorld, the_enemys_capture_scene_stops_everyone_face_to_face_then_shows_the_panel_and_starts_the_next_day) {
    Build(true);
    PlayDay();
    // Off to one side, so that facing each other takes a real turn of both.
    enemy->transform().SetPosition({3, 0, 4});
    // Two doors are opened and cellDoor02 stays shut as the control for the reset at the day's
    // end. The two seconds let them swing before the catch.
    caught->cellDoor01->ChangeDoorState();
    caught->enemyDoor->ChangeDoorState();
    Seconds(2);

    // One frame must be enough to set up the whole scene: the checks down to the trace event all
    // read the state right after it.
    enemy->playerAlive = false;
    Frames(1);
    EXPECT_TRUE(caught->deathPlayed);
    // Exactly one line, since a second would mean that the stop ran again for the same capture.
    EXPECT_EQ(captured_->CountInfo("Clip Stopped"), 1);
    EXPECT_TRUE(captureSound->isPlaying());
    EXPECT_TRUE(enemyAnim->GetBool("death"));
    EXPECT_FALSE(fpc->enabled());
    EXPECT_FALSE(capsule->enabled());
    // One sum stands for three checks, which holds as long as no speed is negative.
    EXPECT_EQ(fpc->forwardSpeed + fpc->backwardSpeed + fpc->sideSpeed, 0);
    const Vec3 p = player->transform().position(), e = enemy->transform().position();
    // Both vectors have length 1, so a dot product above 0.9999 means they lie less than one
    // degree apart.
    EXPECT_GT(Dot(player->transform().forward(), FlatDir(p, e)), 0.9999f);
    EXPECT_GT(Dot(enemy->transform().forward(), FlatDir(e, p)), 0.9999f);
    EXPECT_NEAR(player->transform().forward().y, 0, 1e-5f);
    // Both hunters have to stop, including the one that caught nobody.
    for (auto* hunter : {static_cast<Component*>(enemy), static_cast<Component*>(scorpion)})
        EXPECT_FALSE(hunter->GetComponent<NavMeshAgent>()->enabled()) << hunter->name();
    EXPECT_EQ(enemy->speed, 0);
    EXPECT_FALSE(enemy->canMove);
    EXPECT_EQ(scorpion->speed, 0);
    EXPECT_FALSE(scorpion->canMove);
    EXPECT_FALSE(caught->controller->activeSelf());
    ASSERT_EQ(Count("captured"), 1);
    EXPECT_EQ(captured_->Events("captured")[0]["by"], "enemy");
    EXPECT_EQ(captured_->Events("captured")[0]["day"], 1);

    // The panel after 0.8 + 3 s, the next day 2 s later.
    head->transform().SetRotation(Quat::Euler(20, 30, 0));
    // The panel is due 3.8 s into the scene: this stops just short of it, and the 0.2 s below
    // steps just past it.
    Seconds(3.7f);
    EXPECT_FALSE(caught->endScreen->activeSelf());
    Seconds(0.2f);
    EXPECT_TRUE(caught->endScreen->activeSelf());
    // The head was turned away above, so identity here proves a reset. The absolute value is
    // needed because a quaternion and its negative describe the same rotation.
    EXPECT_GT(std::fabs(Dot(head->transform().rotation(), Quat::Identity())), 0.99999f);
    // The panel alone does not advance the day; that takes the 2 s that follow.
    EXPECT_EQ(caught->currentDay, 1);
    Seconds(2);
    EXPECT_EQ(caught->currentDay, 2);
    EXPECT_EQ(caught->dayText->text(), "Day 2");
    EXPECT_FALSE(caught->deathPlayed);
    EXPECT_EQ(captured_->Events("day_started").back()["day"], 2);
    // The doors that stood open are shut again; the shut one was left alone.
    EXPECT_FALSE(caught->cellDoor01->open);
    EXPECT_FALSE(caught->enemyDoor->open);
    EXPECT_FALSE(caught->cellDoor02->open);
    // An exact comparison works here because this door has not moved at all.
    EXPECT_EQ(caught->cellDoor02->transform().localRotation(), Quat::Identity());
    // The open flag drops at once while the door still has to swing back, so the rotation is
    // checked only after this wait.
    Seconds(2);
    EXPECT_TRUE(doorControl::SameRotation(caught->cellDoor01->transform().localRotation(), Quat::Identity()));
}

// One row: which flags are cleared in the same frame, and the name expected in the "by" field of
// the event.
struct CatchCase {
    const char* name;
    bool byEnemy, byScorpion;
    const char* by;
};

// GoogleTest finds this overload through the type's namespace and prints the case name in a
// failure message; without it the struct would appear as raw bytes.
void PrintTo(const CatchCase& c, std::ostream* os) { *os << c.name; }

class CaughtBy : public CaptureWorld, public ::testing::WithParamInterface<CatchCase> {};

// Does not use Catch, because the first frame of the scene has to be inspected before the rest of
// it plays.
TEST_P(CaughtBy, plays_one_capture_scene_and_the_enemy_goes_first) {
    const CatchCase& c = GetParam();
    Build(true);
    PlayDay();
    scorpion->transform().SetPosition({-2, 0, 5});
    if (c.byEnemy) enemy->playerAlive = false;
    if (c.byScorpion) scorpion->playerAlive = false;
    Frames(1);
    ASSERT_EQ(Count("captured"), 1);
    EXPECT_EQ(captured_->Events("captured")[0]["by"], c.by);
    const bool enemyScene = std::string(c.by) == "enemy";
    // The two flags must be opposite. In the row with both hunters this shows that the scorpion's
    // scene gives way to the enemy's.
    EXPECT_EQ(enemyAnim->GetBool("death"), enemyScene);
    EXPECT_EQ(scorpionAnim->GetBool("death"), !enemyScene);
    EXPECT_EQ(captured_->CountInfo("Clip Stopped"), 1);
    if (!enemyScene) {
        // The capture sound goes with the enemy's scene only; the scorpion's plays without it.
        EXPECT_FALSE(captureSound->isPlaying());
        const Vec3 p = player->transform().position(), s = scorpion->transform().position();
        EXPECT_GT(Dot(player->transform().forward(), FlatDir(p, s)), 0.9999f);
        EXPECT_GT(Dot(scorpion->transform().forward(), FlatDir(s, p)), 0.9999f);
    }
    Seconds(0.8f + 3 + 2 + 0.1f);
    // In the row with both hunters the scorpion's flag was cleared too, and it must not start a
    // second scene later. The two starts are day 1 and the single advance.
    EXPECT_EQ(Count("captured"), 1);
    EXPECT_EQ(caught->currentDay, 2);
    EXPECT_EQ(Count("day_started"), 2);
}

// The case name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, CaughtBy,
                         ::testing::Values(CatchCase{"the_enemy", true, false, "enemy"},
                                           CatchCase{"the_scorpion", false, true, "scorpion"},
                                           CatchCase{"both_in_one_frame", true, true, "enemy"}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the fifth capture leads to.
struct LastDayCase {
    const char* name;
    bool allowExtraDay;
    bool allowAgain;  // AllowExtraDay() called during the game
    // Expected result: in the rows below it is true when either of the two flags above is.
    bool offered;
};

void PrintTo(const LastDayCase& c, std::ostream* os) { *os << c.name; }

class LastDay : public CaptureWorld, public ::testing::WithParamInterface<LastDayCase> {};

TEST_P(LastDay, four_captures_bring_the_titled_days_and_the_fifth_the_offer_or_the_end) {
    const LastDayCase& c = GetParam();
    Build(c.allowExtraDay);
    const char* titles[] = {"Day 2", "Day 3", "Day 4", "Day 5 <size=50>(Last Day)</size>"};
    // Round d is played on day d and must end on day d + 1: the last round, d = 4, ends on day 5
    // with titles[3], the one marked as the last day.
    for (int d = 1; d <= 4; ++d) {
        PlayDay();
        Catch(true);
        EXPECT_EQ(caught->currentDay, d + 1);
        EXPECT_EQ(caught->dayText->text(), titles[d - 1]);
    }
    // Called only after four captures, so the permission has to be looked up at the fifth one and
    // not remembered from the start of the scene.
    if (c.allowAgain) caught->AllowExtraDay();
    PlayDay();
    caught->cellDoor02->ChangeDoorState();
    Catch(true);
    // The fifth capture starts no day, so the count stays at day 1 plus four advances.
    EXPECT_EQ(caught->currentDay, 5);
    EXPECT_EQ(Count("day_started"), 5);
    EXPECT_FALSE(caught->cellDoor02->open);  // reset on the advance that starts no day, too
    EXPECT_EQ(caught->newDayDialog->activeSelf(), c.offered);
    EXPECT_EQ(Count("bonus_offered"), c.offered ? 1 : 0);
    EXPECT_EQ(Count("game_over"), c.offered ? 0 : 1);
    EXPECT_EQ(caught->canvasPlayer->activeSelf(), c.offered);
    // Either scene will do, because the choice is a random draw and this test sets no seed.
    EXPECT_EQ(caught->deathScenes[0]->activeSelf() || caught->deathScenes[1]->activeSelf(), !c.offered);

    // Neither the offer nor the end lets a second capture scene start.
    enemy->playerAlive = true;
    Frames(1);
    enemy->playerAlive = false;
    // Longer than a full capture scene of 5.8 s, so one started by mistake would show up in the
    // counts.
    Seconds(7);
    EXPECT_EQ(Count("captured"), 5);
    EXPECT_EQ(Count("day_started"), 5);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastDay,
                         ::testing::Values(LastDayCase{"offer_on", true, false, true},
                                           LastDayCase{"offer_off", false, false, false},
                                           LastDayCase{"offer_off_then_allowed", false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CaptureWorld, a_watched_advertisement_buys_the_bonus_day_once_and_its_capture_ends_the_game) {
    Build(true);
    // Jumps straight to the last day; the four captures that lead there are covered by the LastDay
    // cases.
    caught->currentDay = 5;
    PlayDay();
    Catch(true);
    ASSERT_TRUE(caught->newDayDialog->activeSelf());

    // Without an advertising controller the offer simply stays.
    caught->GiveExtraDay();
    Frames(2);
    EXPECT_TRUE(caught->newDayDialog->activeSelf());
    EXPECT_EQ(caught->currentDay, 5);

    AdsManager* ads = MakeAds();
    ASSERT_TRUE(FramesUntil([&] { return ads->rewardedAdLoaded(); }));
    // Goes through the message name instead of a direct call, so the lookup by name is tested as
    // well.
    EXPECT_TRUE(manager->SendMessage("GiveExtraDay"));
    EXPECT_TRUE(AdNetwork::fullScreenShowing());
    EXPECT_EQ(caught->currentDay, 5);  // nothing before the reward is earned
    ASSERT_TRUE(FramesUntil([&] { return caught->currentDay == 6; }));
    EXPECT_FALSE(caught->newDayDialog->activeSelf());
    EXPECT_TRUE(caught->extraDayPlayed);
    EXPECT_EQ(caught->dayText->text(), "Day 6 <size=50>(Bonus Day)</size>");
    EXPECT_EQ(captured_->Events("day_started").back()["day"], 6);

    // The reward may arrive while the advertisement is still on screen, so the bonus day is played
    // only once it has closed.
    FramesUntil([&] { return !AdNetwork::fullScreenShowing(); });
    PlayDay();
    Catch(true);
    // The sixth capture neither advances the day nor repeats the offer: the one "bonus_offered"
    // event is still that of the fifth.
    EXPECT_EQ(caught->currentDay, 6);
    EXPECT_FALSE(caught->newDayDialog->activeSelf());
    EXPECT_EQ(Count("bonus_offered"), 1);
    EXPECT_EQ(Count("game_over"), 1);
    EXPECT_FALSE(caught->canvasPlayer->activeSelf());
}

// Seeds whose first draw from 0..99 is `value`.
std::optional<uint64_t> SeedDrawing(int value) {
    // Tries seeds in order and returns the first that fits, or nullopt if none below 100000 does.
    // The generator is left with the draw already used up, so the caller must seed it again.
    for (uint64_t s = 1; s < 100000; ++s) {
        Random::Seed(s);
        if (Random::Range(0, 100) == value) return s;
    }
    return std::nullopt;
}

TEST_F(CaptureWorld, the_first_death_scene_takes_draws_up_to_forty_and_the_second_the_rest) {
    Build(false);
    // Both ends of each scene's range: 40 is the last draw for the first scene and 41 the first
    // for the second, so 41 of the 100 values pick the first.
    for (auto [draw, scene] : {std::pair{0, 0}, {40, 0}, {41, 1}, {99, 1}}) {
        auto seed = SeedDrawing(draw);
        ASSERT_TRUE(seed) << draw;
        // Undoes the previous round, whose scene would otherwise still be active and whose canvas
        // would still be hidden.
        for (auto& s : caught->deathScenes) s->SetActive(false);
        caught->canvasPlayer->SetActive(true);
        // Makes the next draw equal to `draw`. This relies on Death taking its number before
        // anything else uses the generator, and from the same range as SeedDrawing.
        Random::Seed(*seed);
        caught->Death();
        EXPECT_TRUE(caught->deathScenes[size_t(scene)]->activeSelf()) << draw;
        EXPECT_FALSE(caught->deathScenes[size_t(1 - scene)]->activeSelf()) << draw;
        EXPECT_FALSE(caught->canvasPlayer->activeSelf());
        // Events pile up over the four rounds, so only the last one belongs to this draw.
        EXPECT_EQ(captured_->Events("game_over").back()["death_scene"], scene);
    }
}

TEST_F(CaptureWorld, a_player_caught_in_a_hiding_place_wakes_outside_it) {
    Build(true);
    auto* body = player->AddComponent<Player>();
    body->Enemy = &enemy->gameObject();
    body->hideBtnText = CreateGameObject("HideLabel")->AddComponent<UIText>();
    GameObject* wardrobe = CreateGameObject("Wardrobe");
    auto* place = wardrobe->AddComponent<hideControl>();
    place->hidePos = &CreateGameObject("HidePos", &wardrobe->transform())->transform();
    place->hidePos->SetPosition({7, 1, 7});
    PlayDay();
    body->nearObject = wardrobe;
    // The enemy sees the player go in, so HidePlayer hides him without hiding him from the enemy,
    // as the two assertions below confirm.
    enemy->seePlayer = true;
    enemy->seeTimer = 2;
    body->HidePlayer();
    ASSERT_TRUE(body->isHiding);
    ASSERT_FALSE(body->hiddenFromEnemy);

    Catch(true);
    EXPECT_EQ(caught->currentDay, 2);
    // The new day has to undo everything that hiding changed: the flags on both sides, the nearby
    // object, the button label and the capsule. One left over would put the player into day 2 half
    // hidden.
    EXPECT_FALSE(body->isHiding);
    EXPECT_FALSE(enemy->playerHiding);
    EXPECT_FALSE(body->nearObject);
    EXPECT_EQ(body->hideBtnText->text(), "Hide");
    EXPECT_EQ(capsule->height, 1.8f);
    EXPECT_TRUE(capsule->enabled());
}

TEST(DayTitle, names_the_days_marks_the_last_and_the_bonus_and_nothing_past_them) {
    // The day is a float: whole values print without decimals, 4.5 keeps its fraction, and 7, past
    // the bonus day, gives an empty title.
    const std::pair<float, const char*> cases[] = {
        {1, "Day 1"}, {3, "Day 3"}, {4, "Day 4"}, {5, "Day 5 <size=50>(Last Day)</size>"},
        {6, "Day 6 <size=50>(Bonus Day)</size>"}, {7, ""}, {4.5f, "Day 4.5"}};
    for (auto [day, title] : cases) EXPECT_EQ(playerCaught::DayTitle(day), title) << day;
}

TEST(DayTitle, follows_the_stored_language_in_its_own_word_order_and_falls_back_to_english) {
    // TR supplies its own word order and its own last-day mark, while FR has the plain title only,
    // so the bonus mark has to come from English.
    Localization::jsonString = R"J({"TR": {"DayTitle": "{0}. Gün", "DayLast": "(son gün)"}, "FR": {"DayTitle": "Jour {0}"}})J";
    engine::Prefs::SetString(PrefKeys::Language, "TR");
    EXPECT_EQ(playerCaught::DayTitle(2), "2. Gün");
    EXPECT_EQ(playerCaught::DayTitle(5), "5. Gün <size=50>(son gün)</size>");
    engine::Prefs::SetString(PrefKeys::Language, "FR");
    EXPECT_EQ(playerCaught::DayTitle(6), "Jour 6 <size=50>(Bonus Day)</size>") << "a text the language lacks stays English";
    // Both settings are static and outlive the test, so they are cleared for whatever runs next.
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this cleanup.
    engine::Prefs::DeleteKey(PrefKeys::Language);
    Localization::jsonString.clear();
}

}  // namespace
