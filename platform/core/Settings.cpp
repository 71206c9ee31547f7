// Settings.cpp -- layered JSON settings with dotted-key lookup and lenient typed reads.
#include "platform/core/Settings.h"

#include <cassert>
#include <cmath>
#include <filesystem>
#include <limits>
#include <mutex>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/core/App.h"
#include "platform/core/Charconv.h"
#include "platform/core/Log.h"

namespace engine {

namespace {

// Keeps settings as JSON trees behind one mutex and answers typed lookups by dotted key. The two
// file layers merge into `files`, values set by Override collect in `overrides`, and lookups
// search `effective`, the merge of both. A read takes the lock, loads the files if that has not
// happened yet, finds the node and converts it. A change to either source must be followed by
// Rebuild, or lookups keep answering from the old merge. Warnings queue up under the lock and go
// out after it.
struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    Json files = Json::object();
    Json overrides = Json::object();
    Json effective = Json::object();
    uint64_t generation = 1;
    std::vector<std::string> warnings;
};

SettingsState& S() {
    static SettingsState s;
    return s;
}

// Warnings raised under the lock go out after it is released: a log listener may read a
// setting in turn.
void Warn(std::string message) { S().warnings.push_back(std::move(message)); }

struct Locked : LockWithDeferredWarnings {
    Locked() : LockWithDeferredWarnings(S().mutex, S().warnings) {}
};

// Objects merge recursively and anything else, arrays included, replaces the slot whole. With base
// {"a":{"x":1,"y":2}} and top {"a":{"y":3}} the result is {"a":{"x":1,"y":3}}. A key new to `base`
// starts as a null slot and is simply assigned.
void MergeInto(Json& base, const Json& top) {
    for (auto it = top.begin(); it != top.end(); ++it) {
        Json& slot = base[it.key()];
        if (slot.is_object() && it->is_object()) MergeInto(slot, *it);
        else slot = *it;
    }
}

// Error text names the file and the place only: a parse error's excerpt could show a secret.
// The settings files are read with the built-in limits (the limits are settings themselves).
Json ReadLayer(const std::string& path, bool required) {
    if (path.empty()) return Json::object();
    std::error_code ec;
    if (!required && !std::filesystem::exists(path, ec)) return Json::object();
    std::string text, err;
    if (!ReadTextFile(path, JsonLimits::kDefaultMaxBytes, text, err)) {
        if (required || std::filesystem::exists(path, ec))
            Warn("Settings file " + path + " could not be read (" + err + "); using defaults");
        return Json::object();
    }
    std::optional<Json> j = ParseJson(text, &err);
    if (!j || !j->is_object()) {
        std::string place;
        if (size_t at = err.find("at line "); at != std::string::npos) place = err.substr(at, err.find_first_of(":;(", at) - at);
        if (err.find("nested deeper") != std::string::npos) place = err;
        if (err.find("number overflow") != std::string::npos) place = "a number beyond double range";
        Warn("Settings file " + path + " is not a JSON object" + (place.empty() ? "" : " (" + place + ")") +
             "; ignoring it");
        return Json::object();
    }
    return std::move(*j);
}

// Starts again from a copy of `files`, so a removed override uncovers the file value beneath it.
void Rebuild(SettingsState& s) {
    s.effective = s.files;
    MergeInto(s.effective, s.overrides);
    ++s.generation;
}

void LoadLocked(SettingsState& s, const std::string& dataFile, const std::string& userFile) {
    s.files = ReadLayer(dataFile, true);
    MergeInto(s.files, ReadLayer(userFile, false));
    // Set even when both layers came back empty, so a broken file is reported once per load and
    // not on every read.
    s.loaded = true;
    Rebuild(s);
}

void EnsureLoaded(SettingsState& s) {
    if (s.loaded) return;
    // App's folders never read settings, so asking for them here cannot recurse.
    LoadLocked(s, App::dataPath() + "/settings.json", App::persistentDataPath() + "/settings.json");
}

// The parts are views into `key` and live no longer than its text. "a.b" gives two parts, "a..b"
// three with an empty middle, and an empty key one empty part.
std::vector<std::string_view> SplitKey(std::string_view key) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t dot = key.find('.', start);
        parts.push_back(key.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return parts;
}

// The result points into the tree, so it is good only while the lock is held and nothing rebuilds
// it.
const Json* Find(const Json& root, std::string_view key) {
    const Json* node = &root;
    for (std::string_view part : SplitKey(key)) {
        if (node->is_object()) {
            auto it = node->find(std::string(part));
            if (it == node->end()) return nullptr;
            node = &*it;
        } else if (node->is_array()) {
            size_t index = 0;
            auto [p, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
            // The whole part must be a number within the array: with three elements "2" works,
            // while "3", "1x" and an empty part count as absent.
            if (ec != std::errc() || p != part.data() + part.size() || index >= node->size()) return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return node;
}

// Runs `read` on the value (null when absent) under the lock: a typed read copies nothing
// but its result. Warnings it raises go out once the lock is released.
template <class F> auto WithValue(std::string_view key, F&& read) {
    // The mutex is not recursive, so `read` must not call Settings again. Its result is built
    // before the guard lets go.
    Locked guard;
    SettingsState& s = S();
    EnsureLoaded(s);
    return read(Find(s.effective, key));
}

void WrongType(std::string_view key, const char* type) {
    Warn("Setting " + std::string(key) + " is not " + type + "; using the default");
}

template <class T> std::string Text(T v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// Falls back to `def` instead of clamping: 99 against 1..60 with default 10 gives 10. It logs
// directly, so call it without the lock held.
template <class T> T InRange(std::string_view key, T v, T def, T lo, T hi) {
    if (v >= lo && v <= hi) return v;
    Log::Warning("Setting " + std::string(key) + " is outside " + Text(lo) + ".." + Text(hi) + "; using " + Text(def));
    return def;
}

template <class T> bool ParseNumber(const std::string& text, T& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e;
}

}  // namespace

void Settings::Reload() {
    Locked guard;
    SettingsState& s = S();
    s.loaded = false;
    EnsureLoaded(s);
}

void Settings::LoadFrom(const std::string& dataFile, const std::string& userFile) {
    Locked guard;
    SettingsState& s = S();
    // This marks the settings as loaded, so later reads stay with these files until Reload or
    // Reset.
    LoadLocked(s, dataFile, userFile);
}

void Settings::Reset() {
    Locked guard;
    SettingsState& s = S();
    // `generation` is left alone here; the next read loads through Rebuild, which raises it.
    s.loaded = false;
    s.files = Json::object();
    s.overrides = Json::object();
    s.effective = Json::object();
}

void Settings::Override(std::string_view dottedKey, std::string_view value) {
    assert(!dottedKey.empty() && "Settings::Override needs a key");
    std::optional<Json> j = ParseJson(value);
    // Text such as 1.50 parses to 1.5, which dumps differently, so it is kept as the string
    // "1.50"; GetFloat still reads that as 1.5.
    Json parsed = j ? std::move(*j) : Json();
    // Digits that JSON would not keep verbatim (a long all-digit token) stay text.
    if (!j || (parsed.is_number() && parsed.dump() != value)) parsed = std::string(value);
    Locked guard;
    SettingsState& s = S();
    Json* node = &s.overrides;
    for (std::string_view part : SplitKey(dottedKey)) {
        // A plain value in the middle of the path gives way to an object: after "a" = 1, setting
        // "a.b" = 2 leaves {"a":{"b":2}}.
        if (!node->is_object()) *node = Json::object();
        node = &(*node)[std::string(part)];
    }
    *node = std::move(parsed);
    // If the files are not loaded yet, this merges over an empty layer; the first read loads them
    // and merges again.
    Rebuild(s);
}

void Settings::ClearOverrides() {
    Locked guard;
    SettingsState& s = S();
    s.overrides = Json::object();
    Rebuild(s);
}

bool Settings::Has(std::string_view dottedKey) {
    // A key stored as JSON null counts as present.
    return WithValue(dottedKey, [](const Json* j) { return j != nullptr; });
}

uint64_t Settings::generation() {
    Locked guard;
    SettingsState& s = S();
    // Loading first means the number already includes the bump from a pending load.
    EnsureLoaded(s);
    return s.generation;
}

std::string Settings::GetString(std::string_view dottedKey, std::string_view def) {
    return WithValue(dottedKey, [&](const Json* j) {
        if (!j) return std::string(def);
        if (j->is_string()) return j->get<std::string>();
        if (j->is_number() || j->is_boolean()) return j->dump();
        WrongType(dottedKey, "text");
        return std::string(def);
    });
}

int Settings::GetInt(std::string_view dottedKey, int def) {
    return WithValue(dottedKey, [&](const Json* j) {
        if (!j) return def;
        double v = 0;
        if (j->is_number_integer() || j->is_number_unsigned() || j->is_number_float()) {
            v = j->get<double>();
        } else if (j->is_string()) {
            if (!ParseNumber(j->get<std::string>(), v)) {
                WrongType(dottedKey, "an integer");
                return def;
            }
        } else {
            WrongType(dottedKey, "an integer");
            return def;
        }
        // NaN fails the equality, and infinity and large values fail the range test, which must
        // come before the cast because converting an out-of-range double to int is undefined. 3.0
        // passes as 3; 3.5 does not.
        if (!(v == std::floor(v)) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            WrongType(dottedKey, "an integer");
            return def;
        }
        return static_cast<int>(v);
    });
}

float Settings::GetFloat(std::string_view dottedKey, float def) {
    return WithValue(dottedKey, [&](const Json* j) {
        if (!j) return def;
        double v = 0;
        bool ok = j->is_number() ? (v = j->get<double>(), true)
                                 : j->is_string() && ParseNumber(j->get<std::string>(), v);
        // Checked after the narrowing: a double beyond float range would read as infinity.
        if (ok && std::isfinite(static_cast<float>(v))) return static_cast<float>(v);
        WrongType(dottedKey, "a finite number");
        return def;
    });
}

int Settings::GetInt(std::string_view dottedKey, int def, int min, int max) {
    return InRange(dottedKey, GetInt(dottedKey, def), def, min, max);
}

float Settings::GetFloat(std::string_view dottedKey, float def, float min, float max) {
    return InRange(dottedKey, GetFloat(dottedKey, def), def, min, max);
}

bool Settings::GetBool(std::string_view dottedKey, bool def) {
    return WithValue(dottedKey, [&](const Json* j) {
        if (!j) return def;
        if (j->is_boolean()) return j->get<bool>();
        if (j->is_number_integer() || j->is_number_unsigned()) {
            auto v = j->get<long long>();
            // Other integers, such as 2, fall through to the warning below.
            if (v == 0 || v == 1) return v == 1;
        }
        if (j->is_string()) {
            const std::string t = j->get<std::string>();
            if (t == "true" || t == "1") return true;
            if (t == "false" || t == "0") return false;
        }
        WrongType(dottedKey, "true or false");
        return def;
    });
}

Json Settings::GetJson(std::string_view dottedKey) {
    // Hands out a copy, so the caller can use it after the lock is released.
    return WithValue(dottedKey, [](const Json* j) { return j ? *j : Json(); });
}

}  // namespace engine
