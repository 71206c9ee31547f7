// KitGallery.h -- drives the kit gallery's sprite board: the two-finger turn, the walking
// sprite and the camera-follow switch (F), so each 2D helper can be seen and tested.
#pragma once

#include "platform/core/Reflect.h"

namespace captive {
class CameraFollow2D;
}

namespace app {

class KitGallery final : public engine::Component {
    ENGINE_COMPONENT(KitGallery)
public:
    engine::Ref<engine::Transform> board;   // turned by a two-finger twist
    engine::Ref<engine::Transform> walker;  // walks up and down the board (its depth follows)
    engine::Ref<captive::CameraFollow2D> follow;
    float walkSpeed = 1.5f;  // units a second
    float walkRange = 3;     // from its start, up and down

    void Start() override;
    void Update() override;
    void reflect(engine::Reflector& r) override;

private:
    float walkerStartY_ = 0;
    float walkDirection_ = 1;
};

}  // namespace app
