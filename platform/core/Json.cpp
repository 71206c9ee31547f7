// Json.cpp -- exception-free parsing helper.
#include "platform/core/Json.h"

namespace engine {

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) {
            // Re-parse with exceptions only to name the position of the fault.
            try {
                (void)Json::parse(text.begin(), text.end());
            } catch (const Json::parse_error& e) {
                *error = e.what();
            }
        }
        return std::nullopt;
    }
    return j;
}

}  // namespace engine
