// NewsDocument.cpp -- tolerant reading of the news answer; typed access only, so no input throws.
#include "online/NewsDocument.h"

#include <filesystem>
#include <fstream>

#include "platform/core/App.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace captive {

namespace {

// Reads the news answer into entries and keeps a text about the news in the persistent data
// folder. Parse returns null when the parser yields no document, but an empty list when the
// document has no news array, and gives missing or mistyped fields a default instead of failing.
// The file is read up to a size limit and written by way of a temporary file, so a failed write
// leaves the previous text in place.
std::string StringAt(const engine::Json& entry, const char* key) {
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

std::optional<std::vector<NewsEntry>> NewsDocument::Parse(std::string_view text) {
    std::optional<engine::Json> root;
#if defined(__cpp_exceptions)
    // Whatever the library still throws on hostile input is an answer that is not a document.
    try {
        root = engine::ParseJson(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
#else
    root = engine::ParseJson(text);
#endif
    if (!root) return std::nullopt;
    std::vector<NewsEntry> entries;
    if (!root->is_object()) return entries;
    auto data = root->find("newsData");
    if (data == root->end() || !data->is_object()) return entries;
    auto news = data->find("news");
    if (news == data->end() || !news->is_array()) return entries;
    entries.reserve(news->size());
    for (const engine::Json& e : *news) {
        // An element that is not an object still adds an entry with default fields, so the result
        // keeps the array's length and order: [{"heading":"A"}, 5] gives two entries.
        NewsEntry out;
        if (e.is_object()) {
            // Assigned only when it is a string, so otherwise the member keeps its default; the
            // fields below become empty strings instead.
            if (auto c = e.find("code"); c != e.end() && c->is_string()) out.code = c->get<std::string>();
            out.heading = StringAt(e, "heading");
            out.description = StringAt(e, "description");
            out.date = StringAt(e, "date");
            out.url = StringAt(e, "url");
        }
        entries.push_back(std::move(out));
    }
    return entries;
}

std::string NewsSeenFile::Path() { return engine::App::persistentDataPath() + "/newsDat.json"; }

bool NewsSeenFile::Exists() {
    // With an error code the check reports a file system failure without throwing; such a failure
    // counts as no file.
    std::error_code ec;
    return std::filesystem::exists(Path(), ec);
}

bool NewsSeenFile::Read(std::string& out) {
    // A damaged user folder (or a device in the file's place) must not be read without end.
    std::string error;
    if (engine::ReadTextFile(Path(), engine::DataLimits::Current().maxFileBytes, out, error)) return true;
    // A file that does not exist yet is normal and stays silent; only one that is there but cannot
    // be read is worth a warning.
    if (NewsSeenFile::Exists()) engine::Log::Warning("News: cannot read " + Path() + ": " + error);
    return false;
}

bool NewsSeenFile::Write(const std::string& text) {
    const std::string path = Path();
    const std::string tmp = path + ".tmp";
    {
        // The stream lives in its own block so that the file is closed before the rename; Windows
        // can refuse to rename a file that is still open.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        // Flushed before the check, because a full disk may show only when the buffered text is
        // written out.
        out.flush();
        if (!out) {
            engine::Log::Warning("News: cannot write " + tmp);
            return false;
        }
    }
    std::error_code ec;
    // Replaces an existing file in one step, so the old text stays until the new one is complete.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        engine::Log::Warning("News: cannot replace " + path + ": " + ec.message());
        // This call overwrites ec, so the warning with the rename's reason has to come first.
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

}  // namespace captive
