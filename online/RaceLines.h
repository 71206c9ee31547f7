// RaceLines.h -- the race's sentences in the player's language: the rival's line on the HUD and
// each player's line of the result.
#pragma once

#include <string>

#include "online/RaceController.h"

namespace captive {

// "Rival: day 3", "Rival escaped by the helicopter", ...
std::string RivalLine(const RivalNews& news);
// "ann: escaped by the helicopter, day 2, 4:05" or "bob: caught out on day 5".
std::string RacerLine(const Racer& racer);
// "ann wins!", "Nobody got out", or the wait for the rival while the race runs.
std::string WinnerLine(const RaceResult& result);
// Game seconds as m:ss (h:mm:ss past an hour).
std::string RaceTime(double seconds);
// Replaces "{0}" and "{1}" in `line`.
std::string Fill(std::string line, const std::string& a, const std::string& b = {});

}  // namespace captive
