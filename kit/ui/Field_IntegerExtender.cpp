// Field_IntegerExtender.cpp -- linking works with one side only: a field with both is left alone.
#include "kit/ui/Field_IntegerExtender.h"

#include <cctype>
#include <charconv>

#include "platform/ui/UIInputField.h"

namespace captive {

// Keeps an input field's text an integer within limits, and in step with one linked field. Awake
// subscribes Check to the end of each edit; Check parses the text, clamps it, then compares it
// with the parent or child. The text is the sole store of the number, so value() parses it anew
// and SetValue writes it back.
void Field_IntegerExtender::reflect(engine::Reflector& r) {
    r.Field("minLimit", minLimit);
    r.Field("maxLimit", maxLimit);
    r.Field("parentField", parentField);
    r.Field("childField", childField);
    r.Field("valueDifference", valueDifference);
}

bool Field_IntegerExtender::ParseInt(const std::string& text, int& out) {
    size_t b = 0, e = text.size();
    while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
    // from_chars takes no leading plus sign, so it is skipped here.
    if (b < e && text[b] == '+') ++b;
    if (b == e) return false;
    auto r = std::from_chars(text.data() + b, text.data() + e, out);
    // Trailing characters, as in "12a", and numbers too large for int both fail.
    return r.ec == std::errc() && r.ptr == text.data() + e;
}

int Field_IntegerExtender::value() const {
    int v = 0;
    return field && ParseInt(field->text(), v) ? v : minLimit;
}

void Field_IntegerExtender::SetValue(int v) {
    if (field) field->SetText(std::to_string(v));
}

void Field_IntegerExtender::Awake() {
    field = engine::Ref<engine::UIInputField>(GetComponent<engine::UIInputField>());
    if (field) listener_ = field->onEndEdit.AddListener([this](std::string) { Check(); });
}

void Field_IntegerExtender::OnDestroy() {
    // The handler captures this object, so it has to go before the object does.
    if (field) field->onEndEdit.RemoveListener(listener_);
}

void Field_IntegerExtender::Check() {
    if (!field) return;
    int v = 0;
    if (!ParseInt(field->text(), v)) {
        SetValue(minLimit);
        return;
    }
    if (v < minLimit) SetValue(minLimit);
    if (v > maxLimit) SetValue(maxLimit);
    if (parentField && childField) return;
    if (parentField) {
        // With a parent at 10 and a valueDifference of -1, an entry of 12 becomes 9.
        if (value() >= parentField->value()) SetValue(parentField->value() + valueDifference);
    } else if (childField) {
        if (value() < childField->value()) childField->SetValue(value() + valueDifference);
    }
}

}  // namespace captive
