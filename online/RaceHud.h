// RaceHud.h -- the rival's latest milestone as one short line over the game ("Rival: day 3").
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/Object.h"

namespace engine {
class UIText;
}

namespace captive {

class RaceHud final : public engine::Component {
    ENGINE_COMPONENT(RaceHud)
public:
    // The line; its object shows only while a race has news of the rival.
    engine::Ref<engine::UIText> rivalText;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;

private:
    uint64_t shown_ = UINT64_MAX;  // the controller's revision last drawn
};

}  // namespace captive
