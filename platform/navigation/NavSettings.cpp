// NavSettings.cpp -- parsing and validation of the navigation build parameters.
#include "platform/navigation/NavSettings.h"

#include <cmath>
#include <string>

#include "platform/core/Log.h"

namespace engine {

namespace {

// Reads navigation settings from JSON over the defaults already held in NavSettings. Each reader
// takes an inclusive range and leaves its output alone when the key is absent, is not a number or
// lies outside the range, so one bad value does not spoil the others.
void ReadFloat(const Json& j, const char* key, float lo, float hi, float& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number()) {
        Log::Warning(std::string("navigation settings: \"") + key + "\" is not a number; keeping " +
                     std::to_string(out));
        return;
    }
    float v = it->get<float>();
    if (!std::isfinite(v) || v < lo || v > hi) {
        Log::Warning(std::string("navigation settings: \"") + key + "\" = " + std::to_string(v) +
                     " is out of range; keeping " + std::to_string(out));
        return;
    }
    out = v;
}

void ReadInt(const Json& j, const char* key, int lo, int hi, int& out) {
    // Goes through ReadFloat to share its checks, then rounds: 47.6 becomes 48. The limits and
    // defaults used here are small enough for a float to hold exactly.
    float v = static_cast<float>(out);
    ReadFloat(j, key, static_cast<float>(lo), static_cast<float>(hi), v);
    out = static_cast<int>(std::lround(v));
}

}  // namespace

NavSettings NavSettings::FromJson(const Json& nav) {
    NavSettings s;
    if (nav.is_null()) return s;
    if (!nav.is_object()) {
        Log::Warning("navigation settings: not an object; using defaults");
        return s;
    }
    ReadFloat(nav, "agentRadius", 0.0f, 10.0f, s.agentRadius);
    ReadFloat(nav, "agentHeight", 0.1f, 20.0f, s.agentHeight);
    ReadFloat(nav, "agentClimb", 0.0f, 10.0f, s.agentClimb);
    ReadFloat(nav, "maxSlope", 0.0f, 89.0f, s.maxSlope);
    ReadFloat(nav, "cellSize", 0.02f, 2.0f, s.cellSize);
    // Half the cell size unless told: fine enough for steps, coarse enough for tall layers.
    s.cellHeight = s.cellSize * 0.5f;
    ReadFloat(nav, "cellHeight", 0.01f, 2.0f, s.cellHeight);
    ReadInt(nav, "tileSize", 16, 192, s.tileSize);
    ReadFloat(nav, "snapRadius", 0.0f, 100.0f, s.snapRadius);
    ReadInt(nav, "maxObstacles", 1, 4096, s.maxObstacles);
    if (auto it = nav.find("geometryLayers"); it != nav.end()) {
        // Accepts a non-negative integer whether the parser stored it as signed or unsigned;
        // negatives and fractions keep the default mask.
        if (it->is_number_unsigned() || (it->is_number_integer() && it->get<int64_t>() >= 0))
            s.geometryLayers = static_cast<uint32_t>(it->get<uint64_t>());
        else
            Log::Warning("navigation settings: \"geometryLayers\" is not a layer mask; keeping every layer");
    }
    return s;
}

}  // namespace engine
