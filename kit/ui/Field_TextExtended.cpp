// Field_TextExtended.cpp -- only the last character is tested: typing adds one at a time, so
// each digit goes as soon as it is typed.
#include "kit/ui/Field_TextExtended.h"

#include <algorithm>
#include <cctype>

#include "platform/ui/UIInputField.h"

namespace captive {

void Field_TextExtended::reflect(engine::Reflector& r) {
    r.Field("updateOnType", updateOnType);
    r.Field("alphabetOnly", alphabetOnly);
    r.Field("textType", textType);
}

std::string Field_TextExtended::Apply(const std::string& text) const {
    std::string t = text;
    // ASCII only: multi-byte letters pass through unchanged rather than being split.
    if (textType == TextType::UpperCase)
        for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (textType == TextType::LowerCase)
        for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (alphabetOnly && !t.empty() && t.back() >= '0' && t.back() <= '9') {
        const char digit = t.back();
        t.erase(std::remove(t.begin(), t.end(), digit), t.end());
    }
    return t;
}

void Field_TextExtended::Check() {
    if (!field) return;
    std::string t = Apply(field->text());
    if (t != field->text()) field->SetTextWithoutNotify(std::move(t));
}

void Field_TextExtended::Start() {
    field = engine::Ref<engine::UIInputField>(GetComponent<engine::UIInputField>());
    if (!field) return;
    onType_ = updateOnType;
    auto check = [this](std::string) { Check(); };
    listener_ = onType_ ? field->onValueChanged.AddListener(check) : field->onEndEdit.AddListener(check);
}

void Field_TextExtended::OnDestroy() {
    if (!field) return;
    if (onType_) field->onValueChanged.RemoveListener(listener_);
    else field->onEndEdit.RemoveListener(listener_);
}

}  // namespace captive
