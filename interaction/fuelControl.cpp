// fuelControl.cpp -- pouring petrol while the fill button is held; the gauge follows the button.
#include "interaction/fuelControl.h"

#include "interaction/Interaction.h"
#include "interaction/LockInteraction.h"
#include "interaction/ReferenceObj.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/ui/UISlider.h"

namespace captive {

void fuelControl::reflect(engine::Reflector& r) {
    r.Field("isFilled", isFilled);
    r.Field("fillSlider", fillSlider);
    r.Field("referenceObj", referenceObj);
    r.Field("fillAmount", fillAmount);
    r.Field("requiredItem", requiredItem);
}

void fuelControl::Start() {
    if (auto* lock = GetComponent<LockInteraction>())
        requiredItem = lock->requiredItem;
    else
        engine::Log::Warning("fuelControl: no LockInteraction on the tank " + gameObject().name);
    if (!referenceObj) engine::Log::Warning("fuelControl: no referenceObj set on " + gameObject().name);
}

void fuelControl::Update() {
    if (!fillSlider) return;
    engine::GameObject& gauge = fillSlider->gameObject();
    bool buttonShown = referenceObj && referenceObj->fillBtn && referenceObj->fillBtn->activeSelf();
    if (!buttonShown && gauge.activeSelf()) gauge.SetActive(false);
}

bool fuelControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "FillTank") return false;
    FillTank();
    return true;
}

void fuelControl::FillTank() {
    if (isFilled) return;
    Interaction* hand = referenceObj && referenceObj->playerHead ? referenceObj->playerHead->GetComponent<Interaction>()
                                                                 : nullptr;
    // By identity, like a lock: a tank without a required item fills with empty hands.
    if (!hand || hand->PickedItem.get() != requiredItem.get()) return;
    if (fillSlider && !fillSlider->gameObject().activeSelf()) fillSlider->gameObject().SetActive(true);
    // Summed in double: a float sum of 600 frames of 1/60 s stops just short of 1 and would
    // leave the tank unfilled after ten full seconds.
    if (static_cast<float>(poured_) != fillAmount) poured_ = fillAmount;
    poured_ += static_cast<double>(engine::Time::deltaTime()) / kFillSeconds;
    fillAmount = static_cast<float>(poured_);
    if (fillSlider) fillSlider->SetValue(fillAmount);
    if (poured_ >= 1) {
        if (auto* lock = GetComponent<LockInteraction>()) lock->locked = false;
        isFilled = true;
    }
}

}  // namespace captive
