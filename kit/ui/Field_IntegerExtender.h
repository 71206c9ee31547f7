// Field_IntegerExtender.h -- keeps an integer input field within limits and below/above a linked field.
#pragma once

#include <string>

#include "platform/core/Reflect.h"

namespace engine {
class UIInputField;
}

namespace captive {

class Field_IntegerExtender final : public engine::Component {
    ENGINE_COMPONENT(Field_IntegerExtender)
public:
    engine::Ref<engine::UIInputField> field;  // the field on this object, found at wake-up
    int minLimit = 0;
    int maxLimit = 2147483647;
    engine::Ref<Field_IntegerExtender> parentField;  // must stay above this one
    engine::Ref<Field_IntegerExtender> childField;   // must stay below this one
    int valueDifference = -1;

    // The text as an integer, or minLimit when it is none.
    int value() const;
    // What happens when editing ends: limits, then the one linked field.
    void Check();

    // Whole text as a decimal integer (surrounding blanks and a sign allowed).
    static bool ParseInt(const std::string& text, int& out);

    void Awake() override;
    void OnDestroy() override;
    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }

private:
    void SetValue(int v);
    int listener_ = 0;
};

}  // namespace captive
