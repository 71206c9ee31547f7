// StaminaController.cpp -- the stamina switch and its stored value.
#include "player/StaminaController.h"

#include "game/PrefKeys.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIImage.h"

namespace captive {

// Keeps an on/off stamina choice in the preferences and shows it on two images and two labels.
// Start loads the choice and the toggle message flips it; both then go through
// UpdateStaminaButton, which redraws and stores it.
void StaminaController::reflect(engine::Reflector& r) {
    r.Field("staminaMeter01", staminaMeter01);
    r.Field("staminaMeter02", staminaMeter02);
    r.Field("onLabel", onLabel);
    r.Field("offLabel", offLabel);
}

void StaminaController::Start() {
    // With nothing stored the default of 1 means on; a stored value other than 1 reads as off.
    _useStamina = engine::Prefs::GetInt(PrefKeys::Stamina, 1) == 1;
    UpdateStaminaButton();
}

bool StaminaController::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "OnClick_StaminaToggle") return false;
    OnClick_StaminaToggle();
    return true;
}

void StaminaController::OnClick_StaminaToggle() {
    _useStamina = !_useStamina;
    UpdateStaminaButton();
}

void StaminaController::UpdateStaminaButton() {
    const float alpha = _useStamina ? 1.0f : 0.5f;
    for (engine::UIImage* img : {staminaMeter01.get(), staminaMeter02.get()}) {
        if (!img) continue;
        engine::Color c = img->color();
        c.a = alpha;
        img->SetColor(c);
    }
    if (engine::GameObject* on = onLabel.get()) on->SetActive(_useStamina);
    if (engine::GameObject* off = offLabel.get()) off->SetActive(!_useStamina);
    // Start reaches this too, so a first run writes 1 before the switch is ever touched.
    engine::Prefs::SetInt(PrefKeys::Stamina, _useStamina ? 1 : 0);
}

}  // namespace captive
