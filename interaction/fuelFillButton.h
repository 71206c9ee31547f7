// fuelFillButton.h -- the on-screen fill button: calls the tank's FillTank every frame it is held.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/IPointerHandler.h"

namespace captive {

class fuelControl;

class fuelFillButton final : public engine::Component, public engine::IPointerHandler {
    ENGINE_COMPONENT(fuelFillButton)
public:
    engine::Ref<fuelControl> tank;

    void reflect(engine::Reflector& r) override;
    void Update() override;
    void OnDisable() override;
    uint32_t pointerEvents() const override { return engine::kPointerDown | engine::kPointerUp; }
    void OnPointerDown(const engine::PointerEvent&) override { held = true; }
    void OnPointerUp(const engine::PointerEvent&) override { held = false; }

    bool held = false;
};

}  // namespace captive
