// Settings.cpp -- layered JSON settings with dotted-key lookup and lenient typed reads.
#include "platform/core/Settings.h"

#include <cassert>
#include <cmath>
#include <fstream>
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

struct SettingsState {
    std::mutex mutex;
    bool loaded = false;
    Json files = Json::object();
    Json overrides = Json::object();
    Json effective = Json::object();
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

void MergeInto(Json& base, const Json& top) {
    for (auto it = top.begin(); it != top.end(); ++it) {
        Json& slot = base[it.key()];
        if (slot.is_object() && it->is_object()) MergeInto(slot, *it);
        else slot = *it;
    }
}

// Error text names the file only: a parse error's excerpt could show a secret.
Json ReadLayer(const std::string& path, bool required) {
    if (path.empty()) return Json::object();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (required) Warn("Settings file " + path + " could not be read; using defaults");
        return Json::object();
    }
    std::stringstream ss;
    ss << in.rdbuf();
    Json j = Json::parse(ss.str(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        Warn("Settings file " + path + " is not a JSON object; ignoring it");
        return Json::object();
    }
    return j;
}

void Rebuild(SettingsState& s) {
    s.effective = s.files;
    MergeInto(s.effective, s.overrides);
}

void LoadLocked(SettingsState& s, const std::string& dataFile, const std::string& userFile) {
    s.files = ReadLayer(dataFile, true);
    MergeInto(s.files, ReadLayer(userFile, false));
    s.loaded = true;
    Rebuild(s);
}

void EnsureLoaded(SettingsState& s) {
    if (s.loaded) return;
    // App's folders never read settings, so asking for them here cannot recurse.
    LoadLocked(s, App::dataPath() + "/settings.json", App::persistentDataPath() + "/settings.json");
}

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
            if (ec != std::errc() || p != part.data() + part.size() || index >= node->size()) return nullptr;
            node = &(*node)[index];
        } else {
            return nullptr;
        }
    }
    return node;
}

// Copies the value out under the lock so the typed readers can warn without holding it.
std::optional<Json> Lookup(std::string_view key) {
    Locked guard;
    SettingsState& s = S();
    EnsureLoaded(s);
    if (const Json* j = Find(s.effective, key)) return *j;
    return std::nullopt;
}

void WrongType(std::string_view key, const char* type) {
    Log::Warning("Setting " + std::string(key) + " is not " + type + "; using the default");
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
    LoadLocked(s, dataFile, userFile);
}

void Settings::Reset() {
    Locked guard;
    SettingsState& s = S();
    s.loaded = false;
    s.files = Json::object();
    s.overrides = Json::object();
    s.effective = Json::object();
}

void Settings::Override(std::string_view dottedKey, std::string_view value) {
    assert(!dottedKey.empty() && "Settings::Override needs a key");
    Json parsed = Json::parse(value.begin(), value.end(), nullptr, false);
    // Digits that JSON would not keep verbatim (a long all-digit token) stay text.
    if (parsed.is_discarded() || (parsed.is_number() && parsed.dump() != value)) parsed = std::string(value);
    Locked guard;
    SettingsState& s = S();
    Json* node = &s.overrides;
    for (std::string_view part : SplitKey(dottedKey)) {
        if (!node->is_object()) *node = Json::object();
        node = &(*node)[std::string(part)];
    }
    *node = std::move(parsed);
    Rebuild(s);
}

void Settings::ClearOverrides() {
    Locked guard;
    SettingsState& s = S();
    s.overrides = Json::object();
    Rebuild(s);
}

bool Settings::Has(std::string_view dottedKey) { return Lookup(dottedKey).has_value(); }

std::string Settings::GetString(std::string_view dottedKey, std::string_view def) {
    auto j = Lookup(dottedKey);
    if (!j) return std::string(def);
    if (j->is_string()) return j->get<std::string>();
    if (j->is_number() || j->is_boolean()) return j->dump();
    WrongType(dottedKey, "text");
    return std::string(def);
}

int Settings::GetInt(std::string_view dottedKey, int def) {
    auto j = Lookup(dottedKey);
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
    if (!(v == std::floor(v)) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        WrongType(dottedKey, "an integer");
        return def;
    }
    return static_cast<int>(v);
}

float Settings::GetFloat(std::string_view dottedKey, float def) {
    auto j = Lookup(dottedKey);
    if (!j) return def;
    if (j->is_number()) return j->get<float>();
    if (j->is_string()) {
        float v = 0;
        if (ParseNumber(j->get<std::string>(), v) && std::isfinite(v)) return v;
    }
    WrongType(dottedKey, "a number");
    return def;
}

bool Settings::GetBool(std::string_view dottedKey, bool def) {
    auto j = Lookup(dottedKey);
    if (!j) return def;
    if (j->is_boolean()) return j->get<bool>();
    if (j->is_number_integer() || j->is_number_unsigned()) {
        auto v = j->get<long long>();
        if (v == 0 || v == 1) return v == 1;
    }
    if (j->is_string()) {
        const std::string t = j->get<std::string>();
        if (t == "true" || t == "1") return true;
        if (t == "false" || t == "0") return false;
    }
    WrongType(dottedKey, "true or false");
    return def;
}

Json Settings::GetJson(std::string_view dottedKey) {
    auto j = Lookup(dottedKey);
    return j ? *j : Json();
}

}  // namespace engine
