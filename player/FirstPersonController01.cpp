// FirstPersonController01.cpp -- the stamina-less controller's input step; the rest is shared.
#include "player/FirstPersonController01.h"

#include "platform/anim/Animator.h"
#include "platform/core/Reflect.h"
#include "player/FirstPersonMotion.h"
#include "player/Player.h"

namespace captive {

// Binds the shared movement templates to this component. Each frame turns the view and detects
// landings; each physics step runs GetInput first and hands its speed to FixedMove. GetInput also
// leaves the direction in m_Input for FixedMove, and moveVelocity_ carries the pre-move velocity
// to the hit callback.
void FirstPersonController01::reflect(engine::Reflector& r) {
    fpsmotion::ReflectSharedFields(r, *this);
}

void FirstPersonController01::Start() {
    fpsmotion::Start(*this, "FirstPersonController01");
    anim = GetComponentInChildren<engine::Animator>(true);
    player_ = GetComponent<Player>();
}

void FirstPersonController01::Update() { m_PreviouslyGrounded = fpsmotion::FrameLookAndLanding(*this); }

void FirstPersonController01::FixedUpdate() { fpsmotion::FixedMove(*this, GetInput(), moveVelocity_); }

float FirstPersonController01::GetInput() {
    const engine::Vec2 axes = fpsmotion::ReadMoveAxes(*this);
    const float h = axes.x, v = axes.y;
    const Player* p = player_.get();
    const bool moving = fpsmotion::HuntersLetPlayerLive(*this) && !(p && p->isHiding) && (v > 0 || h > 0);
    if (engine::Animator* a = anim.get()) {
        a->SetBool("Running", moving);
        // Playback speed is left at its last value while not moving.
        if (moving) a->speed = fpsmotion::AnimSpeedFor(h, v);
    }
    m_Input = fpsmotion::ClampedInput(h, v);
    // Only the signs of h and v matter here: h = 1, v = -1 returns backwardSpeed.
    return fpsmotion::DirectionalSpeed(h, v, forwardSpeed, backwardSpeed, sideSpeed);
}

void FirstPersonController01::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    fpsmotion::PushHit(*this, hit, moveVelocity_);
}

}  // namespace captive
