// ScreenBrightness.cpp -- the "Brightness" preference, its slider and the first-play calibration.
#include "frontend/ScreenBrightness.h"

#include <algorithm>
#include <cmath>

#include "frontend/MenuManager.h"
#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UISlider.h"

namespace captive {

namespace {

// Each brightness that reaches the renderer or the preferences from here passes through one clamp,
// which also turns NaN and infinities into the default. Two sliders edit the same preference: the
// settings slider stores on each move, while the calibration slider only previews until it is
// confirmed. Play either opens the calibration panel or starts the game, and ConfirmCalibration
// picks up the start that Play left pending.
float Clamped(float b) {
    if (!std::isfinite(b)) return ScreenBrightness::kDefault;
    return std::clamp(b, engine::RenderSystem::kMinBrightness, engine::RenderSystem::kMaxBrightness);
}

void Show(float brightness) {
    if (auto* rs = engine::RenderSystem::Get()) rs->SetBrightness(brightness);
}

}  // namespace

float ScreenBrightness::Stored() { return Clamped(engine::Prefs::GetFloat(PrefKeys::Brightness, kDefault)); }

void ScreenBrightness::Store(float brightness) {
    const float b = Clamped(brightness);
    engine::Prefs::SetFloat(PrefKeys::Brightness, b);
    Show(b);
}

void ScreenBrightness::ApplyStored() { Show(Stored()); }

// The key's presence decides, not its value, so a Store from the settings slider also ends the
// need for calibration.
bool ScreenBrightness::NeedsCalibration() { return !engine::Prefs::HasKey(PrefKeys::Brightness); }

void ScreenBrightness::reflect(engine::Reflector& r) {
    r.Field("menu", menu);
    r.Field("settingsSlider", settingsSlider);
    r.Field("calibration", calibration);
    r.Field("calibrationSlider", calibrationSlider);
    r.Field("mark", mark);
}

void ScreenBrightness::Start() {
    const float b = Stored();
    Show(b);
    // Without notifying: a slider set from the store must not count as the player's choice.
    if (engine::UISlider* s = settingsSlider.get()) s->SetValueWithoutNotify(b);
    if (engine::UISlider* s = calibrationSlider.get()) s->SetValueWithoutNotify(b);
    TintMark(b);
}

void ScreenBrightness::Play() {
    // With no panel linked the calibration is skipped and the game starts at once; nothing is
    // stored then.
    if (NeedsCalibration() && calibration) {
        const float b = Stored();
        if (engine::UISlider* s = calibrationSlider.get()) s->SetValueWithoutNotify(b);
        TintMark(b);
        calibration->SetActive(true);
        startPending_ = true;
        return;
    }
    if (MenuManager* m = menu.get()) m->StartGame();
    else engine::Log::Warning("ScreenBrightness: no menu to start the game");
}

void ScreenBrightness::AdjustBrightness() {
    if (engine::UISlider* s = settingsSlider.get()) Store(s->value());
    // Reads the value back through the clamp, so the other slider shows what was kept.
    if (engine::UISlider* s = calibrationSlider.get()) s->SetValueWithoutNotify(Stored());
}

void ScreenBrightness::AdjustCalibration() {
    engine::UISlider* s = calibrationSlider.get();
    if (!s) return;
    // The same clamp as in Store, so the preview matches what confirming will save.
    const float b = Clamped(s->value());
    Show(b);
    TintMark(b);
}

void ScreenBrightness::ConfirmCalibration() {
    // Without a slider this writes the stored value or the default, so the key exists afterwards
    // and the next Play goes straight to the game.
    Store(calibrationSlider ? calibrationSlider->value() : Stored());
    if (engine::UISlider* s = settingsSlider.get()) s->SetValueWithoutNotify(Stored());
    if (engine::GameObject* c = calibration.get()) c->SetActive(false);
    // A confirm that no Play led to ends here, with the value stored and the panel hidden.
    if (!startPending_) return;
    // Cleared before the start, so a second confirm cannot start the game again.
    startPending_ = false;
    if (MenuManager* m = menu.get()) m->StartGame();
}

// The interface is drawn after the picture's brightness is applied, so the mark takes the same
// curve here: it brightens exactly as the game's dark corners do.
void ScreenBrightness::TintMark(float brightness) {
    engine::UIImage* img = mark.get();
    if (!img) return;
    const float v = engine::RenderSystem::BrightnessCurve(kMarkLevel, brightness);
    img->SetColor({v, v, v, 1});
}

bool ScreenBrightness::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "Play") Play();
    else if (method == "AdjustBrightness") AdjustBrightness();
    else if (method == "AdjustCalibration") AdjustCalibration();
    else if (method == "ConfirmCalibration") ConfirmCalibration();
    else return false;
    return true;
}

}  // namespace captive
