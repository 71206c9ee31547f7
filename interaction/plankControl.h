// plankControl.h -- a boarded plank's breaking sound, played by its break animation's event.
#pragma once

#include <string_view>

#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class plankControl final : public engine::Component {
    ENGINE_COMPONENT(plankControl)
public:
    engine::Ref<engine::AudioSource> source;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
    void BreakSound();
};

}  // namespace captive
