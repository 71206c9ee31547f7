// UIText.h -- a text widget: size, colour, alignment, wrapping and the <size=N> markup.
#pragma once

#include <memory>
#include <string>

#include "platform/core/Reflect.h"
#include "platform/ui/UIGraphic.h"

namespace engine {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
template <> struct EnumNames<TextAnchor> {
    static constexpr const char* names[] = {"UpperLeft",  "UpperCenter",  "UpperRight",  "MiddleLeft", "MiddleCenter",
                                            "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};
};
enum class FontStyle { Normal, Bold };
template <> struct EnumNames<FontStyle> { static constexpr const char* names[] = {"Normal", "Bold"}; };

class UIText : public UIGraphic {
    ENGINE_COMPONENT(UIText)
public:
    UIText();
    ~UIText() override;

    const std::string& text() const { return text_; }
    void SetText(std::string t) { text_ = std::move(t); }

    float fontSize = 32;  // canvas units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;       // break lines at the rect's width
    bool richText = true;   // parse the markup
    float lineSpacing = 1;  // multiple of each line's tallest run
    // A text cursor after the last character (input fields set it while editing); not saved.
    bool caret = false;
    // A box behind the laid-out lines (not the whole rect), grown by the padding on each side, so
    // a line of changing length keeps a fitting backing over a busy scene. Alpha 0: none.
    Color backgroundColor{0, 0, 0, 0};
    Vec2 backgroundPadding{16, 8};
    // A copy of the text in this colour drawn first at the offset (canvas units, y up). Alpha 0: none.
    Color shadowColor{0, 0, 0, 0};
    Vec2 shadowOffset{2, -2};

    // Size of the laid-out text in canvas units (for the rect's current width).
    Vec2 preferredSize();
    // Bounds of the laid-out lines inside `local` as the alignment places them (empty text: a
    // zero-sized rect at the alignment's point).
    Rect TextBounds(const Rect& local);

    void Draw(UIDrawContext& ctx, const Rect& local) override;
    void reflect(Reflector& r) override;

    // A one-off string in a rect (drop-down lists and similar); not cached.
    static void DrawString(UIDrawContext& ctx, const Rect& local, std::string_view text, float size, Color color,
                           TextAnchor align, FontStyle style = FontStyle::Normal);

    struct Layout;

private:
    const Layout& EnsureLayout(float width);
    std::string text_;
    std::unique_ptr<Layout> layout_;
};

}  // namespace engine
