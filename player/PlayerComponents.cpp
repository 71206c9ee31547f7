// PlayerComponents.cpp -- the player/ entries of the component registry.
#include "player/PlayerComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "player/ControlSchemeSwitch.h"
#include "player/FirstPersonController.h"
#include "player/FirstPersonController01.h"
#include "player/FixedTouchField.h"
#include "player/MobileControl.h"
#include "player/MovementAnimationController.h"
#include "player/Player.h"
#include "player/StaminaController.h"
#include "player/hideControl.h"
#include "player/playerCrouch.h"
#include "player/PlayerSound.h"
#include "player/PlayerSoundClips.h"
#include "player/crackingSound.h"
#include "player/objectControl.h"

namespace captive {

// Adds one registry entry for each component type listed and, partway through, has the synthesised
// sound clips registered as well. registerPlayerSoundClips takes no registry because clips are not
// components: they are registered under names such as "StepTile0", while components are registered
// by their C++ type. A new component class in this folder needs its own Add line here and its
// header included above.
void registerPlayerComponents(engine::ComponentRegistry& registry) {
    registry.Add<PlayerSound>();
    registry.Add<ControlSchemeSwitch>();
    registry.Add<crackingSound>();
    registry.Add<objectControl>();
    registerPlayerSoundClips();
    registry.Add<FirstPersonController>();
    registry.Add<StaminaController>();
    registry.Add<FirstPersonController01>();
    registry.Add<MovementAnimationController>();
    registry.Add<MobileControl>();
    registry.Add<FixedTouchField>();
    registry.Add<Player>();
    registry.Add<hideControl>();
    registry.Add<playerCrouch>();
    (void)registry;  // components are added here as they land
}

}  // namespace captive
