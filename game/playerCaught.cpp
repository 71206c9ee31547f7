// playerCaught.cpp -- the capture watch, the two capture scenes, the day advance, the bonus day and
// the final death scenes.
#include "game/playerCaught.h"


#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "frontend/AudioManager.h"
#include "frontend/Localization.h"
#include "game/startDay.h"
#include "interaction/doorControl.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Charconv.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIText.h"
#include "player/FirstPersonController.h"
#include "player/Player.h"
#include "services/AdsManager.h"

namespace captive {

// Watches both hunters for a catch, plays the capture scene and then decides between a new day,
// the bonus-day offer and a death scene. Update starts captureScene as a coroutine, which freezes
// everyone, waits, and ends in StartNewDay. That method advances currentDay and hands over to the
// startDay beside it, or, once the limit is reached, lets extraDayPlayed choose between the dialog
// and Death. GiveExtraDay re-enters StartNewDay with the higher bonus limit when the ad controller
// calls back. deathPlayed and endingStarted both silence the watch.
void playerCaught::reflect(engine::Reflector& r) {
    r.Field("enemy", enemy);
    r.Field("scorpion", scorpion);
    r.Field("player", player);
    r.Field("endScreen", endScreen);
    r.Field("captureShade", captureShade);
    r.Field("controller", controller);
    r.Field("joystick", joystick);
    r.Field("dayText", dayText);
    r.Field("deathScenes", deathScenes);
    r.Field("canvasPlayer", canvasPlayer);
    r.Field("audioManager", audioManager);
    r.Field("deathPlayed", deathPlayed);
    r.Field("newDayDialog", newDayDialog);
    r.Field("cellDoor01", cellDoor01);
    r.Field("cellDoor02", cellDoor02);
    r.Field("enemyDoor", enemyDoor);
    r.Field("currentDay", currentDay);
    r.Field("extraDayPlayed", extraDayPlayed);
    r.Field("allowExtraDay", allowExtraDay);
}

void playerCaught::Start() {
    // Overwrites whatever the scene stored in extraDayPlayed. An AllowExtraDay call therefore has
    // to come after Start to have an effect.
    extraDayPlayed = !allowExtraDay;
    source = GetComponent<engine::AudioSource>();
    if (player)
        if (auto* cam = player->GetComponentInChildren<engine::Camera>(true)) playerHead = &cam->gameObject();
    if (!player) engine::Log::Warning("playerCaught on \"" + gameObject().name + "\": no player set");
}

bool playerCaught::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "GiveExtraDay") {
        GiveExtraDay();
        return true;
    }
    if (method == "AllowExtraDay") {
        AllowExtraDay();
        return true;
    }
    if (method == "Death") {
        Death();
        return true;
    }
    if (method == "ResetDoors") {
        ResetDoors();
        return true;
    }
    return false;
}

void playerCaught::Update() {
    if (deathPlayed || endingStarted) return;
    // The enemy is looked at first: a catch by both in one frame plays his scene only.
    const bool enemyAlive = !enemy || enemy->playerAlive;
    // A hunter that is not set counts as not having caught the player, so a scene with only one of
    // them works.
    const bool scorpionAlive = !scorpion || scorpion->playerAlive;
    if (!enemyAlive || !scorpionAlive) {
        if (auto* music = audioManager.get()) music->StopClip();
        engine::Trace::Emit("captured", {{"by", enemyAlive ? "scorpion" : "enemy"}, {"day", int(currentDay)}});
        StartCoroutine(enemyAlive ? scorpionCaptureScene() : enemyCaptureScene());
        // The hunter's playerAlive stays false on the following frames, so without this latch each
        // of them would start another capture scene.
        deathPlayed = true;
    }
}

engine::Sequence playerCaught::enemyCaptureScene() { return captureScene(true); }
engine::Sequence playerCaught::scorpionCaptureScene() { return captureScene(false); }

namespace {

// What the capture scene needs of either hunter.
struct Hunter {
    // Stays null when the captor is not set; the catch animation and the turn to face each other
    // are then skipped, and the rest of the scene still runs.
    engine::Component* ai = nullptr;
    float* speed = nullptr;
    bool* canMove = nullptr;
};

}  // namespace

// Everything up to the first wait happens in one go, so no frame shows a half-frozen scene. A
// missing object skips its own step and does not end the sequence, which must reach StartNewDay
// for the game to go on.
engine::Sequence playerCaught::captureScene(bool byEnemy) {
    Hunter captor;
    if (byEnemy && enemy) captor = {enemy.get(), &enemy->speed, &enemy->canMove};
    if (!byEnemy && scorpion) captor = {scorpion.get(), &scorpion->speed, &scorpion->canMove};

    // 1. The capture sound (the enemy's only) and the captor's catch animation.
    if (byEnemy) {
        if (auto* s = source.get())
            s->Play();
        else
            engine::Log::Warning("playerCaught: no capture sound source");
    }
    if (captor.ai)
        if (auto* a = captor.ai->GetComponent<engine::Animator>()) a->SetBool("death", true);

    // 2. The player can no longer move.
    engine::GameObject* body = player.get();
    if (body) {
        if (auto* fpc = body->GetComponent<FirstPersonController>()) {
            fpc->forwardSpeed = fpc->backwardSpeed = fpc->sideSpeed = 0;
            fpc->SetEnabled(false);
        }
        if (auto* cc = body->GetComponent<engine::CharacterController>()) cc->SetEnabled(false);
    }

    // 3. Player and captor face each other, each at his own height.
    if (body && captor.ai) {
        engine::Transform& p = body->transform();
        engine::Transform& c = captor.ai->transform();
        p.SetRotation(engine::Quat::Identity());
        const engine::Vec3 cp = c.position(), pp = p.position();
        // Each target takes the looker's own height, so both turn about the vertical only and
        // neither tilts. With the player at (0, 1, 0) and the captor at (3, 0, 4), the player
        // looks at (3, 1, 4) and the captor at (0, 0, 0).
        p.LookAt(engine::Vec3{cp.x, pp.y, cp.z});
        c.LookAt(engine::Vec3{pp.x, cp.y, pp.z});
    }

    // 4. Both hunters stop.
    auto stop = [](engine::Component* ai, float& speed, bool& canMove) {
        speed = 0;
        canMove = false;
        if (auto* agent = ai->GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
    };
    // The hunter that did not make the catch is stopped too, or it could walk into the scene.
    if (auto* e = enemy.get()) stop(e, e->speed, e->canMove);
    if (auto* s = scorpion.get()) stop(s, s->speed, s->canMove);

    // 5. No controls; the joystick's knob back in the centre.
    if (controller) controller->SetActive(false);
    if (auto* j = joystick.get()) j->Reset();
    if (engine::GameObject* shade = captureShade.get()) {
        shade->SetActive(false);  // shown anew: its fade starts over
        shade->SetActive(true);
    }

    // The raw pointers body and captor are used only above this wait, as their objects could go
    // while the sequence sleeps. Later steps go through the members.
    co_await engine::WaitSeconds(kCaughtPause);
    co_await engine::WaitSeconds(kCaughtHold);

    if (endScreen) endScreen->SetActive(true);
    if (playerHead) playerHead->transform().SetRotation(engine::Quat::Identity());

    co_await engine::WaitSeconds(kPanelSeconds);

    // An ordinary capture passes the last day as the limit, so being caught on that day leads to
    // the bonus offer or to Death.
    StartNewDay(kLastDay, false);
}

std::string playerCaught::DayTitle(float day) {
    // A day past the last one that is not the bonus day gets an empty title.
    if (!(day < kLastDay) && day != kLastDay && day != kBonusDay) return "";
    char buf[32];
    // to_chars writes the shortest form, so 3 gives "3" and not "3.000000" as std::to_string
    // would. It adds no terminating zero, hence the end pointer used below.
    auto res = std::to_chars(buf, buf + sizeof buf, day);
    // In the stored language; the order of word and number is the language's ("{0}" is the number).
    std::string title = LocalizedText("DayTitle", "Day {0}");
    if (const size_t at = title.find("{0}"); at != std::string::npos) title.replace(at, 3, std::string(buf, res.ptr));
    if (day == kLastDay) return title + " <size=50>" + LocalizedText("DayLast", "(Last Day)") + "</size>";
    if (day == kBonusDay) return title + " <size=50>" + LocalizedText("DayBonus", "(Bonus Day)") + "</size>";
    return title;
}

// _noOfDays is the highest day this call may reach. With a limit of 5, day 4 advances to 5, while
// a call on day 5 changes no day and goes to the dialog or Death.
void playerCaught::StartNewDay(int _noOfDays, bool _IsExtraDay) {
    ResetDoors();
    // Set before the limit is tested, so a bonus day is used up at once and the next capture past
    // the limit goes to Death, not to a second offer.
    if (_IsExtraDay) extraDayPlayed = true;
    if (!(currentDay < _noOfDays)) {
        if (extraDayPlayed) {
            Death();
        } else {
            if (newDayDialog)
                newDayDialog->SetActive(true);
            else
                engine::Log::Warning("playerCaught: no bonus-day dialog set");
            engine::Trace::Emit("bonus_offered", {{"day", int(currentDay)}});
        }
        return;
    }
    // Raised before the title and the day sequence are made, as both read the new number.
    currentDay += 1;
    if (auto* t = dayText.get()) t->SetText(DayTitle(currentDay));
    // The day sequence leaves the hiding state alone; a player caught in a hiding place wakes outside it.
    if (auto* body = player ? player->GetComponent<Player>() : nullptr) body->ClearHiding();
    if (auto* day = GetComponent<startDay>())
        // Hosted on the day cycle, which owns the day's timing.
        day->StartCoroutine(day->startNewDay(int(currentDay)));
    else
        engine::Log::Warning("playerCaught on \"" + gameObject().name + "\": no startDay beside it");
}

void playerCaught::GiveExtraDay() {
    AdsManager* ads = AdsManager::instance.get();
    if (!ads) {
        engine::Log::Warning("playerCaught: no advertising controller; the bonus day cannot be offered");
        return;
    }
    // The ad controller outlives this scene: the reward must not reach a component that is gone.
    engine::Ref<playerCaught> self = this;
    // The dialog closes and the day advances inside the callback, so both wait for the ad
    // controller to call it.
    ads->ShowRewardedAd(
        [self] {
            playerCaught* pc = self.get();
            if (!pc) return;
            if (pc->newDayDialog) pc->newDayDialog->SetActive(false);
            pc->StartNewDay(kBonusDay, true);
        },
        true);
}

// Makes the next StartNewDay at the limit show the bonus dialog where it would otherwise call
// Death.
void playerCaught::AllowExtraDay() { extraDayPlayed = false; }

void playerCaught::Death() {
    if (canvasPlayer) canvasPlayer->SetActive(false);
    const int draw = engine::Random::Range(0, 100);
    // The bound is inclusive: a bound of 49 would give the first scene to draws 0 to 49, fifty
    // values.
    const int scene = draw <= kFirstSceneMaxDraw ? 0 : 1;
    engine::Trace::Emit("game_over", {{"death_scene", scene}});
    if (scene < int(deathScenes.size()) && deathScenes[size_t(scene)])
        deathScenes[size_t(scene)]->SetActive(true);
    else
        engine::Log::Warning("playerCaught: death scene " + std::to_string(scene) + " is not set");
}

void playerCaught::ResetDoors() {
    // Doors that are already shut, or not set, are passed over, so ChangeDoorState is called on
    // open ones only.
    for (doorControl* door : {cellDoor01.get(), cellDoor02.get(), enemyDoor.get()})
        if (door && door->open) door->ChangeDoorState();
}

}  // namespace captive
