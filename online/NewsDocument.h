// NewsDocument.h -- reads the makers' news answer into entries, and the seen-codes file.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace captive {

struct NewsEntry {
    // Absent when the entry has no string "code": the panel and the check stop at it.
    std::optional<std::string> code;
    // Absent or non-string values read as no text.
    std::string heading, description, date, url;
};

struct NewsDocument {
    // The entries of `newsData.news` in order; nullopt when the text is not JSON. A JSON text
    // without that array (or with something else there) is an empty list. Never throws.
    static std::optional<std::vector<NewsEntry>> Parse(std::string_view text);

    // True when the answer is a maintenance notice rather than a document.
    static bool IsMaintenance(std::string_view text) { return text.find("Maintainence") != std::string_view::npos; }

    // A code counts as seen when the seen text contains it anywhere.
    static bool IsSeen(std::string_view seenText, std::string_view code) { return seenText.find(code) != std::string_view::npos; }
};

// The seen-codes file: plain text, ", code" appended per newly shown entry.
struct NewsSeenFile {
    static std::string Path();
    static bool Exists();
    // The whole file; false when it cannot be read.
    static bool Read(std::string& out);
    // Replaces the whole file through a temporary one, so a crash leaves the old or the new text.
    static bool Write(const std::string& text);
};

}  // namespace captive
