// PlayerSoundClips.h -- the footstep, panting, creak and item-fall clips, made in code.
#pragma once

namespace captive {

// Registers each clip under its name unless one of that name is already registered, so the
// scenes can name them: "StepTile0".."StepTile3", "StepWood0".., "StepDirt0".., "Exausted0",
// "Exausted1", "FloorCreak", "ItemFall", and an item's landing by what it is made of:
// "ItemFallMetal", "ItemFallWood", "ItemFallKeys", "ItemFallCan", "ItemFallSoft".
void registerPlayerSoundClips();

}  // namespace captive
