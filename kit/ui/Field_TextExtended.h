// Field_TextExtended.h -- case and letter rules on a text input field.
#pragma once

#include <string>

#include "platform/core/Reflect.h"

namespace engine {
class UIInputField;
}

namespace captive {

enum class TextType { UpperCase = 0, LowerCase = 1, Normal = 2 };

}  // namespace captive

template <> struct engine::EnumNames<captive::TextType> {
    static constexpr const char* names[] = {"UpperCase", "LowerCase", "Normal"};
};

namespace captive {

class Field_TextExtended final : public engine::Component {
    ENGINE_COMPONENT(Field_TextExtended)
public:
    bool updateOnType = true;  // check every change, else when editing ends
    bool alphabetOnly = false;
    TextType textType = TextType::Normal;
    engine::Ref<engine::UIInputField> field;  // found at start

    // The rules on a text: the case, then (alphabetOnly) a trailing digit removed everywhere.
    std::string Apply(const std::string& text) const;
    // Applies the rules to the field now (without raising its change event again).
    void Check();

    void Start() override;
    void OnDestroy() override;
    void reflect(engine::Reflector& r) override;

private:
    int listener_ = 0;
    bool onType_ = true;  // which event the listener is on
};

}  // namespace captive
