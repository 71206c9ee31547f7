// RaceLines.cpp -- every text from the language file, with the English as the fallback.
#include "online/RaceLines.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "frontend/Localization.h"

namespace captive {

// Turns race data into display sentences: the line functions pick a localized template by kind,
// outcome or route, and Fill puts the values in. RaceTime supplies the clock text for an escaped
// player. Nothing here keeps state; the HUD and the room screen pass in what RaceController holds.
// Fill replaces the first occurrence of each placeholder, and one that the template lacks is
// skipped.
std::string Fill(std::string line, const std::string& a, const std::string& b) {
    if (size_t at = line.find("{0}"); at != std::string::npos) line.replace(at, 3, a);
    if (size_t at = line.find("{1}"); at != std::string::npos) line.replace(at, 3, b);
    return line;
}

std::string RaceTime(double seconds) {
    // Negative times count as zero. Rounding comes before the split, so 59.6 becomes 60 and prints
    // 1:00 rather than 0:60.
    const long s = std::lround(std::max(0.0, seconds));
    char buf[32];
    // 3725 seconds gives 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, printed as 1:02:05.
    if (s >= 3600) std::snprintf(buf, sizeof buf, "%ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
    else std::snprintf(buf, sizeof buf, "%ld:%02ld", s / 60, s % 60);
    return buf;
}

std::string RivalLine(const RivalNews& n) {
    const std::string day = std::to_string(n.day);
    if (n.kind == "day") return Fill(LocalizedText("RaceRivalDay", "Rival: day {0}"), day);
    if (n.kind == "captured") return Fill(LocalizedText("RaceRivalCaught", "Rival: caught on day {0}"), day);
    if (n.kind == "death") return LocalizedText("RaceRivalOut", "Rival was caught out");
    if (n.kind == "left") return LocalizedText("RaceRivalLeft", "Rival left the race");
    // Any kind not matched above is worded by its route, and a route other than gate or heli gets
    // the sewer line.
    if (n.route == "gate") return LocalizedText("RaceRivalGate", "Rival escaped through the main gate");
    if (n.route == "heli") return LocalizedText("RaceRivalHeli", "Rival escaped by the helicopter");
    return LocalizedText("RaceRivalSewer", "Rival escaped through the sewer");
}

std::string RacerLine(const Racer& r) {
    const std::string day = std::to_string(r.day);
    std::string what;
    if (r.outcome == "escaped") {
        if (r.route == "gate") what = LocalizedText("RaceEscapedGate", "escaped through the main gate");
        else if (r.route == "heli") what = LocalizedText("RaceEscapedHeli", "escaped by the helicopter");
        else what = LocalizedText("RaceEscapedSewer", "escaped through the sewer");
        what += ", " + Fill(LocalizedText("RaceDayTime", "day {0}, {1}"), day, RaceTime(r.t));
    } else if (r.outcome == "caught") {
        what = Fill(LocalizedText("RaceCaughtOut", "caught out on day {0}"), day);
    } else if (r.outcome == "left") {
        what = LocalizedText("RaceLeft", "left the race");
    } else {
        // Any other outcome, including an empty one, reads as still playing.
        what = Fill(LocalizedText("RacePlaying", "still playing (day {0})"), day);
    }
    return (r.name.empty() ? std::string("?") : r.name) + ": " + what;
}

std::string WinnerLine(const RaceResult& result) {
    if (!result.final) return LocalizedText("RaceWaitingResult", "Waiting for the rival to finish");
    // The winner is a session id, so the name has to be looked up among the players. An empty
    // winner normally matches no one and falls through to the line below.
    for (const Racer& r : result.players)
        if (r.sessionId == result.winner) return Fill(LocalizedText("RaceWinner", "{0} wins!"), r.name.empty() ? "?" : r.name);
    return LocalizedText("RaceNoWinner", "Nobody got out");
}

}  // namespace captive
