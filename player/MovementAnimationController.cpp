// MovementAnimationController.cpp -- position sampled each physics step and after each frame.
#include "player/MovementAnimationController.h"

#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

// Measures how far the object has moved since the position held at the last physics step and feeds
// the square to an animator float. FixedUpdate fixes the starting point, and LateUpdate samples
// the end point.
void MovementAnimationController::reflect(engine::Reflector& r) {
    r.Field("MovementAnimationParameter", MovementAnimationParameter);
}

void MovementAnimationController::Start() {
    animator = GetComponent<engine::Animator>();
    if (!animator) engine::Log::Warning("MovementAnimationController: no Animator on " + name());
    currentPos = transform().position();
}

// Frames without a physics step between them keep measuring from this same point.
void MovementAnimationController::FixedUpdate() { previousPos = currentPos; }

void MovementAnimationController::LateUpdate() {
    currentPos = transform().position();
    // Squared units: a move of 0.1 gives 0.01.
    velocity = engine::SqrDistance(previousPos, currentPos);
    if (engine::Animator* a = animator.get(); a && !MovementAnimationParameter.empty())
        a->SetFloat(MovementAnimationParameter, velocity);
}

}  // namespace captive
