// FirstPersonController01.h -- the movement controller without stamina: plain speeds, one
// animator bool ("Running"), no exhaustion. A scene may use it in place of FirstPersonController.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/fps/CurveControlledBob.h"
#include "platform/fps/LerpControlledBob.h"
#include "platform/fps/MouseLook.h"
#include "platform/physics/CollisionFlags.h"

namespace engine {
class Animator;
class Camera;
class CharacterController;
}  // namespace engine

namespace captive {

class EnemyAI;
class Player;
class scorpionAI;

class FirstPersonController01 final : public engine::Component {
    ENGINE_COMPONENT(FirstPersonController01)
public:
    bool useKeyboard = true;
    float forwardSpeed = 4, backwardSpeed = 2, sideSpeed = 3;
    engine::Vec2 RunAxis{};
    engine::Ref<EnemyAI> enemy;
    engine::Ref<scorpionAI> scorpion;
    float m_JumpSpeed = 10;
    float m_StickToGroundForce = 10;
    float m_GravityMultiplier = 2;
    engine::MouseLook mouseLook;
    bool m_UseHeadBob = true;
    engine::CurveControlledBob m_HeadBob;
    engine::LerpControlledBob m_JumpBob;
    float m_StepInterval = 5;
    engine::Ref<engine::Camera> m_Camera;
    bool m_Jump = false;
    engine::Vec2 m_Input{};
    engine::Vec3 m_MoveDir{};
    engine::Ref<engine::CharacterController> m_CharacterController;
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    engine::Vec3 m_OriginalCameraPosition{};
    bool m_Jumping = false;
    engine::Ref<engine::Animator> anim;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    // Reads the axes or RunAxis, sets "Running" and the playback speed, returns the speed.
    float GetInput();

private:
    engine::Ref<Player> player_;
    engine::Vec3 moveVelocity_{};  // the capsule's velocity before the current move
};

}  // namespace captive
