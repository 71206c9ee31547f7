// gameComplete.cpp -- the ending sequence started by an escape route's finish object.
#include "game/gameComplete.h"

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "game/playerCaught.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"
#include "platform/render/RenderSettings.h"

namespace captive {

// Ends a won game: the hunters are frozen at once, and after a short wait the actors are hidden
// and the chosen route's end scene is switched on. A "finishGame" message carrying an int reaches
// ReceiveMessage, which starts finishGame as a coroutine on this component. That sequence also
// writes to the live playerCaught, whose Update then stops looking for captures.
void gameComplete::reflect(engine::Reflector& r) {
    r.Field("Enemy", Enemy);
    r.Field("player", player);
    r.Field("canvasPlayer", canvasPlayer);
    r.Field("doorEscapeScene", doorEscapeScene);
    r.Field("heliEscapeScene", heliEscapeScene);
    r.Field("sewerEscapeScene", sewerEscapeScene);
}

bool gameComplete::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method != "finishGame") return false;
    if (auto* i = std::get_if<int>(&arg)) StartCoroutine(finishGame(static_cast<EndScreenType>(*i)));
    else engine::Log::Warning("gameComplete: finishGame needs an end screen number");
    return true;
}

engine::Sequence gameComplete::finishGame(EndScreenType endScreen) {
    engine::Trace::Emit("ending", {{"screen", EndScreenName(endScreen)}});
    if (Enemy)
        if (auto* ai = Enemy->GetComponent<EnemyAI>()) ai->canMove = false;
    // An escape that has begun is won: neither hunter may turn it into a capture now.
    if (playerCaught* watch = playerCaught::instance.get()) {
        // playerCaught::Update returns early on this flag, so a hunter that clears its playerAlive
        // during the wait below starts no capture scene.
        watch->endingStarted = true;
        if (scorpionAI* s = watch->scorpion.get()) s->canMove = false;
    }
    if (canvasPlayer) canvasPlayer->SetActive(false);

    co_await engine::WaitSeconds(0.5f);

    engine::RenderSettings::SetFogDensity(kEndFogDensity);
    if (Enemy) Enemy->SetActive(false);
    if (player) player->SetActive(false);

    engine::Ref<engine::GameObject> scene;
    switch (endScreen) {
        case EndScreenType::Escape01: scene = doorEscapeScene; break;
        case EndScreenType::Escape02: scene = heliEscapeScene; break;
        case EndScreenType::Escape03: scene = sewerEscapeScene; break;
        // Other values leave scene empty: the actors are still hidden, but no end scene and no
        // warning follow.
        default: break;
    }
    if (scene) scene->SetActive(true);
    else if (endScreen == EndScreenType::Escape01 || endScreen == EndScreenType::Escape02 ||
             endScreen == EndScreenType::Escape03)
        engine::Log::Warning(std::string("gameComplete: no end scene set for ") + EndScreenName(endScreen));
}

}  // namespace captive
