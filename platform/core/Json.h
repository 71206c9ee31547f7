// Json.h -- the engine's JSON reader and writer (nlohmann-json), for game code and scene files.
#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

// Bounds of one parse. The library copies, compares and prints values recursively, so a
// document nested beyond maxDepth is refused before it is built.
struct JsonLimits {
    static constexpr size_t kDefaultMaxBytes = size_t(16) << 20;
    static constexpr int kDefaultMaxDepth = 128;
    size_t maxBytes = kDefaultMaxBytes;
    int maxDepth = kDefaultMaxDepth;
};

// Parses without exceptions; nullopt (and the reason, with its place, in *error) when the
// text is not JSON, is larger or deeper than `limits`, or holds a number beyond double range.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr, const JsonLimits& limits = {});

// Reads a whole file of at most `maxBytes` (a device or pipe is read only up to the bound).
// False with the reason in `error`.
bool ReadTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error);

// ReadTextFile then ParseJson; the error names the file.
std::optional<Json> ReadJsonFile(const std::string& path, std::string* error = nullptr, const JsonLimits& limits = {});

// Depth of a parsed value (a scalar is 0), without recursion.
int JsonDepth(const Json& j);

}  // namespace engine
