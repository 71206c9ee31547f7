// GameComponents.cpp -- the game/ entries of the component registry.
#include "game/GameComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "game/GameMusicClips.h"
#include "game/difficultyControl.h"
#include "game/PauseKey.h"
#include "game/gameController.h"
#include "game/musicControl.h"
#include "game/playerCaught.h"
#include "game/startDay.h"
#include "game/gameComplete.h"
#include "game/EndSceneController.h"
#include "game/EndScreenCue.h"
#include "game/endGame.h"
#include "game/endSound.h"

namespace captive {

// Registers the music clips and then each component class of the game by its type. A class is
// added through its own line here, with its header included above. The registry is borrowed from
// the caller.
void registerGameComponents(engine::ComponentRegistry& registry) {
    // Takes no registry: the clips go to the sound side under their own names.
    registerGameMusicClips();
    registry.Add<gameController>();
    registry.Add<PauseKey>();
    registry.Add<difficultyControl>();
    registry.Add<musicControl>();
    registry.Add<startDay>();
    registry.Add<playerCaught>();
    registry.Add<gameComplete>();
    registry.Add<EndSceneController>();
    registry.Add<EndScreenCue>();
    registry.Add<endGame>();
    registry.Add<endSound>();
}

}  // namespace captive
