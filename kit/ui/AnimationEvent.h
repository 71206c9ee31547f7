// AnimationEvent.h -- fans an animation's numbered event out to handlers set in the scene.
#pragma once

#include <vector>

#include "kit/ui/MyEvent.h"
#include "platform/core/Reflect.h"

namespace captive {

class AnimationEvent final : public engine::Component {
    ENGINE_COMPONENT(AnimationEvent)
public:
    std::vector<MyEvent> customEvents;

    // Raises customEvents[eventIndex]; an index outside the list raises nothing.
    void anim_CustomEvent(int eventIndex);

    void reflect(engine::Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    bool ReceiveMessage(std::string_view method, const engine::MessageArg& arg) override;
};

}  // namespace captive
