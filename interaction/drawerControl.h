// drawerControl.h -- a sliding drawer: eases its local position towards open or shut every frame;
// items laid in it are its children and slide with it.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
}

namespace captive {

class drawerControl final : public engine::Component {
    ENGINE_COMPONENT(drawerControl)
public:
    bool open = false;
    engine::Vec3 openPos{};
    engine::Vec3 closePos{};
    engine::Ref<engine::AudioSource> source;

    // Share of the remaining distance covered per second of frame time.
    static constexpr float kSlideRate = 12;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;

    // Plays the drawer's sound and toggles open/shut; the slide follows in Update.
    void ChangeDoorState();
};

}  // namespace captive
