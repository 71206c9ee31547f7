// RichText.h -- the text markup widgets render: <size=N>, <color=#rrggbb[aa]>, <b>, <i>.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

struct RichTextRun {
    std::string text;
    float size = 0;
    Color color;           // meaningful when `colored`
    bool colored = false;  // inside a <color> tag; else the widget's colour applies
    bool bold = false;
    bool operator==(const RichTextRun&) const = default;
};

// Splits `text` into runs of one style. Tags nest; an unclosed tag lasts to the end; a tag that
// is malformed, unknown or closes nothing stays as literal text. Empty runs are dropped.
std::vector<RichTextRun> ParseRichText(std::string_view text, float baseSize, bool baseBold = false);

// The text with every recognised tag removed (what a reader sees).
std::string StripRichText(std::string_view text);

}  // namespace engine
