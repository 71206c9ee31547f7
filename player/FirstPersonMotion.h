// FirstPersonMotion.h -- the look, landing, gravity, capsule move, camera bob and push shared by the
// two movement controllers (FirstPersonController and FirstPersonController01), which carry the
// same field names; each keeps its own input step.
#pragma once

#include "enemies/EnemyAI.h"
#include "enemies/scorpionAI.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/ControllerColliderHit.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace captive::fpsmotion {

// The scene fields both controllers share, in their declaration order.
template <class Controller>
void ReflectSharedFields(engine::Reflector& r, Controller& c) {
    r.Field("useKeyboard", c.useKeyboard);
    r.Field("forwardSpeed", c.forwardSpeed);
    r.Field("backwardSpeed", c.backwardSpeed);
    r.Field("sideSpeed", c.sideSpeed);
    r.Field("RunAxis", c.RunAxis);
    r.Field("enemy", c.enemy);
    r.Field("scorpion", c.scorpion);
    r.Field("m_JumpSpeed", c.m_JumpSpeed);
    r.Field("m_StickToGroundForce", c.m_StickToGroundForce);
    r.Field("m_GravityMultiplier", c.m_GravityMultiplier);
    r.Field("mouseLook", c.mouseLook);
    r.Field("m_UseHeadBob", c.m_UseHeadBob);
    r.Field("m_HeadBob", c.m_HeadBob);
    r.Field("m_JumpBob", c.m_JumpBob);
    r.Field("m_StepInterval", c.m_StepInterval);
}

// Above this on either axis the walk and run animations play at full speed, else at kSlowAnimSpeed.
inline constexpr float kFullAnimThreshold = 0.5f;
inline constexpr float kSlowAnimSpeed = 0.6f;

// A hunter that is not in the scene has caught nobody.
inline bool EnemyLetsPlayerLive(const engine::Ref<EnemyAI>& e) {
    const EnemyAI* p = e.get();
    return !p || p->playerAlive;
}
inline bool ScorpionLetsPlayerLive(const engine::Ref<scorpionAI>& s) {
    const scorpionAI* p = s.get();
    return !p || p->playerAlive;
}
template <class C>
bool HuntersLetPlayerLive(const C& c) {
    return EnemyLetsPlayerLive(c.enemy) && ScorpionLetsPlayerLive(c.scorpion);
}

// The input step's h and v: the keyboard axes, or the joystick's RunAxis.
template <class C>
engine::Vec2 ReadMoveAxes(const C& c) {
    if (c.useKeyboard) return {engine::Input::GetAxis("Horizontal"), engine::Input::GetAxis("Vertical")};
    return c.RunAxis;
}

inline float AnimSpeedFor(float h, float v) {
    return v > kFullAnimThreshold || h > kFullAnimThreshold ? 1.0f : kSlowAnimSpeed;
}

// The scene's main camera, else a camera under the body (a body built without the tag).
inline engine::Camera* FindCamera(engine::Component& self) {
    if (engine::Camera* c = engine::Camera::main()) return c;
    return self.GetComponentInChildren<engine::Camera>(true);
}

// First frame: capsule, camera, head bob, look targets.
template <class C>
void Start(C& c, const char* who) {
    c.m_CharacterController = c.template GetComponent<engine::CharacterController>();
    if (!c.m_CharacterController) engine::Log::Warning(std::string(who) + ": no CharacterController on " + c.name());
    c.m_Camera = FindCamera(c);
    if (engine::Camera* cam = c.m_Camera.get()) {
        c.m_OriginalCameraPosition = cam->transform().localPosition();
        c.m_HeadBob.Setup(cam->transform(), c.m_StepInterval);
        c.mouseLook.Init(c.transform(), cam->transform());
    } else {
        engine::Log::Warning(std::string(who) + ": no camera; the view does not turn or bob");
    }
    c.m_Jumping = false;
}

// Frame steps 1 to 4: look (unless caught), jump latch, landing, walking off an edge. Returns
// the grounded state for the caller to remember after its own frame work.
template <class C>
bool FrameLookAndLanding(C& c) {
    engine::Camera* cam = c.m_Camera.get();
    if (cam && EnemyLetsPlayerLive(c.enemy)) {
        if (c.useKeyboard)
            c.mouseLook.LookRotation(c.transform(), cam->transform());
        else
            c.mouseLook.LookRotation(c.transform(), cam->transform(), c.mouseLook.lookAxis);
    }
    if (!c.m_Jump) c.m_Jump = engine::Input::GetButtonDown("Jump");

    const engine::CharacterController* cc = c.m_CharacterController.get();
    const bool grounded = cc && cc->isGrounded();
    if (!c.m_PreviouslyGrounded && grounded) {
        c.StartCoroutine(c.m_JumpBob.DoBobCycle());
        c.m_MoveDir.y = 0;
        c.m_Jumping = false;
    }
    if (!grounded && !c.m_Jumping && c.m_PreviouslyGrounded) c.m_MoveDir.y = 0;
    return grounded;
}

// Camera height: the head bob while moving on the ground, else the rest height; both minus the
// landing dip.
template <class C>
void UpdateCameraPosition(C& c, float speed) {
    if (!c.m_UseHeadBob) return;
    engine::Camera* cam = c.m_Camera.get();
    const engine::CharacterController* cc = c.m_CharacterController.get();
    if (!cam || !cc) return;
    engine::Transform& t = cam->transform();
    const float moving = cc->velocity().Length();
    engine::Vec3 pos;
    if (moving > 0 && cc->isGrounded()) {
        pos = c.m_HeadBob.DoHeadBob(moving + speed);
        pos.y -= c.m_JumpBob.Offset();
    } else {
        pos = t.localPosition();
        pos.y = c.m_OriginalCameraPosition.y - c.m_JumpBob.Offset();
    }
    t.SetLocalPosition(pos);
}

// Physics steps 2 to 5 once the input step has yielded `speed`. `moveVelocity` receives the
// capsule's velocity before this move: hits are reported from inside the move, and a capsule
// pressed against a crate has no velocity left after it, so the push uses the approach speed.
template <class C>
void FixedMove(C& c, float speed, engine::Vec3& moveVelocity) {
    const engine::Transform& body = c.transform();
    // Neither normalized nor projected on the ground: the body only yaws.
    const engine::Vec3 desired = body.forward() * c.m_Input.y + body.right() * c.m_Input.x;
    c.m_MoveDir.x = desired.x * speed;
    c.m_MoveDir.z = desired.z * speed;

    engine::CharacterController* cc = c.m_CharacterController.get();
    const float dt = engine::Time::deltaTime();
    if (cc && cc->isGrounded()) {
        c.m_MoveDir.y = -c.m_StickToGroundForce;
        if (c.m_Jump) {
            c.m_MoveDir.y = c.m_JumpSpeed;
            c.m_Jump = false;
            c.m_Jumping = true;
        }
    } else {
        c.m_MoveDir += engine::Physics::gravity() * c.m_GravityMultiplier * dt;
    }
    // Disabled while hiding and during a death scene.
    if (cc && cc->isActiveAndEnabled()) {
        moveVelocity = cc->velocity();
        c.m_CollisionFlags = cc->Move(c.m_MoveDir * dt);
    }

    UpdateCameraPosition(c, speed);
    c.mouseLook.UpdateCursorLock();
}

// Shoves loose rigid bodies the capsule walks into (not what it stands on). m_CollisionFlags
// still holds the previous move's flags here.
template <class C>
void PushHit(C& c, const engine::ControllerColliderHit& hit, engine::Vec3 moveVelocity) {
    if (c.m_CollisionFlags == engine::CollisionFlags::Below) return;
    engine::Rigidbody* rb = hit.rigidbody();
    if (!rb || rb->isKinematic()) return;
    rb->AddForceAtPosition(moveVelocity * 0.1f, hit.point, engine::ForceMode::Impulse);
}

// Speed by direction: side speed for any sideways input, then backward or forward win.
inline float DirectionalSpeed(float h, float v, float forward, float backward, float side) {
    float speed = forward;
    if (h != 0) speed = side;
    if (v < 0) speed = backward;
    if (v > 0) speed = forward;
    return speed;
}

inline engine::Vec2 ClampedInput(float h, float v) {
    engine::Vec2 in{h, v};
    if (in.SqrLength() > 1) in = in.Normalized();
    return in;
}

}  // namespace captive::fpsmotion
