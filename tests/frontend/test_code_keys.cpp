// The language keys the game's C++ code names: every one must be in every language of the
// shipped file, and no language may hold a key English lacks (a text nobody can reach, or a
// key misspelt on one side).
//
// Keys reach the lookups three ways in code: a literal as the key argument of
// `Localization::GetText(language, key)`, a literal as the first argument of
// `LocalizedText(key, english)` or the menu's `MenuText(key, english)`, or an entry of a
// constant table named `k...Keys`. The scan reads
// the sources as tokens (comments and raw strings handled), so it sees what the compiler sees.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace {

struct Token {
    enum Kind { Ident, String, Punct } kind;
    std::string text;
    int line;
};

// C++ tokens that matter here: identifiers, string literals (prefixes and raw strings
// included, escapes undone only as far as a key needs), single punctuation characters.
std::vector<Token> Tokenize(const std::string& src) {
    std::vector<Token> out;
    int line = 1;
    size_t i = 0;
    const size_t n = src.size();
    auto ident = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    while (i < n) {
        const char c = src[i];
        if (c == '\n') { ++line; ++i; continue; }
        if (std::isspace(static_cast<unsigned char>(c))) { ++i; continue; }
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            while (i < n && src[i] != '\n') ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            i += 2;
            while (i + 1 < n && !(src[i] == '*' && src[i + 1] == '/')) line += src[i++] == '\n';
            i += 2;
            continue;
        }
        if (ident(c)) {
            size_t j = i;
            while (j < n && ident(src[j])) ++j;
            std::string word = src.substr(i, j - i);
            const bool raw = j < n && src[j] == '"' && !word.empty() && word.back() == 'R' &&
                             (word == "R" || word == "u8R" || word == "LR" || word == "uR" || word == "UR");
            if (raw) {
                const size_t open = src.find('(', j);
                const std::string close = ")" + src.substr(j + 1, open - j - 1) + "\"";
                const size_t end = src.find(close, open);
                std::string body = src.substr(open + 1, end - open - 1);
                out.push_back({Token::String, body, line});
                for (char b : body) line += b == '\n';
                i = end + close.size();
                continue;
            }
            if (j < n && src[j] == '"' && (word == "u8" || word == "L" || word == "u" || word == "U")) {
                i = j;  // an encoding prefix: the literal follows
                continue;
            }
            out.push_back({Token::Ident, word, line});
            i = j;
            continue;
        }
        if (c == '\'' && i > 0 && i + 1 < n && std::isdigit(static_cast<unsigned char>(src[i - 1])) &&
            std::isalnum(static_cast<unsigned char>(src[i + 1]))) {  // a digit separator: 1'000
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            std::string body;
            size_t j = i + 1;
            while (j < n && src[j] != c) {
                if (src[j] == '\\' && j + 1 < n) {
                    body += src[j + 1];
                    j += 2;
                } else {
                    body += src[j++];
                }
            }
            if (c == '"') out.push_back({Token::String, body, line});
            i = j + 1;
            continue;
        }
        out.push_back({Token::Punct, std::string(1, c), line});
        ++i;
    }
    return out;
}

// The string literals of argument `which` (0-based; -1 every argument) of the call or braced
// list whose opening bracket is at `open`.
std::vector<std::string> ArgumentLiterals(const std::vector<Token>& t, size_t open, int which) {
    std::vector<std::string> found;
    int depth = 0, arg = 0;
    for (size_t k = open; k < t.size(); ++k) {
        const Token& tok = t[k];
        if (tok.kind == Token::Punct) {
            if (tok.text == "(" || tok.text == "[" || tok.text == "{") ++depth;
            if (tok.text == ")" || tok.text == "]" || tok.text == "}") {
                if (--depth == 0) break;
            }
            if (tok.text == "," && depth == 1) ++arg;
        } else if (tok.kind == Token::String && (which < 0 || arg == which) && depth >= 1) {
            // Adjacent literals are one string.
            if (t[k - 1].kind == Token::String && !found.empty()) found.back() += tok.text;
            else found.push_back(tok.text);
        }
    }
    return found;
}

struct CodeKey {
    std::string file;
    int line;
};

void CollectCodeKeys(const std::filesystem::path& file, const std::string& shownAs, std::map<std::string, CodeKey>& keys) {
    std::ifstream in(file, std::ios::binary);
    const std::string src{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<Token> t = Tokenize(src);
    auto add = [&](const std::vector<std::string>& literals, int line) {
        for (const std::string& k : literals) keys.try_emplace(k, CodeKey{shownAs, line});
    };
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k].kind != Token::Ident || t[k + 1].text != "(") {
            // A key table: `kSomethingKeys[] = { "A", "B" }`.
            const std::string& w = t[k].text;
            if (t[k].kind == Token::Ident && w.size() > 5 && w[0] == 'k' && w.compare(w.size() - 4, 4, "Keys") == 0 &&
                k + 4 < t.size() && t[k + 1].text == "[") {
                size_t e = k + 1;
                while (e < t.size() && t[e].text != "=" && t[e].text != ";") ++e;
                if (e + 1 < t.size() && t[e].text == "=" && t[e + 1].text == "{") add(ArgumentLiterals(t, e + 1, -1), t[k].line);
            }
            continue;
        }
        // A declaration of the lookup itself has no literal arguments, so it adds nothing.
        if (t[k].text == "GetText") add(ArgumentLiterals(t, k + 1, 1), t[k].line);
        if (t[k].text == "MenuText" || t[k].text == "LocalizedText") add(ArgumentLiterals(t, k + 1, 0), t[k].line);
    }
}

std::optional<engine::Json> ReadJson(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return engine::ParseJson(text);
}

}  // namespace

TEST(CodeKeyScan, finds_keys_in_every_form_the_code_uses_and_not_in_comments) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "captive_code_key_scan";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "sample.cpp";
    std::ofstream(file) << R"src(
// GetText(lang, "InComment") is not a lookup
constexpr const char* kHintKeys[] = {"HintA", "Hint" "B"};
constexpr const char* kOtherNames[] = {"NotAKey"};
const char* raw = R"x(GetText(l, "InRawString"))x";
std::string a = Localization::GetText(Prefs::GetString("Language"), won ? "Won" : "Lost");
std::string b = MenuText("MenuMsg", "English, with a comma");
std::string c = Localization::GetText(lang, item->languageKey) + LocalizedText("Day", "Day {0}");
/* MenuText("InBlock", "x") */ std::string d = GetText(L, "Multi\"Quote");
)src";
    std::map<std::string, CodeKey> keys;
    CollectCodeKeys(file, "sample.cpp", keys);
    std::filesystem::remove_all(dir);
    std::set<std::string> names;
    for (const auto& [k, where] : keys) names.insert(k);
    EXPECT_EQ(names, (std::set<std::string>{"HintA", "HintB", "Won", "Lost", "MenuMsg", "Day", "Multi\"Quote"}));
    EXPECT_EQ(keys["Won"].line, 6);
}

TEST(ShippedLanguageFile, every_language_holds_every_key_the_code_names_and_none_english_lacks) {
    const std::filesystem::path data = CAPTIVE_SOURCE_DATA_DIR;
    const std::filesystem::path root = data.parent_path();
    std::map<std::string, CodeKey> keys;
    for (const char* folder : {"game", "player", "enemies", "interaction", "frontend", "services", "online", "kit"}) {
        if (!std::filesystem::is_directory(root / folder)) continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            CollectCodeKeys(entry.path(), std::filesystem::relative(entry.path(), root).string(), keys);
        }
    }
    // The scan must see the message table and the menu's own texts, or it reads nothing at all.
    for (const char* known : {"InspectorGone", "MenuMsgNoInternet", "MenuQualityUltra", "DayTitle", "TorchHint1"})
        ASSERT_TRUE(keys.count(known)) << known << ": the source scan missed a lookup it must see";

    std::optional<engine::Json> file = ReadJson(data / "MV_Language.json");
    ASSERT_TRUE(file && file->is_object() && file->contains("EN"));
    const engine::Json& english = (*file)["EN"];
    for (const auto& [code, texts] : file->items()) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(texts.is_object());
        for (const auto& [key, where] : keys) {
            auto text = texts.find(key);
            EXPECT_TRUE(text != texts.end() && text->is_string() && !text->get<std::string>().empty())
                << "\"" << key << "\" named at " << where.file << ":" << where.line;
        }
        for (const auto& [key, text] : texts.items())
            EXPECT_TRUE(english.contains(key)) << "\"" << key << "\" is not an English key";
    }
}
