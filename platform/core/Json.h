// Json.h -- the engine's JSON reader and writer (nlohmann-json), for game code and scene files.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::json;

// Parses without exceptions; nullopt (and the reason in *error) when the text is not JSON.
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr);

}  // namespace engine
