// Json.cpp -- exception-free parsing helper.
#include "platform/core/Json.h"

namespace engine {

namespace {

// Records the first syntax error's message; builds nothing (the DOM parse already failed).
struct ErrorOnly : nlohmann::json_sax<Json> {
    std::string message;
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        return false;
    }
};

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) {
            // A second pass through the event parser names the position of the fault without
            // throwing (the web build has no exceptions).
            ErrorOnly sax;
            Json::sax_parse(text.begin(), text.end(), &sax);
            *error = sax.message;
        }
        return std::nullopt;
    }
    return j;
}

}  // namespace engine
