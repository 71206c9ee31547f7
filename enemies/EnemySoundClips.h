// EnemySoundClips.h -- the guard's and the scorpion's sounds, made in code.
#pragma once

namespace captive {

// Registers, unless one of the name exists: "EnemyStep0".."EnemyStep3" (heavy boots, walk and run),
// "StickHit" (the stick blow), "CaptureSting" (the capture), "ScorpionBite", "ScorpionDeath",
// "ScorpionSkitter".
void registerEnemySoundClips();

}  // namespace captive
