// RenderJson.h -- readers for the colour, vector and number members of render settings (private).
#pragma once

#include <string>
#include <string_view>

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine::renderjson {

// Each reads `key` of object `j` into `out` when present; a bad value logs a warning naming
// `context` and leaves `out` alone. Returns whether `out` was set.
bool ReadColor(const Json& j, const char* key, Color& out, std::string_view context);
bool ReadVec2(const Json& j, const char* key, Vec2& out, std::string_view context);
bool ReadVec3(const Json& j, const char* key, Vec3& out, std::string_view context);
bool ReadFloat(const Json& j, const char* key, float& out, std::string_view context, float lo, float hi);
bool ReadInt(const Json& j, const char* key, int& out, std::string_view context, int lo, int hi);
bool ReadBool(const Json& j, const char* key, bool& out, std::string_view context);
bool ReadString(const Json& j, const char* key, std::string& out, std::string_view context);
// Colour from [r,g,b], [r,g,b,a] or "#rrggbb[aa]".
bool ParseColor(const Json& v, Color& out);

}  // namespace engine::renderjson
