// playerCaught.h -- the capture watch's state: the day counter and the flag the day cycle clears.
#pragma once

#include <vector>

#include "platform/core/Object.h"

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

class playerCaught final : public engine::Component {
    ENGINE_COMPONENT(playerCaught)
public:
    engine::Ref<EnemyAI> enemy;
    engine::Ref<scorpionAI> scorpion;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> endScreen;
    engine::Ref<engine::GameObject> controller;
    engine::Ref<engine::UIJoystick> joystick;
    engine::Ref<engine::UIText> dayText;
    std::vector<engine::Ref<engine::GameObject>> deathScenes;
    engine::Ref<engine::GameObject> canvasPlayer;
    engine::Ref<AudioManager> audioManager;
    bool deathPlayed = false;
    engine::Ref<engine::GameObject> newDayDialog;
    // The doors are wired once the door component exists.
    engine::Ref<doorControl> cellDoor01, cellDoor02, enemyDoor;
    engine::Ref<engine::AudioSource> source;
    float currentDay = 1;
    engine::Ref<engine::GameObject> playerHead;
    bool extraDayPlayed = false;
    bool allowExtraDay = false;

    void reflect(engine::Reflector& r) override;
    void Start() override;
};

}  // namespace captive
