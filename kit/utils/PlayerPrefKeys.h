// PlayerPrefKeys.h -- preference-store keys of the kit and the player's name.
#pragma once

namespace captive {

struct PlayerPrefKeys {
    // The player's name for the rooms (the key is the text "1").
    static constexpr const char* NAME_KEY = "1";
};

}  // namespace captive

namespace BrennoUtils {

struct PlayerPrefKeys {
    static constexpr const char* DATA_USERNAME = "1";
    static constexpr const char* GUEST_USERNAME = "2";
};

}  // namespace BrennoUtils
