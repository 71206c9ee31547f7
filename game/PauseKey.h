// PauseKey.h -- the keyboard's and the gamepad's way into and out of the pause menu: Escape, P or
// the pad's Start do what the on-screen pause button and the menu's resume button do.
#pragma once

#include "platform/core/Object.h"

namespace captive {

class PauseKey final : public engine::Component {
    ENGINE_COMPONENT(PauseKey)
public:
    // Pausing is offered only while this button shows (not under the day title, a capture or an ending).
    engine::Ref<engine::GameObject> pauseButton;

    void reflect(engine::Reflector& r) override;
    void Update() override;
};

}  // namespace captive
