// PrefKeys.h -- every preference-store key the game reads or writes, and the two option vocabularies.
// Constants only: each component reads and writes engine::Prefs itself, with its own default.
#pragma once

#include <string_view>

namespace captive {

namespace PrefKeys {
// Game flow.
inline constexpr const char* GameMode = "GameMode";        // string, a GameModes value
inline constexpr const char* Difficulty = "Difficulty";    // string, a Difficulties value
inline constexpr const char* Sensitivity = "Sensitivity";  // float, look sensitivity
inline constexpr const char* Stamina = "Stamina";          // int, 1 = stamina is used
inline constexpr const char* DiffData = "DiffData";        // int, 2 selects the longer sight range
// Menu, settings and services.
inline constexpr const char* Language = "Language";            // string, a language code
inline constexpr const char* LanguageIndex = "LanguageIndex";  // int, index into the language list
inline constexpr const char* Quality = "Quality";              // int, quality level
inline constexpr const char* TextureIndex = "TextureIndex";    // int, texture pack
inline constexpr const char* AudioVolume = "AudioVolume";      // float, volume
inline constexpr const char* Guides = "Guides";                // int flag
inline constexpr const char* ytSubscribe = "ytSubscribe";      // int flag
inline constexpr const char* fbLike = "fbLike";                // int flag
inline constexpr const char* N1 = "N1";                        // int flags: Nightmare levels unlocked
inline constexpr const char* N2 = "N2";
inline constexpr const char* N3 = "N3";
inline constexpr const char* N4 = "N4";
inline constexpr const char* Region = "Region";          // string, rooms-service region
inline constexpr const char* Name = "Name";              // string, room name part
inline constexpr const char* Nickname = "1";             // string, the lobby nickname
inline constexpr const char* HomeMessage = "HomeMessage";  // string
inline constexpr const char* IsRejoin = "IsRejoin";        // int flag
inline constexpr const char* HasMatch = "HasMatch";        // int flag
// Additions of ours.
inline constexpr const char* Brightness = "Brightness";    // float, the picture's brightness (1 = as lit); absent until calibrated
}  // namespace PrefKeys

// "GameMode" values, by the menu's mode index (scene index = mode + 1).
namespace GameModes {
inline constexpr const char* Classic = "Classic";
inline constexpr const char* Nightmare = "Nightmare";
inline constexpr const char* ByIndex[] = {Classic, Nightmare};
}  // namespace GameModes

// "Difficulty" values; compared exactly and case-sensitively.
namespace Difficulties {
inline constexpr const char* Practice = "Practice";
inline constexpr const char* Easy = "Easy";
inline constexpr const char* Normal = "Normal";
inline constexpr const char* Hard = "Hard";
inline constexpr const char* Extreme = "Extreme";
inline constexpr const char* Ghost = "Ghost";
inline constexpr const char* Nightmare = "Nightmare";
inline constexpr const char* All[] = {Practice, Easy, Normal, Hard, Extreme, Ghost, Nightmare};
}  // namespace Difficulties

}  // namespace captive
