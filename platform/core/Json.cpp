// Json.cpp -- exception-free, bounded parsing and file reading.
#include "platform/core/Json.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine {

namespace {

// Records the first syntax error's message (a number beyond double range included); builds
// nothing (the DOM parse already failed).
struct ErrorOnly : nlohmann::json_sax<Json> {
    // Stays empty unless parse_error runs; ParseJson then falls back to a general text.
    std::string message;
    // The value callbacks return true so that the parser carries on to the fault; returning false
    // would end the pass with no message.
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
    // Returning false stops at the first fault, so a later one cannot overwrite the message.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        message = ex.what();
        return false;
    }
};

// Finds the first place the nesting passes `maxDepth`, outside strings; the parser itself
// is iterative, but building, copying and destroying the value are not all.
bool CheckDepth(std::string_view text, int maxDepth, std::string* error) {
    int depth = 0;
    bool inString = false, escaped = false;
    size_t line = 1, column = 0;
    // Steps over bytes, so the column counts bytes, not characters. Bytes of a multi-byte UTF-8
    // character cannot equal a quote, backslash or bracket.
    for (char ch : text) {
        ++column;
        if (ch == '\n') {
            ++line;
            column = 0;
        }
        // Brackets in a string do not nest. The byte after a backslash is skipped, so \" does not
        // end the string.
        if (inString) {
            if (escaped) escaped = false;
            else if (ch == '\\') escaped = true;
            else if (ch == '"') inString = false;
            continue;
        }
        if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            if (++depth > maxDepth) {
                if (error)
                    *error = "nested deeper than " + std::to_string(maxDepth) + " levels at line " +
                             std::to_string(line) + ", column " + std::to_string(column) + " (limits.maxDepth)";
                return false;
            }
        } else if (ch == ']' || ch == '}') {
            // A stray closer is left for the parser to report. Without the floor, "]]" would take
            // the count to -2 and let later nesting go two levels too deep.
            if (depth > 0) --depth;
        }
    }
    return true;
}

}  // namespace

std::optional<Json> ParseJson(std::string_view text, std::string* error, const JsonLimits& limits) {
    // Size comes before depth, so the scan and the parse have bounded work.
    if (text.size() > limits.maxBytes) {
        if (error)
            *error = "larger than " + std::to_string(limits.maxBytes) + " bytes (limits.maxFileBytes)";
        return std::nullopt;
    }
    if (!CheckDepth(text, limits.maxDepth, error)) return std::nullopt;
    // The null is the unused callback; false turns exceptions off, so a syntax error comes back as
    // a discarded value.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) {
        if (error) {
            // A second pass through the event parser names the position of the fault without
            // throwing (the web build has no exceptions).
            ErrorOnly sax;
            Json::sax_parse(text.begin(), text.end(), &sax);
            *error = sax.message.empty() ? "not valid JSON" : sax.message;
        }
        return std::nullopt;
    }
    return j;
}

bool ReadTextFile(const std::string& path, size_t maxBytes, std::string& out, std::string& error) {
    // Use out only after a true result: a failed read can leave the part already read in it.
    out.clear();
    // Without O_NONBLOCK, opening a FIFO that has no writer would block here.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    // A folder opens read-only without error, so it is caught here to give a clear reason.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        error = "is a folder";
        return false;
    }
    // Refuses a big regular file before reading it. The loop checks again, because a pipe or
    // device has no useful size and a file may grow.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        error = "larger than " + std::to_string(maxBytes) + " bytes (limits.maxFileBytes)";
        return false;
    }
    // Regular files ignore O_NONBLOCK; for a FIFO it must not stay set.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data came; try again.
            if (errno == EINTR) continue;
            error = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        // Tested before the append, so out cannot pass the bound. With maxBytes 100000, two reads
        // of 65536 bytes fail on the second; exactly 100000 bytes pass.
        if (out.size() + static_cast<size_t>(n) > maxBytes) {
            ::close(fd);
            out.clear();
            error = "larger than " + std::to_string(maxBytes) + " bytes (limits.maxFileBytes)";
            return false;
        }
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

std::optional<Json> ReadJsonFile(const std::string& path, std::string* error, const JsonLimits& limits) {
    std::string text, err;
    // err is local because ReadTextFile needs a string to write to, while the caller's error may
    // be null.
    if (!ReadTextFile(path, limits.maxBytes, text, err)) {
        if (error) *error = path + ": cannot read the file: " + err;
        return std::nullopt;
    }
    auto j = ParseJson(text, &err, limits);
    if (!j && error) *error = path + ": not valid JSON: " + err;
    return j;
}

// Walks the tree with its own stack of nodes, each paired with the number of containers around it.
// For [1,[2]] the root gives 1, the scalars are skipped and the inner array gives 2. An empty
// array or object still counts as a level.
int JsonDepth(const Json& root) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> todo{{&root, 0}};
    while (!todo.empty()) {
        auto [j, d] = todo.back();
        todo.pop_back();
        if (!j->is_structured()) continue;
        deepest = std::max(deepest, d + 1);
        for (const Json& c : *j) todo.push_back({&c, d + 1});
    }
    return deepest;
}

}  // namespace engine
