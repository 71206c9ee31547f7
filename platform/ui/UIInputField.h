// UIInputField.h -- an editable one-line text: typing, a character limit and its change events.
#pragma once

#include <string>

#include "platform/core/Reflect.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace engine {

class UIText;

enum class UIInputContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric };
template <> struct EnumNames<UIInputContentType> {
    static constexpr const char* names[] = {"Standard", "IntegerNumber", "DecimalNumber", "Alphanumeric"};
};

class UIInputField : public UISelectable {
    ENGINE_COMPONENT(UIInputField)
public:
    // Shows the text followed by an invisible end character (U+200B), so an empty field's
    // displayed text is one character long; the caret is drawn while editing.
    Ref<UIText> textComponent;
    Ref<UIGraphic> placeholder;   // shown while the text is empty and the field is not edited
    int characterLimit = 0;       // in characters (code points); 0 for none
    UIInputContentType contentType = UIInputContentType::Standard;
    UIEvent<std::string> onValueChanged;  // once per change of the text
    UIEvent<std::string> onEndEdit;       // when editing ends (Enter, focus lost, Deactivate)

    const std::string& text() const { return text_; }
    // Applies the limit; raises onValueChanged when the text changes.
    void SetText(std::string t);
    void SetTextWithoutNotify(std::string t);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends editing: raises onEndEdit once if the field was being edited.
    void DeactivateInputField();

    // Typed input while focused (from the UI system): UTF-8 text, then editing keys.
    void Type(std::string_view utf8);
    void Backspace();

    void OnPointerClick(const PointerEvent&) override;
    void OnUILayout(UISystem& ui) override;
    void OnDisable() override;
    void reflect(Reflector& r) override;

private:
    std::string Filter(std::string_view in) const;
    std::string text_;
    bool focused_ = false;
};

}  // namespace engine
