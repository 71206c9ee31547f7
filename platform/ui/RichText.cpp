// RichText.cpp -- the markup parser for text widgets.
#include "platform/ui/RichText.h"

#include <cmath>

#include "platform/core/Charconv.h"

namespace engine {

namespace {

// Splits marked-up text into runs of one style. ParseRichText walks the characters, collecting
// literal text under the current Style, and asks ReadTag at each '<'. An opening tag saves the
// style outside it on a stack, and a closing tag brings that style back. Whatever ReadTag rejects
// is kept as ordinary text.
struct Style {
    float size;
    Color color;
    bool colored;
    bool bold;
};

enum class Tag { None, Size, Color, Bold, Italic };

bool ParseHex(std::string_view h, Color& out) {
    if (h.size() != 6 && h.size() != 8) return false;
    // Alpha starts at 1, so six digits give an opaque colour: "ff8000" becomes 1, about 0.502, 0
    // and 1.
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < h.size(); i += 2) {
        unsigned v = 0;
        auto [p, ec] = std::from_chars(h.data() + i, h.data() + i + 2, v, 16);
        // Both characters of a pair must be consumed, which rejects input such as "1g". The output
        // is assigned only after every pair has passed.
        if (ec != std::errc() || p != h.data() + i + 2) return false;
        ch[i / 2] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

bool ParseColor(std::string_view v, Color& out) {
    // Strips one pair of surrounding quotes; the length check keeps a lone quote from counting as
    // both. Names below must match exactly, in lower case.
    if (!v.empty() && v.front() == '"' && v.size() >= 2 && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (!v.empty() && v[0] == '#') return ParseHex(v.substr(1), out);
    struct Named { const char* name; Color c; };
    static const Named kNames[] = {{"white", Color::White()}, {"black", Color::Black()}, {"red", Color::Red()},
                                   {"green", Color::Green()}, {"blue", Color::Blue()}, {"yellow", {1, 0.92f, 0.016f, 1}},
                                   {"grey", Color::Gray()}, {"gray", Color::Gray()}, {"orange", {1, 0.65f, 0, 1}},
                                   {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
    for (const auto& n : kNames)
        if (v == n.name) {
            out = n.c;
            return true;
        }
    return false;
}

bool ParseSize(std::string_view v, float& out) {
    // "24px" and "24" both give 24. A bare "px" is not shortened and fails as a number, as do
    // "50%", zero, negative and infinite sizes.
    if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.remove_suffix(2);
    if (v.empty()) return false;
    float f = 0;
    auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), f);
    if (ec != std::errc() || p != v.data() + v.size() || !std::isfinite(f) || f <= 0) return false;
    out = f;
    return true;
}

// Recognises the tag starting at text[i] == '<'; sets its length, kind and whether it closes.
bool ReadTag(std::string_view text, size_t i, size_t& len, Tag& tag, bool& closing, Style& st) {
    size_t end = text.find('>', i);
    if (end == std::string_view::npos) return false;
    std::string_view body = text.substr(i + 1, end - i - 1);
    // Counts both brackets, so "<b>" has length 3 and the caller can skip the whole tag.
    len = end - i + 1;
    closing = !body.empty() && body[0] == '/';
    if (closing) {
        body.remove_prefix(1);
        if (body == "size") tag = Tag::Size;
        else if (body == "color") tag = Tag::Color;
        else if (body == "b") tag = Tag::Bold;
        else if (body == "i") tag = Tag::Italic;
        else return false;
        return true;
    }
    if (body == "b") { tag = Tag::Bold; st.bold = true; return true; }
    if (body == "i") { tag = Tag::Italic; return true; }
    // substr shortens itself to what is there, so a body of fewer than five characters simply
    // fails to match.
    if (body.substr(0, 5) == "size=") { tag = Tag::Size; return ParseSize(body.substr(5), st.size); }
    if (body.substr(0, 6) == "color=") {
        tag = Tag::Color;
        if (!ParseColor(body.substr(6), st.color)) return false;
        st.colored = true;
        return true;
    }
    return false;
}

}  // namespace

std::vector<RichTextRun> ParseRichText(std::string_view text, float baseSize, bool baseBold) {
    std::vector<RichTextRun> runs;
    std::vector<std::pair<Tag, Style>> stack;  // the style outside each open tag
    Style cur{baseSize, Color::White(), false, baseBold};
    std::string pending;
    auto flush = [&] {
        if (pending.empty()) return;
        RichTextRun r{std::move(pending), cur.size, cur.color, cur.colored, cur.bold};
        // Joins neighbours that would look the same; colours are compared only when the run is
        // coloured. Since <i> changes nothing in Style, "a<i>b</i>" comes out as the single run
        // "ab".
        if (!runs.empty() && runs.back().size == r.size && runs.back().colored == r.colored &&
            runs.back().bold == r.bold && (!r.colored || runs.back().color == r.color))
            runs.back().text += r.text;
        else
            runs.push_back(std::move(r));
        // A moved-from string has an unspecified value, so it is emptied explicitly before reuse.
        pending.clear();
    };
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            size_t len = 0;
            Tag tag = Tag::None;
            bool closing = false;
            // ReadTag edits this copy, so a tag that fails halfway leaves the current style
            // untouched.
            Style next = cur;
            if (ReadTag(text, i, len, tag, closing, next)) {
                if (!closing) {
                    // The text gathered so far belongs to the old style and must be emitted before
                    // cur changes.
                    flush();
                    stack.push_back({tag, cur});
                    cur = next;
                    i += len;
                    continue;
                }
                // Closes the innermost open tag of its kind (and any opened inside it).
                size_t k = stack.size();
                while (k > 0 && stack[k - 1].first != tag) --k;
                // In "<b><size=30>x</b>y", </b> finds k = 1, restores the style from before <b>
                // and drops both entries, so y has the base size and a later </size> is literal.
                // With k = 0 nothing matches and the '<' is added as text below.
                if (k > 0) {
                    flush();
                    cur = stack[k - 1].second;
                    stack.resize(k - 1);
                    i += len;
                    continue;
                }
            }
        }
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string StripRichText(std::string_view text) {
    std::string out;
    // The base size of 1 is arbitrary here, as only the text of the runs is used.
    for (const auto& r : ParseRichText(text, 1)) out += r.text;
    return out;
}

}  // namespace engine
