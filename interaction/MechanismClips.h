// MechanismClips.h -- the keypad's and the power button's sounds, made in code.
#pragma once

namespace captive {

// Registers, unless already registered under the name: "KeypadClick", "CodeCorrect",
// "CodeWrong", "PowerSwitch".
void registerMechanismClips();

}  // namespace captive
