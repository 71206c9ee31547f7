// SandboxPlayer.cpp -- sandbox first-person movement.
#include "app/sandbox/SandboxPlayer.h"

#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"

namespace app {

using namespace engine;

// Moves a first-person character by keyboard and mouse. Start fetches the controller and ties
// mouse look and head bob to the camera; Update turns the view first, so the movement follows this
// frame's heading. Without a camera the body still moves, and without a controller only the view
// turns.
void SandboxPlayer::reflect(Reflector& r) {
    r.Field("runSpeed", runSpeed);
    r.Field("jumpSpeed", jumpSpeed);
    r.Field("gravityMultiplier", gravityMultiplier);
    r.Field("cameraTransform", cameraTransform);
}

void SandboxPlayer::Start() {
    controller_ = gameObject().GetComponent<CharacterController>();
    if (Transform* cam = cameraTransform.get()) {
        mouseLook.Init(transform(), *cam);
        headBob.Setup(*cam, 1.6f);
    }
}

void SandboxPlayer::Update() {
    Transform* cam = cameraTransform.get();
    if (cam) {
        mouseLook.UpdateCursorLock();
        mouseLook.LookRotation(transform(), *cam);
    }
    if (!controller_) return;

    Vec2 in{Input::GetAxis("Horizontal"), Input::GetAxis("Vertical")};
    // Caps diagonals at full speed: (1,1) becomes about (0.71,0.71), while a half-pressed stick
    // keeps its smaller value.
    if (in.SqrLength() > 1) in = in.Normalized();
    Vec3 move = (transform().right() * in.x + transform().forward() * in.y) * runSpeed;

    if (controller_->isGrounded()) {
        verticalSpeed_ = -1.0f;  // keeps the capsule pressed onto slopes and steps
        if (Input::GetButtonDown("Jump")) verticalSpeed_ = jumpSpeed;
    } else {
        // Gravity adds to a speed here, and Move below turns speed into distance, so deltaTime is
        // rightly applied twice.
        verticalSpeed_ += -9.81f * gravityMultiplier * Time::deltaTime();
    }
    move.y = verticalSpeed_;
    controller_->Move(move * Time::deltaTime());

    Vec3 v = controller_->velocity();
    float speed = Vec2{v.x, v.z}.Length();
    if (cam && controller_->isGrounded() && speed > 0.1f) cam->SetLocalPosition(headBob.DoHeadBob(speed));
}

}  // namespace app
