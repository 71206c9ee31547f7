// playerCaught.cpp -- scene fields and the first-frame setup of the capture watch.
#include "game/playerCaught.h"

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "frontend/AudioManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIJoystick.h"
#include "platform/ui/UIText.h"

namespace captive {

void playerCaught::reflect(engine::Reflector& r) {
    r.Field("enemy", enemy);
    r.Field("scorpion", scorpion);
    r.Field("player", player);
    r.Field("endScreen", endScreen);
    r.Field("controller", controller);
    r.Field("joystick", joystick);
    r.Field("dayText", dayText);
    r.Field("deathScenes", deathScenes);
    r.Field("canvasPlayer", canvasPlayer);
    r.Field("audioManager", audioManager);
    r.Field("newDayDialog", newDayDialog);
    r.Field("currentDay", currentDay);
    r.Field("allowExtraDay", allowExtraDay);
}

void playerCaught::Start() {
    extraDayPlayed = !allowExtraDay;
    source = GetComponent<engine::AudioSource>();
    if (player)
        if (auto* cam = player->GetComponentInChildren<engine::Camera>(true)) playerHead = &cam->gameObject();
}

}  // namespace captive
