// InteractionSoundClips.h -- the sounds of the things the player works: doors, drawers, water,
// the gun, planks, screws and each kind of lock, made in code.
#pragma once

namespace captive {

// Registers, unless one of the name exists: "DoorOpen", "DoorClose", "CellDoorOpen",
// "CellDoorClose", "DrawerOpen", "DrawerClose", "WaterPour", "WaterTap" (a loop), "GunShot",
// "GunReload", "PlankBreak", "ScrewDrop", "GateOpen", and the locks' own: "PadlockOpen",
// "BoltSlide", "HandleFit", "GuideFit", "StonePry" (the grave stone levered aside), "Digging",
// "ScrewOut", "WeldCut", "BookcaseSlide", and the helicopter's door: "HeliDoorOpen", "HeliDoorClose".
void registerInteractionSoundClips();

}  // namespace captive
