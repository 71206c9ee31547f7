// BasicAnimatorPlayer.h -- holds its object's animator, looked up at start.
#pragma once

#include "platform/core/Reflect.h"

namespace engine {
class Animator;
}

namespace captive {

class BasicAnimatorPlayer final : public engine::Component {
    ENGINE_COMPONENT(BasicAnimatorPlayer)
public:
    engine::Ref<engine::Animator> anim;

    void Start() override;
};

}  // namespace captive
