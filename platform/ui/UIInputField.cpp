// UIInputField.cpp -- typing into a one-line field with a limit, and its change and end events.
#include "platform/ui/UIInputField.h"

#include <cmath>

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace engine {

namespace {
// Edits one line of UTF-8 text and mirrors it into display components. Type and Backspace each
// build a whole new string and hand it to SetText, which filters it, stores it and raises the
// change event only if the result differs. Focus is held both here and in the UI system; the local
// flag changes first, so a nested call to activate or deactivate returns at once. The layout pass
// then pushes the text, caret and placeholder out.
constexpr std::string_view kEndMark = "\u200B";
// UTF-8 continuation bytes have the form 10xxxxxx, so any other byte starts a character.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
size_t CodePoints(std::string_view s) {
    size_t n = 0;
    for (char c : s) n += !Continuation(c);
    return n;
}
}  // namespace

// Works one code point at a time, so a multi-byte character is kept or dropped whole and counts
// once. Rejected characters use up none of the limit: "12a3" in an integer field limited to 3
// gives "123".
std::string UIInputField::Filter(std::string_view in) const {
    std::string out;
    size_t count = 0;
    for (size_t i = 0; i < in.size();) {
        size_t len = 1;
        while (i + len < in.size() && Continuation(in[i + len])) ++len;
        std::string_view cp = in.substr(i, len);
        i += len;
        if (cp == "\n" || cp == "\r") continue;  // one line
        char c = cp[0];
        bool ascii = cp.size() == 1;
        bool digit = ascii && c >= '0' && c <= '9';
        switch (contentType) {
            case UIInputContentType::IntegerNumber:
                if (!digit && !(c == '-' && out.empty())) continue;
                break;
            case UIInputContentType::DecimalNumber:
                // A minus counts only before anything has been kept, and a dot only once:
                // "1-2.3.4" becomes "12.34".
                if (!digit && !(c == '-' && out.empty()) && !(c == '.' && out.find('.') == std::string::npos)) continue;
                break;
            case UIInputContentType::Alphanumeric:
                // Multi-byte characters such as accented letters pass; the letter and digit test
                // applies to single bytes.
                if (ascii && !digit && !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) continue;
                break;
            case UIInputContentType::Standard: break;
        }
        // Outside the switch, so this break ends the loop and drops the rest of the input.
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        out += cp;
        ++count;
    }
    return out;
}

void UIInputField::SetTextWithoutNotify(std::string t) { text_ = Filter(t); }

void UIInputField::SetText(std::string t) {
    std::string f = Filter(t);
    // Compares after filtering, so a keystroke that the filter rejects raises no event.
    if (f == text_) return;
    text_ = std::move(f);
    onValueChanged.Invoke(text_);
}

void UIInputField::Type(std::string_view utf8) {
    if (!focused_ || utf8.empty()) return;
    if (characterLimit > 0 && CodePoints(text_) >= static_cast<size_t>(characterLimit)) return;
    SetText(text_ + std::string(utf8));
}

void UIInputField::Backspace() {
    if (!focused_ || text_.empty()) return;
    std::string t = text_;
    // Steps back to the first byte of the last character, so a two-byte letter goes in one press
    // and no partial sequence remains.
    size_t i = t.size() - 1;
    while (i > 0 && Continuation(t[i])) --i;
    t.erase(i);
    SetText(std::move(t));
}

void UIInputField::ActivateInputField() {
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    if (UISystem* ui = system()) ui->Focus(this);
}

void UIInputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    // Releases the focus only if this field still holds it, so focus already moved to another
    // field stays there.
    if (UISystem* ui = system(); ui && ui->focused() == this) ui->Focus(nullptr);
    onEndEdit.Invoke(text_);
}

void UIInputField::OnPointerClick(const PointerEvent&) { ActivateInputField(); }

void UIInputField::OnUILayout(UISystem& ui) {
    UISelectable::OnUILayout(ui);
    if (focused_ && !IsInteractable()) DeactivateInputField();
    if (UIText* t = textComponent.get()) {
        if (t->richText) t->richText = false;  // typed text is shown as typed
        const std::string& cur = t->text();
        // Compares the pieces in place, so the combined string is built and set only when the
        // display is out of date.
        if (cur.size() != text_.size() + kEndMark.size() || cur.compare(0, text_.size(), text_) != 0 ||
            cur.compare(text_.size(), std::string::npos, kEndMark) != 0)
            t->SetText(text_ + std::string(kEndMark));
        // Blinking once a second while editing.
        t->caret = focused_ && std::fmod(Time::unscaledTime(), 1.0) < 0.5;
    }
    if (UIGraphic* p = placeholder.get()) {
        bool show = text_.empty() && !focused_;
        if (p->enabled() != show) p->SetEnabled(show);
    }
}

void UIInputField::OnDisable() {
    UISelectable::OnDisable();
    DeactivateInputField();
}

void UIInputField::reflect(Reflector& r) {
    UISelectable::reflect(r);
    r.Field("text", text_);
    r.Field("characterLimit", characterLimit);
    r.Field("contentType", contentType);
    r.Field("textComponent", textComponent);
    r.Field("placeholder", placeholder);
    r.Field("onValueChanged", onValueChanged.persistentCalls);
    r.Field("onEndEdit", onEndEdit.persistentCalls);
    if (characterLimit < 0) characterLimit = 0;
}

}  // namespace engine
