// playerCaught.h -- the capture watch: a hunter's catch plays a capture scene, resets the doors and
// starts the next day, offers the bonus day after the last one, or ends the game with a death scene.
#pragma once

#include <string>
#include <vector>

#include "kit/utils/ComponentSingleton.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class AudioSource;
class UIJoystick;
class UIText;
}  // namespace engine

namespace captive {

class AudioManager;
class EnemyAI;
class scorpionAI;
class doorControl;

// The live one is ComponentSingleton's `instance`.
class playerCaught final : public ComponentSingleton<playerCaught> {
    ENGINE_COMPONENT(playerCaught)
public:

    engine::Ref<EnemyAI> enemy;
    engine::Ref<scorpionAI> scorpion;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> endScreen;
    // Optional: a shade shown at the catch that darkens the view under the caught panel and lifts
    // with the next day's title, so the catch, the panel and the title read as one sequence.
    engine::Ref<engine::GameObject> captureShade;
    engine::Ref<engine::GameObject> controller;
    engine::Ref<engine::UIJoystick> joystick;
    engine::Ref<engine::UIText> dayText;
    std::vector<engine::Ref<engine::GameObject>> deathScenes;
    engine::Ref<engine::GameObject> canvasPlayer;
    engine::Ref<AudioManager> audioManager;
    // Set from a capture until the next day sequence begins, so one capture plays one scene.
    bool deathPlayed = false;
    engine::Ref<engine::GameObject> newDayDialog;
    engine::Ref<doorControl> cellDoor01, cellDoor02, enemyDoor;
    engine::Ref<engine::AudioSource> source;
    float currentDay = 1;
    engine::Ref<engine::GameObject> playerHead;
    bool extraDayPlayed = false;
    bool allowExtraDay = false;
    // Set by the ending sequence: from then on no catch plays a capture scene.
    bool endingStarted = false;

    // The days of a game, and the bonus day the rewarded advertisement buys.
    static constexpr int kLastDay = 5;
    static constexpr int kBonusDay = 6;
    // Waits of a capture scene: before and after the caught panel shows.
    static constexpr float kCaughtPause = 0.8f;
    static constexpr float kCaughtHold = 3;
    static constexpr float kPanelSeconds = 2;
    // deathScenes[0] for a draw of 0..kFirstSceneMaxDraw out of 0..99.
    static constexpr int kFirstSceneMaxDraw = 40;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Closes the doors and advances the day; at the last day, the offer or the end of the game.
    void StartNewDay(int _noOfDays, bool _IsExtraDay);
    // The offer's accept button: a rewarded advertisement that buys the bonus day.
    void GiveExtraDay();
    void AllowExtraDay();
    // Ends the game with one of the two death scenes (41 in 100 the first).
    void Death();
    void ResetDoors();

    engine::Sequence enemyCaptureScene();
    engine::Sequence scorpionCaptureScene();

    // The day title: "Day N", the last-day and bonus-day titles, or empty past them.
    static std::string DayTitle(float day);

private:
    engine::Sequence captureScene(bool byEnemy);
};

}  // namespace captive
