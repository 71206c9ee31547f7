// The text markup: runs of one style, and what text widgets make of them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/RichText.h"
#include "platform/ui/UIText.h"
#include "tests/platform/ui/UITestScene.h"

using namespace engine;

namespace {

// Checks the markup parser on its own first, then the text widget that uses it. The parser tests
// compare the run list from a table of markup strings with the expected text, size and weight,
// then look at colour and at stripping. The widget tests lay out real text in a scene box and
// compare preferredSize() before and after a change of markup, wrapping or script, so they rest on
// ratios and bounds, not on exact glyph widths.
struct Run {
    std::string text;
    float size;
    bool bold = false;
};

// The runs are listed in text order, and an empty list means that the markup yields no run at all,
// as for a size tag with nothing inside.
struct MarkupCase {
    const char* markup;
    std::vector<Run> runs;
};

const MarkupCase kMarkup[] = {
    {"plain", {{"plain", 30}}},
    {"<size=60>Day 1</size>", {{"Day 1", 60}}},
    {"You have <size=50>5</size> days", {{"You have ", 30}, {"5", 50}, {" days", 30}}},
    {"<size=40>a<size=20>b</size>c</size>d", {{"a", 40}, {"b", 20}, {"c", 40}, {"d", 30}}},
    {"<size=45px>px</size>", {{"px", 45}}},
    {"<size=70>unclosed", {{"unclosed", 70}}},
    {"<b>bold</b> <size=40>big</size>", {{"bold", 30, true}, {" ", 30}, {"big", 40}}},
    // Malformed, unknown or unmatched tags stay as text.
    {"<size=x>a</size>", {{"<size=x>a</size>", 30}}},
    {"<size=-4>neg", {{"<size=-4>neg", 30}}},
    {"a</size>b", {{"a</size>b", 30}}},
    {"<blink>x</blink>", {{"<blink>x</blink>", 30}}},
    {"3 < 4 > 2", {{"3 < 4 > 2", 30}}},
    {"<size=20", {{"<size=20", 30}}},
    {"<size=40></size>", {}},
    {"Привет <size=50>мир</size> ĞŞ", {{"Привет ", 30}, {"мир", 50}, {" ĞŞ", 30}}},
};

}  // namespace

TEST(RichText, MarkupParsesIntoRunsOfOneSize) {
    for (const auto& c : kMarkup) {
        std::vector<RichTextRun> got = ParseRichText(c.markup, 30);
        // The count has to stop the test on a mismatch, because the loop below indexes both lists
        // with the same i.
        ASSERT_EQ(got.size(), c.runs.size()) << c.markup;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].text, c.runs[i].text) << c.markup;
            EXPECT_FLOAT_EQ(got[i].size, c.runs[i].size) << c.markup;
            EXPECT_EQ(got[i].bold, c.runs[i].bold) << c.markup;
        }
    }
}

TEST(RichText, ColourTagsAndStripping) {
    auto runs = ParseRichText("<color=#ff000080>red</color> <color=white>w</color>", 10);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_TRUE(runs[0].colored);
    EXPECT_FLOAT_EQ(runs[0].color.r, 1);
    // The last two hex digits are alpha: 80 in hex is 128, so 128 / 255, about 0.502.
    EXPECT_NEAR(runs[0].color.a, 128.0f / 255.0f, 1e-6f);
    EXPECT_FALSE(runs[1].colored);
    EXPECT_EQ(StripRichText("<size=50>5</size> days <b>left</b>"), "5 days left");
}

class RichTextWidget : public uitest::UIScene {};

TEST_F(RichTextWidget, SizeMarkupChangesTheLaidOutHeight) {
    UIRect* r = MakeBox("Text", {960, 540}, {1000, 400});
    auto* text = r->gameObject().AddComponent<UIText>();
    text->fontSize = 30;
    text->SetText("Day");
    Vec2 plain = text->preferredSize();
    text->SetText("<size=60>Day</size>");
    Vec2 big = text->preferredSize();
    // Size 60 against the field's 30 doubles both axes; the box is 1000 wide, so wrapping does not
    // disturb the comparison.
    EXPECT_NEAR(big.y, plain.y * 2, 0.5f);
    EXPECT_NEAR(big.x, plain.x * 2, 1.0f);
    // With markup off the tags count as letters at size 30: wider than "Day" at 60, yet one plain
    // line high.
    text->richText = false;
    EXPECT_GT(text->preferredSize().x, big.x) << "markup shown as typed";
    EXPECT_NEAR(text->preferredSize().y, plain.y, 0.01f);
}

TEST_F(RichTextWidget, WrappingBreaksAtTheRectsWidth) {
    UIRect* r = MakeBox("Text", {960, 540}, {300, 400});
    auto* text = r->gameObject().AddComponent<UIText>();
    text->fontSize = 30;
    text->SetText("one two three four five six seven");
    Vec2 wrapped = text->preferredSize();
    EXPECT_LE(wrapped.x, 300.0f);
    EXPECT_GE(wrapped.y, 30.0f * 2) << "several lines";
    text->wrap = false;
    Vec2 single = text->preferredSize();
    EXPECT_GT(single.x, 300.0f);
    EXPECT_NEAR(single.y, 30.0f, 0.01f);
    // Cyrillic and extended Latin have glyphs: they measure like text, not like blanks.
    text->SetText("ЖЖЖЖ");
    float cyr = text->preferredSize().x;
    text->SetText("ŁŁŁŁ");
    float ext = text->preferredSize().x;
    text->SetText("    ");
    float blank = text->preferredSize().x;
    // Four letters wider than 60 units means over 15 units each on average, which blanks would not
    // reach.
    EXPECT_GT(cyr, 30.0f * 2);
    EXPECT_GT(ext, 30.0f * 1.5f);
    EXPECT_LE(blank, 0.01f);
}
