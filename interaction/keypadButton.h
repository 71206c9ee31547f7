// keypadButton.h -- one key of the code lock's keypad (digits 1-9, confirm 10).
#pragma once

#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class keypadButton final : public engine::Component {
    ENGINE_COMPONENT(keypadButton)
public:
    int btnValue = 0;
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void PressSound();
};

}  // namespace captive
