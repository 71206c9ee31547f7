// EnemyComponents.cpp -- the enemies/ entries of the component registry.
#include "enemies/EnemyComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "enemies/EnemyAI.h"
#include "enemies/EnemyEye.h"
#include "enemies/EnemySoundClips.h"
#include "enemies/scorpionAI.h"
#include "enemies/GunControl.h"

namespace captive {

// Registers the synthesised enemy clips first, then adds the guard, his eyes, the scorpion and the
// gun to the passed registry, so that scene files can name them.
void registerEnemyComponents(engine::ComponentRegistry& registry) {
    registerEnemySoundClips();
    registry.Add<EnemyAI>();
    registry.Add<EnemyEye>();
    registry.Add<scorpionAI>();
    registry.Add<GunControl>();
}

}  // namespace captive
