// RenderJson.cpp -- tolerant readers for render settings: warn and keep the old value.
#include "platform/render/RenderJson.h"

#include "platform/core/Log.h"

namespace engine::renderjson {

namespace {
// Reads typed settings out of parsed JSON so that one bad entry costs only itself. Each Read
// function looks up its key with Member, checks type and range, and assigns the output last, after
// the checks have passed. A missing key returns false silently, while a bad value also goes
// through Bad to the log. Callers therefore load their defaults first and read over them.
void Bad(std::string_view context, const char* key, const char* expected) {
    Log::Warning(std::string(context) + ": '" + key + "' " + expected + "; kept the previous value");
}
const Json* Member(const Json& j, const char* key) {
    // Anything but an object counts as lacking the key. The pointer returned points into j and
    // lasts only as long as that value does.
    if (!j.is_object()) return nullptr;
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
}
bool Floats(const Json& v, float* out, size_t n) {
    // The length must match exactly, which is how ParseColor tells three components from four. On
    // failure out may be partly filled, so callers pass scratch arrays.
    if (!v.is_array() || v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) return false;
        out[i] = v[i].get<float>();
        // Checked after the conversion, because a number that fits a double can be too large for a
        // float.
        if (!std::isfinite(out[i])) return false;
    }
    return true;
}
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

bool ParseColor(const Json& v, Color& out) {
    float f[4];
    if (Floats(v, f, 4)) {
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    if (Floats(v, f, 3)) {
        out = {f[0], f[1], f[2], 1.0f};
        return true;
    }
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        float c[4] = {0, 0, 0, 1};
        // Seven characters give three passes and nine give four, so alpha stays 1 when left out.
        // "#ff8000" becomes 1, about 0.502 and 0.
        for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            int hi = Hex(s[1 + i * 2]), lo = Hex(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    return false;
}

bool ReadColor(const Json& j, const char* key, Color& out, std::string_view context) {
    const Json* v = Member(j, key);
    if (!v) return false;
    Color c;
    if (!ParseColor(*v, c)) {
        Bad(context, key, "expected a colour [r, g, b(, a)] or \"#rrggbb\"");
        return false;
    }
    out = c;
    return true;
}

bool ReadVec2(const Json& j, const char* key, Vec2& out, std::string_view context) {
    const Json* v = Member(j, key);
    if (!v) return false;
    float f[2];
    if (!Floats(*v, f, 2)) {
        Bad(context, key, "expected [x, y]");
        return false;
    }
    out = {f[0], f[1]};
    return true;
}

bool ReadVec3(const Json& j, const char* key, Vec3& out, std::string_view context) {
    const Json* v = Member(j, key);
    if (!v) return false;
    float f[3];
    if (!Floats(*v, f, 3)) {
        Bad(context, key, "expected [x, y, z]");
        return false;
    }
    out = {f[0], f[1], f[2]};
    return true;
}

bool ReadFloat(const Json& j, const char* key, float& out, std::string_view context, float lo, float hi) {
    const Json* v = Member(j, key);
    if (!v) return false;
    // The type test comes first because get throws on a non-number. Both limits are themselves
    // accepted.
    if (!v->is_number() || !std::isfinite(v->get<float>()) || v->get<float>() < lo || v->get<float>() > hi) {
        // The temporary string lives until the call ends, so its c_str() stays valid inside Bad.
        Bad(context, key, ("expected a number in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]").c_str());
        return false;
    }
    out = v->get<float>();
    return true;
}

bool ReadInt(const Json& j, const char* key, int& out, std::string_view context, int lo, int hi) {
    const Json* v = Member(j, key);
    if (!v) return false;
    // Comparing as 64-bit rejects 5000000000 instead of letting it wrap into an int. A number
    // written as 3.0 is refused because it is stored as floating point.
    if (!v->is_number_integer() || v->get<int64_t>() < lo || v->get<int64_t>() > hi) {
        Bad(context, key, ("expected an integer in [" + std::to_string(lo) + ", " + std::to_string(hi) + "]").c_str());
        return false;
    }
    out = v->get<int>();
    return true;
}

bool ReadBool(const Json& j, const char* key, bool& out, std::string_view context) {
    const Json* v = Member(j, key);
    if (!v) return false;
    // Numbers are not converted, so 0 and 1 are refused as well.
    if (!v->is_boolean()) {
        Bad(context, key, "expected true or false");
        return false;
    }
    out = v->get<bool>();
    return true;
}

bool ReadString(const Json& j, const char* key, std::string& out, std::string_view context) {
    const Json* v = Member(j, key);
    if (!v) return false;
    // An empty string is accepted and replaces the old value.
    if (!v->is_string()) {
        Bad(context, key, "expected a string");
        return false;
    }
    out = v->get<std::string>();
    return true;
}

}  // namespace engine::renderjson
