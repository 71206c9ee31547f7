// Settings.h -- deployment settings (endpoints, ad units, links, tokens) by dotted key.
//
// Layers, later wins: <dataPath>/settings.json, <persistentDataPath>/settings.json (objects
// merge key by key), then Override() from the command line. Loaded on first read.
// Values are never written to the log: some are secrets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace engine {

class Settings {
public:
    // Re-reads both files now (after the command line set the folders); overrides are kept.
    static void Reload();
    // Tests: read these two files instead (an empty path skips that layer); overrides are kept.
    static void LoadFrom(const std::string& dataFile, const std::string& userFile);
    // Forgets files and overrides; the next read loads the files again.
    static void Reset();

    // `value` is parsed as JSON when it is valid JSON (10, true, "x", [1]), else taken as text.
    static void Override(std::string_view dottedKey, std::string_view value);
    static void ClearOverrides();

    static bool Has(std::string_view dottedKey);
    // Absent keys and values of another type give the default. Numbers written as text
    // ("10" from the command line) read as numbers; GetBool also takes "true"/"false"/"1"/"0".
    static std::string GetString(std::string_view dottedKey, std::string_view def = {});
    static int GetInt(std::string_view dottedKey, int def = 0);
    static float GetFloat(std::string_view dottedKey, float def = 0);
    static bool GetBool(std::string_view dottedKey, bool def = false);
    // For a value that sizes a loop, a buffer, a wait or a file count: outside [min, max]
    // warns and gives the default.
    static int GetInt(std::string_view dottedKey, int def, int min, int max);
    static float GetFloat(std::string_view dottedKey, float def, float min, float max);
    // Changes whenever a file is read or an override set: a reader that caches typed values
    // re-reads them when this moves.
    static uint64_t generation();
    // Whole sections or arrays (the rooms regions); null when absent.
    static Json GetJson(std::string_view dottedKey);
};

}  // namespace engine
