// gameController.h -- the game scene's contact point: pause, look sensitivity, timed message line.
#pragma once

#include <string>

#include "kit/utils/ComponentSingleton.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace engine {
class UIText;
class UISlider;
}  // namespace engine

namespace captive {

class DisplayMessageController;
class FirstPersonController;
class codelockControl;

// The live one is ComponentSingleton's `instance`.
class gameController final : public ComponentSingleton<gameController> {
    ENGINE_COMPONENT(gameController)
public:

    engine::Ref<engine::GameObject> pauseMenu;
    engine::Ref<engine::UIText> hintText;
    engine::Ref<engine::UIText> keypadInfoText;
    engine::Ref<engine::UIText> keypadTypedText;
    engine::Ref<DisplayMessageController> messageController;
    engine::Ref<FirstPersonController> playerMovementController;
    engine::Ref<engine::UISlider> SensitivitySlider;
    // Set by the code lock's scene wiring once that component exists; not read here.
    engine::Ref<codelockControl> codeLock;

    void reflect(engine::Reflector& r) override;
    void Awake() override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    void ChangeSensitivity();
    void PauseGame();
    void ResumeGame();
    void MainMenu();
    void DisplayMessage(const std::string& _message, float _timer);
    // Not queued: each call runs its own sequence, so the oldest one to end hides the line.
    engine::Sequence DisplayMessageCourotine(std::string message, float timer);

    // The hint line fades in over this long when its object has a UIGroup.
    static constexpr float kHintFadeSeconds = 0.25f;

private:
    engine::SequenceHandle hintFade_;
};

}  // namespace captive
