// Option.h -- one member of a group of mutually exclusive choices (a radio button).
#pragma once

#include <vector>

#include "kit/ui/MyEvent.h"
#include "platform/core/Reflect.h"
#include "platform/ui/IPointerHandler.h"

namespace engine {
class UIGraphic;
}

namespace captive {

class Option final : public engine::Component, public engine::IPointerHandler {
    ENGINE_COMPONENT(Option)
public:
    // The whole group, this option included; the same list on every member.
    std::vector<engine::Ref<Option>> AllOptions;
    engine::Ref<engine::UIGraphic> graphic;  // its opacity shows the state
    bool isOn = false;
    ValueChangeEvent OnSelect;  // raised when the player presses this option

    // The first member that is on, or 0 when none is.
    int selectedOptionIndex() const;
    // This one on, every other member off (no event).
    void Select();
    // The player's press: Select, then OnSelect.
    void Press();

    void OnEnable() override;
    void Start() override;
    void Update() override;
    uint32_t pointerEvents() const override { return engine::kPointerClick; }
    void OnPointerClick(const engine::PointerEvent&) override { Press(); }
    void reflect(engine::Reflector& r) override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

private:
    void TurnOthersOff();
    bool oldVal = false;
};

}  // namespace captive
