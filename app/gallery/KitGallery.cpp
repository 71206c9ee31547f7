// KitGallery.cpp -- the gestures come from the kit's touch maths, read once a frame.
#include "app/gallery/KitGallery.h"

#include "kit/ui/CameraFollow2D.h"
#include "kit/ui/DetectTouchMovement.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace app {

using BrennoUtils::MobileTouch::DetectTouchMovement;

void KitGallery::reflect(engine::Reflector& r) {
    r.Field("board", board);
    r.Field("walker", walker);
    r.Field("follow", follow);
    r.Field("walkSpeed", walkSpeed);
    r.Field("walkRange", walkRange);
}

void KitGallery::Start() {
    if (walker) walkerStartY_ = walker->position().y;
}

void KitGallery::Update() {
    DetectTouchMovement::Calculate();
    // The turn delta is already scaled by the kit's turn ratio.
    if (board && DetectTouchMovement::turnAngleDelta != 0)
        board->Rotate({0, 0, DetectTouchMovement::turnAngleDelta}, engine::Space::World);
    if (walker) {
        engine::Vec3 p = walker->position();
        p.y += walkDirection_ * walkSpeed * engine::Time::deltaTime();
        if (p.y > walkerStartY_ + walkRange) walkDirection_ = -1;
        if (p.y < walkerStartY_ - walkRange) walkDirection_ = 1;
        walker->SetPosition(p);
    }
    if (follow && engine::Input::GetKeyDown(engine::Key::F)) follow->allowFollow = !follow->allowFollow;
}

}  // namespace app
