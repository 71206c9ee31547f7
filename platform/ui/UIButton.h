// UIButton.h -- a pressable widget raising onClick.
#pragma once

#include "platform/ui/UIEvent.h"
#include "platform/ui/UISelectable.h"

namespace engine {

class UIButton : public UISelectable {
    ENGINE_COMPONENT(UIButton)
public:
    UIEvent<> onClick;

    // Raises onClick as a press would, if interactable.
    void Press();
    void OnPointerClick(const PointerEvent&) override { Press(); }
    void reflect(Reflector& r) override;
};

}  // namespace engine
