// UIText.cpp -- text layout (runs, word wrap, alignment) cached per widget, drawn as ImGui text.
#include "platform/ui/UIText.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/ui/RichText.h"
#include "platform/ui/UIDrawContext.h"
#include "platform/ui/UIFonts.h"
#include "platform/ui/UIRect.h"

namespace engine {

// Turns a widget's string into positioned lines and draws them through UIDrawContext. Build splits
// the text into styled runs, then into lines of segments, and records sizes with no alignment
// applied. EnsureLayout keeps one such result per widget and rebuilds it when an input differs, so
// drawing, bounds and preferred size share the cache. Alignment, colours, backing, shadow and
// caret are applied later against the target rect, so changing them needs no rebuild. DrawString
// uses the same path with a temporary layout.
struct UIText::Layout {
    struct Segment {
        int run;
        // Half-open range of offsets into the run's string; `run` indexes `runs`, so that vector
        // must stay as Build left it.
        uint32_t begin, end;  // bytes of the run's text
        // Measured from the line's left edge, before alignment.
        float x;
    };
    struct Line {
        std::vector<Segment> segs;
        float width = 0;   // to the end of the last word (trailing blanks excluded)
        float advance = 0; // to the end of the last character, blanks included
        float height = 0;  // tallest run times the line spacing
        float ascent = 0;
        float maxSize = 0;
    };
    // The inputs it was built from.
    std::string text;
    float fontSize = -1, width = -1, lineSpacing = 0;
    FontStyle style = FontStyle::Normal;
    bool wrap = false, rich = false;

    std::vector<RichTextRun> runs;
    std::vector<Line> lines;
    float height = 0, maxWidth = 0;

    void Build(float w);
};

namespace {
ImFont* FontFor(bool bold) { return uifonts::Font(bold ? FontStyle::Bold : FontStyle::Normal); }
// FLT_MAX and a wrap width of 0 switch off ImGui's own limits, leaving line breaks to Build.
float Measure(ImFont* f, float size, const char* b, const char* e) {
    return b == e ? 0.0f : f->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
}
// Needs i < s.size(). Steps over continuation bytes (10xxxxxx), so a two-byte character at 0 gives
// 2 and is never cut in half.
size_t Utf8Next(const std::string& s, size_t i) {
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    return i;
}
}  // namespace

void UIText::Layout::Build(float w) {
    width = w;
    if (rich) runs = ParseRichText(text, fontSize, style == FontStyle::Bold);
    else runs = {RichTextRun{text, fontSize, Color::White(), false, style == FontStyle::Bold}};
    lines.clear();
    // There is at least one line even for empty text, which gives the caret a place and the block
    // a height.
    lines.emplace_back();
    float x = 0;
    auto newLine = [&] {
        lines.emplace_back();
        x = 0;
    };
    // contentW leaves out trailing blanks and fullW includes them: the first sets the width used
    // for alignment, the second moves the pen.
    auto add = [&](int run, size_t b, size_t e, float contentW, float fullW) {
        Line& l = lines.back();
        // Adjoining words of one run merge into a single segment: "ab cd" adds bytes 0-3, then
        // 3-5, and ends as one segment 0-5.
        if (!l.segs.empty() && l.segs.back().run == run && l.segs.back().end == b) l.segs.back().end = static_cast<uint32_t>(e);
        else l.segs.push_back({run, static_cast<uint32_t>(b), static_cast<uint32_t>(e), x});
        l.width = x + contentW;
        l.maxSize = std::max(l.maxSize, runs[static_cast<size_t>(run)].size);
        x += fullW;
        l.advance = x;
    };
    for (size_t ri = 0; ri < runs.size(); ++ri) {
        const RichTextRun& r = runs[ri];
        ImFont* f = FontFor(r.bold);
        const std::string& t = r.text;
        const char* base = t.data();
        size_t pos = 0;
        while (pos < t.size()) {
            if (t[pos] == '\n') {
                // A blank line has no segments, so the newline passes on its run's size to give
                // the line a height.
                lines.back().maxSize = std::max(lines.back().maxSize, r.size);
                newLine();
                ++pos;
                continue;
            }
            // A word also ends where its run ends, so a style change inside a word is a possible
            // break point.
            size_t wordEnd = pos;
            while (wordEnd < t.size() && t[wordEnd] != ' ' && t[wordEnd] != '\n') ++wordEnd;
            size_t end = wordEnd;
            while (end < t.size() && t[end] == ' ') ++end;
            float wordW = Measure(f, r.size, base + pos, base + wordEnd);
            float fullW = Measure(f, r.size, base + pos, base + end);
            // Blanks don't count towards the fit. With w = 100 and x = 60, a 40 wide word stays,
            // and its 5 wide blank moves x to 105, so the next word wraps. The x > 0 test avoids
            // an empty line before a word that starts one.
            if (wrap && x > 0 && x + wordW > w) newLine();
            if (wrap && x == 0 && wordW > w && wordEnd > pos) {
                // A word wider than the rect breaks between characters.
                size_t b = pos;
                while (b < wordEnd) {
                    // Takes one character before testing the width, so the loop advances even when
                    // a single character is wider than the rect.
                    size_t e = Utf8Next(t, b);
                    while (e < wordEnd && Measure(f, r.size, base + b, base + Utf8Next(t, e)) <= w) e = Utf8Next(t, e);
                    float segW = Measure(f, r.size, base + b, base + e);
                    add(static_cast<int>(ri), b, e, segW, segW);
                    b = e;
                    if (b < wordEnd) newLine();
                }
                float blanks = Measure(f, r.size, base + wordEnd, base + end);
                // Blanks after a broken word stay on its last line and add nothing to its width.
                if (end > wordEnd) add(static_cast<int>(ri), wordEnd, end, 0, blanks);
                pos = end;
                continue;
            }
            add(static_cast<int>(ri), pos, end, wordW, fullW);
            pos = end;
        }
    }
    height = 0;
    maxWidth = 0;
    for (Line& l : lines) {
        // Reached by empty text or the empty line after a final newline.
        if (l.maxSize <= 0) l.maxSize = fontSize;
        for (const Segment& s : l.segs) {
            const RichTextRun& r = runs[static_cast<size_t>(s.run)];
            ImFont* f = FontFor(r.bold);
            // The font's ascent applies at its own FontSize, so it is scaled: 24 at size 32
            // becomes 12 at size 16.
            l.ascent = std::max(l.ascent, r.size * f->Ascent / f->FontSize);
        }
        if (l.ascent <= 0) l.ascent = l.maxSize * 0.8f;
        l.height = l.maxSize * lineSpacing;
        height += l.height;
        maxWidth = std::max(maxWidth, l.width);
    }
}

// Defined here because Layout is complete only in this file, and destroying layout_ needs the full
// type.
UIText::UIText() = default;
UIText::~UIText() = default;

const UIText::Layout& UIText::EnsureLayout(float width) {
    // Without wrapping the width has no effect on the layout, so a constant key keeps the cache
    // valid when the rect is resized.
    float w = wrap ? width : FLT_MAX;
    Layout* l = layout_.get();
    if (!l || l->width != w || l->fontSize != fontSize || l->style != fontStyle || l->wrap != wrap ||
        l->rich != richText || l->lineSpacing != lineSpacing || l->text != text_) {
        if (!l) {
            layout_ = std::make_unique<Layout>();
            l = layout_.get();
        }
        // The Layout object is reused, so a reference returned earlier sees the new contents after
        // a rebuild.
        l->text = text_;
        l->fontSize = fontSize > 0 && std::isfinite(fontSize) ? fontSize : 1.0f;
        l->style = fontStyle;
        l->wrap = wrap;
        l->rich = richText;
        l->lineSpacing = lineSpacing;
        l->Build(w);
        // Build needed the usable size. Storing the raw one lets a size of 0, built as 1, match on
        // the next call instead of rebuilding each time.
        l->fontSize = fontSize;  // the key keeps the raw value
    }
    return *l;
}

// Top edge of the first line (y up) for the alignment's row.
static float LayoutTop(const UIText::Layout& L, const Rect& r, int row) {
    // Centres the block: y = 10, height 100 and a 40 high layout give 110 - 30 = 80. A taller
    // layout overflows equally above and below.
    if (row == 1) return r.y + r.height - (r.height - L.height) * 0.5f;
    if (row == 2) return r.y + L.height;
    return r.y + r.height;
}

static float LineLeft(const Rect& r, float lineWidth, int col) {
    if (col == 1) return r.x + (r.width - lineWidth) * 0.5f;
    if (col == 2) return r.x + r.width - lineWidth;
    return r.x;
}

// `forced`: one colour for every run (the shadow), else each run's own.
static void DrawLayout(UIDrawContext& ctx, const UIText::Layout& L, const Rect& r, Color color, TextAnchor align,
                       bool caret = false, const Color* forced = nullptr) {
    int a = static_cast<int>(align);
    // Anchors count row by row, three columns each: value 5 is column 2 (right), row 1 (middle).
    int col = a % 3, row = a / 3;
    float top = LayoutTop(L, r, row);
    for (const auto& line : L.lines) {
        float left = LineLeft(r, line.width, col);
        for (const auto& s : line.segs) {
            const RichTextRun& run = L.runs[static_cast<size_t>(s.run)];
            ImFont* f = FontFor(run.bold);
            float asc = run.size * f->Ascent / f->FontSize;
            Color c = forced ? *forced
                             : run.colored ? Color{run.color.r, run.color.g, run.color.b, run.color.a * color.a} : color;
            std::string_view text(run.text.data() + s.begin, s.end - s.begin);
            // Lowers smaller runs so that baselines meet: with a line ascent of 16, a run whose
            // ascent is 8 starts 8 lower.
            ctx.Text(f, run.size, {left + s.x, top - (line.ascent - asc)}, c, text);
        }
        if (caret && &line == &L.lines.back()) {
            // Uses advance rather than width, so the caret moves as trailing blanks are typed.
            float x = left + line.advance + line.maxSize * 0.05f;
            ctx.Line({x, top - line.maxSize * 0.1f}, {x, top - line.maxSize * 0.95f}, color, line.maxSize * 0.06f);
        }
        top -= line.height;
    }
}

static Rect LayoutBounds(const UIText::Layout& L, const Rect& r, TextAnchor align) {
    int a = static_cast<int>(align);
    int col = a % 3, row = a / 3;
    float top = LayoutTop(L, r, row);
    float x0 = FLT_MAX, x1 = -FLT_MAX;
    for (const auto& line : L.lines) {
        // Lines without visible width would otherwise stretch the box to their alignment point.
        if (line.width <= 0) continue;
        float left = LineLeft(r, line.width, col);
        x0 = std::min(x0, left);
        x1 = std::max(x1, left + line.width);
    }
    // No line had width: an empty rect at the aligned position.
    if (x0 > x1) return {LineLeft(r, 0, col), top, 0, 0};
    return {x0, top - L.height, x1 - x0, L.height};
}

void UIText::Draw(UIDrawContext& ctx, const Rect& r) {
    Color c = drawColor();
    // Empty text still goes on when the caret is shown.
    if (c.a <= 0 || (text_.empty() && !caret)) return;
    const Layout& L = EnsureLayout(r.width);
    // Backing and shadow fade with the text (tint and groups), keeping their own colour.
    const float fade = color().a > 0 ? c.a / color().a : 0.0f;
    if (backgroundColor.a > 0 && !text_.empty()) {
        Rect b = LayoutBounds(L, r, alignment);
        b.x -= backgroundPadding.x;
        b.y -= backgroundPadding.y;
        b.width += backgroundPadding.x * 2;
        b.height += backgroundPadding.y * 2;
        ctx.FillRect(b, {backgroundColor.r, backgroundColor.g, backgroundColor.b, backgroundColor.a * fade});
    }
    if (shadowColor.a > 0) {
        Color s{shadowColor.r, shadowColor.g, shadowColor.b, shadowColor.a * fade};
        Rect o = r;
        o.x += shadowOffset.x;
        o.y += shadowOffset.y;
        // Drawn before the text so that it lies beneath, and without a caret.
        DrawLayout(ctx, L, o, c, alignment, false, &s);
    }
    DrawLayout(ctx, L, r, c, alignment, caret);
}

void UIText::DrawString(UIDrawContext& ctx, const Rect& r, std::string_view text, float size, Color color,
                        TextAnchor align, FontStyle style) {
    if (text.empty() || color.a <= 0) return;
    // Built anew on each call, with no cache. Markup is parsed and newlines still break lines, but
    // nothing wraps.
    Layout l;
    l.text = std::string(text);
    l.fontSize = size;
    l.style = style;
    l.wrap = false;
    l.rich = true;
    l.lineSpacing = 1;
    l.Build(FLT_MAX);
    DrawLayout(ctx, l, r, color, align);
}

Vec2 UIText::preferredSize() {
    float w = FLT_MAX;
    // The current rect width decides the wrapping and so the height; with no UIRect the text is
    // measured unwrapped.
    if (UIRect* r = GetComponent<UIRect>()) w = r->rect().width;
    const Layout& l = EnsureLayout(w);
    return {l.maxWidth, l.height};
}

Rect UIText::TextBounds(const Rect& local) { return LayoutBounds(EnsureLayout(local.width), local, alignment); }

// Values changed through these fields need no invalidation call, since EnsureLayout compares the
// layout inputs each time it runs.
void UIText::reflect(Reflector& r) {
    UIGraphic::reflect(r);
    r.Field("text", text_);
    r.Field("fontSize", fontSize);
    r.Field("fontStyle", fontStyle);
    r.Field("alignment", alignment);
    r.Field("wrap", wrap);
    r.Field("richText", richText);
    r.Field("lineSpacing", lineSpacing);
    r.Field("backgroundColor", backgroundColor);
    r.Field("backgroundPadding", backgroundPadding);
    r.Field("shadowColor", shadowColor);
    r.Field("shadowOffset", shadowOffset);
}

}  // namespace engine
