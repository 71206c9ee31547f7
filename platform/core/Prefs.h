// Prefs.h -- the persistent, typed key-value preference store (int, float, string).
//
// Each key holds one type; a read of another type, or of an absent key, gives the default.
// Writes mark the store dirty; Flush() (end of every frame, Save(), exit) replaces the file
// atomically, so a crash or kill leaves either the previous or the new complete store.
// A file that cannot be read as a store is moved aside (<file>.corrupt-<unix time>) with a
// warning and an empty store is used. Thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class Prefs {
public:
    // Opens `path` as the store (flushing the current one first). Without a call, the first
    // use opens <persistentDataPath>/prefs.json.
    static void Open(const std::string& path);
    static std::string path();

    static int32_t GetInt(std::string_view key, int32_t def = 0);
    static float GetFloat(std::string_view key, float def = 0.0f);
    static std::string GetString(std::string_view key, std::string_view def = {});
    static void SetInt(std::string_view key, int32_t value);
    // A value that is not finite is refused with a warning (the file is JSON).
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Writes now if anything changed since the last write.
    static void Save();
    static void Flush();
    static bool dirty();

    // "KEY=int:5", "KEY=float:0.3", "KEY=str:Hard" or "KEY=Hard" (text). False, with nothing
    // stored, when the form or the number is bad.
    static bool SetFromArgument(std::string_view keyEqualsValue);
};

}  // namespace engine
