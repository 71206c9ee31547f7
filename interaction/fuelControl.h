// fuelControl.h -- the helicopter's fuel tank: a lock that opens after ten seconds of pouring petrol.
#pragma once

#include "platform/core/Object.h"

namespace engine {
class UISlider;
}

namespace captive {

class ReferenceObj;

class fuelControl final : public engine::Component {
    ENGINE_COMPONENT(fuelControl)
public:
    bool isFilled = false;
    engine::Ref<engine::UISlider> fillSlider;
    engine::Ref<ReferenceObj> referenceObj;
    float fillAmount = 0;
    engine::Ref<engine::GameObject> requiredItem;

    // Seconds of holding the fill button that fill the tank.
    static constexpr float kFillSeconds = 10;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    // The gauge step: the gauge never outlives the fill button.
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    // One frame of pouring; the fill button calls it every frame while held.
    void FillTank();

private:
    double poured_ = 0;  // fillAmount without float rounding; re-read if fillAmount was set from outside
};

}  // namespace captive
