// InteractionSoundClips.h -- the sounds of the things the player works: doors, drawers, water,
// the gun, planks and screws, made in code.
#pragma once

namespace captive {

// Registers, unless one of the name exists: "DoorOpen", "DoorClose", "CellDoorOpen",
// "CellDoorClose", "DrawerOpen", "DrawerClose", "WaterPour", "WaterTap" (a loop), "GunShot",
// "GunReload", "PlankBreak", "ScrewDrop", "GateOpen".
void registerInteractionSoundClips();

}  // namespace captive
