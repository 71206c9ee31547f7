// PauseKey.cpp -- Escape / P / pad Start toggle the pause through the game controller.
#include "game/PauseKey.h"

#include "game/gameController.h"
#include "platform/core/Reflect.h"
#include "platform/input/Input.h"

namespace captive {

// Polls the pause inputs each frame and picks the action from what is showing: an open pause menu
// resumes, otherwise a visible pause button pauses.
void PauseKey::reflect(engine::Reflector& r) { r.Field("pauseButton", pauseButton); }

void PauseKey::Update() {
    using engine::Input;
    using engine::Key;
    if (Input::sentToBackground()) {
        // Away from the game (tab hidden, window minimised): come back to the pause menu.
        gameController* game = gameController::instance.get();
        engine::GameObject* menu = game ? game->pauseMenu.get() : nullptr;
        engine::GameObject* button = pauseButton.get();
        if (game && !(menu && menu->activeInHierarchy()) && button && button->activeInHierarchy()) game->PauseGame();
        return;
    }
    if (!Input::GetKeyDown(Key::Escape) && !Input::GetKeyDown(Key::P) &&
        !Input::GetGamepadButtonDown(engine::GamepadButton::Start))
        return;
    gameController* game = gameController::instance.get();
    if (!game) return;
    engine::GameObject* menu = game->pauseMenu.get();
    if (menu && menu->activeInHierarchy()) {
        game->ResumeGame();
        return;
    }
    engine::GameObject* button = pauseButton.get();
    if (button && button->activeInHierarchy()) game->PauseGame();
}

}  // namespace captive
