// FirstPersonController.h -- the player's movement controller: walking, running, look and stamina.
//
// Other components drive it by writing its fields (speeds, RunAxis, the mouse-look sensitivities
// and look vector) and by enabling or disabling it; it has no operations of its own for them.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/fps/CurveControlledBob.h"
#include "platform/fps/LerpControlledBob.h"
#include "platform/fps/MouseLook.h"
#include "platform/physics/CollisionFlags.h"

namespace engine {
class Animator;
class Camera;
class CharacterController;
class UIImage;
}  // namespace engine

namespace captive {

class EnemyAI;
class Player;
class scorpionAI;
class StaminaController;

class FirstPersonController final : public engine::Component {
    ENGINE_COMPONENT(FirstPersonController)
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
    engine::Ref<engine::UIImage> m_StaminaMeter;
    engine::Ref<StaminaController> m_StaminaController;
    engine::Ref<engine::GameObject> staminaIcon;
    engine::Ref<engine::GameObject> staminaWarning;
    engine::Ref<engine::Camera> m_Camera;
    bool m_Jump = false;
    engine::Vec2 m_Input{};
    engine::Vec3 m_MoveDir{};
    float m_StaminaLeft = 1;
    float m_StaminaDrainTime = 7;
    float m_StaminaRechargePerCycle = 10;
    float m_TotalStamina = 100;
    bool m_IsRunning = false;
    bool m_IsExausted = false;
    bool m_IsResting = false;
    bool m_CanMove = true;
    engine::Ref<engine::CharacterController> m_CharacterController;
    engine::CollisionFlags m_CollisionFlags = engine::CollisionFlags::None;
    bool m_PreviouslyGrounded = false;
    engine::Vec3 m_OriginalCameraPosition{};
    bool m_Jumping = false;
    engine::Ref<engine::Animator> anim;
    float speedMultiplier = 0.7f;
    float _restiingTime = 2.5f;
    float _restingElapsed = 0;
    float _recoveryPerCycleTime = 0.25f;
    bool _staminaIncrese = false;
    float _recoveryPerCycleElapsed = 0;

    // Joystick or axis values above this are a run; at or below, a walk.
    static constexpr float kRunThreshold = 0.85f;
    // Inputs below this on both axes (signed) count as resting.
    static constexpr float kRestThreshold = 0.2f;
    static constexpr float kWalkMultiplier = 0.7f;
    static constexpr float kRunMultiplier = 1.2f;
    static constexpr float kRunMultiplierNoStamina = 0.9f;
    static constexpr float kExhaustedSeconds = 12;

    void reflect(engine::Reflector& r) override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnControllerColliderHit(const engine::ControllerColliderHit& hit) override;

    // The input step of a physics step: reads the axes or RunAxis, drives the animator and the
    // run/rest flags, and returns the speed (units per second).
    float GetInput();
    void UpdateStamina();
    void RecoverStamina();
    engine::Sequence Exhausted();
    // The switch's state; without a switch, the stored choice read at the first frame.
    bool useStamina() const;

private:
    engine::Ref<Player> player_;
    engine::Vec3 moveVelocity_{};  // the capsule's velocity before the current move
    bool storedStamina_ = true;
};

}  // namespace captive
