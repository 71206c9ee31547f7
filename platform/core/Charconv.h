// Charconv.h -- <charconv> with floating-point from_chars/to_chars for both builds. libc++ 14
// (Emscripten 3.1.6) has only the integer overloads; these fill in float and double with the
// standard's contract: no leading whitespace or '+', no hex, ERANGE as result_out_of_range, and
// to_chars writes the shortest text that reads back to the same value.
#pragma once

#include <charconv>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 170000
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace std {

namespace captive_charconv {
template <class T> from_chars_result Parse(const char* first, const char* last, T& value) {
    const size_t n = static_cast<size_t>(last - first);
    if (n == 0 || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n' || *first == '\r' ||
        *first == '\f' || *first == '\v')
        return {first, errc::invalid_argument};
    std::string text(first, n);
    // from_chars' general format has no hexadecimal form; strtod would read "0x10" as 16.
    const size_t hex = text.find_first_of("xX");
    if (hex != std::string::npos) text.resize(hex);
    errno = 0;
    char* end = nullptr;
    const T v = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(text.c_str(), &end))
                                           : static_cast<T>(std::strtod(text.c_str(), &end));
    if (end == text.c_str()) return {first, errc::invalid_argument};
    const char* ptr = first + (end - text.c_str());
    if (errno == ERANGE) return {ptr, errc::result_out_of_range};
    value = v;
    return {ptr, errc()};
}

template <class T> to_chars_result Format(char* first, char* last, T value, int maxDigits) {
    char buf[64];
    int len = 0;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        len = std::snprintf(buf, sizeof buf, "%.*g", digits, static_cast<double>(value));
        T back{};
        if (sizeof(T) == sizeof(float) ? (back = static_cast<T>(std::strtof(buf, nullptr))) == value
                                       : (back = static_cast<T>(std::strtod(buf, nullptr))) == value)
            break;
    }
    if (len < 0 || len > last - first) return {last, errc::value_too_large};
    std::memcpy(first, buf, static_cast<size_t>(len));
    return {first + len, errc()};
}
}  // namespace captive_charconv

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    return captive_charconv::Parse(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return captive_charconv::Parse(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return captive_charconv::Format(first, last, value, 9);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return captive_charconv::Format(first, last, value, 17);
}

}  // namespace std
#endif
