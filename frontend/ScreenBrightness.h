// ScreenBrightness.h -- the player's brightness: the stored setting put on the renderer, its slider
// in the settings, and the calibration shown once, before the first game.
#pragma once

#include "platform/core/Object.h"

namespace engine {
class UIImage;
class UISlider;
}  // namespace engine

namespace captive {

class MenuManager;

class ScreenBrightness final : public engine::Component {
    ENGINE_COMPONENT(ScreenBrightness)
public:
    static constexpr float kDefault = 1.0f;
    // The calibration mark's grey on black: the darkest tone the game's shadows hide things in.
    static constexpr float kMarkLevel = 0.045f;

    engine::Ref<MenuManager> menu;                   // starts the game once the calibration is done
    engine::Ref<engine::UISlider> settingsSlider;    // the settings' brightness slider
    engine::Ref<engine::GameObject> calibration;     // the calibration panel, hidden until it is needed
    engine::Ref<engine::UISlider> calibrationSlider;
    engine::Ref<engine::UIImage> mark;

    // The stored brightness, clamped to what the renderer takes; kDefault when none is stored.
    static float Stored();
    // Stores it and puts it on the renderer.
    static void Store(float brightness);
    // Puts the stored brightness on the renderer, which keeps it across scenes.
    static void ApplyStored();
    // Whether the first game still waits for the calibration: nothing stored yet.
    static bool NeedsCalibration();

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // The start buttons: the calibration first if it was never done, else the game at once.
    void Play();
    // The settings slider moved: stored and shown at once.
    void AdjustBrightness();
    // The calibration slider moved: shown at once (stored when the player confirms), the mark retinted.
    void AdjustCalibration();
    // Done: stores the calibration's value, hides it, and starts the game it stood before.
    void ConfirmCalibration();

private:
    void TintMark(float brightness);
    bool startPending_ = false;
};

}  // namespace captive
