// FirstPersonController.cpp -- look and stamina each frame, input and the capsule move each physics
// step, the twelve-second exhaustion sequence.
#include "player/FirstPersonController.h"

#include "game/PrefKeys.h"
#include "platform/anim/Animator.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/ui/UIImage.h"
#include "player/FirstPersonMotion.h"
#include "player/Player.h"
#include "player/StaminaController.h"

namespace captive {

// Turns move input into capsule speed and keeps a stamina fraction, 1 being full, that running
// spends and rest restores. FixedUpdate calls GetInput, which sets m_IsRunning and m_IsResting;
// UpdateStamina reads both flags from Update to drain or refill m_StaminaLeft. At zero it starts
// Exhausted, and while m_IsExausted is set FixedUpdate skips GetInput, so the flags keep the
// resting values that the sequence gave them. Start comes first, since it finds the animator and
// player and loads the stored stamina choice.
void FirstPersonController::reflect(engine::Reflector& r) {
    fpsmotion::ReflectSharedFields(r, *this);
    r.Field("m_StaminaMeter", m_StaminaMeter);
    r.Field("m_StaminaController", m_StaminaController);
    r.Field("staminaIcon", staminaIcon);
    r.Field("staminaWarning", staminaWarning);
    r.Field("m_StaminaLeft", m_StaminaLeft);
    r.Field("m_StaminaDrainTime", m_StaminaDrainTime);
    r.Field("m_StaminaRechargePerCycle", m_StaminaRechargePerCycle);
    r.Field("m_TotalStamina", m_TotalStamina);
    r.Field("m_IsRunning", m_IsRunning);
    r.Field("m_IsExausted", m_IsExausted);
    r.Field("m_IsResting", m_IsResting);
    r.Field("m_CanMove", m_CanMove);
    r.Field("speedMultiplier", speedMultiplier);
    r.Field("_restiingTime", _restiingTime);
    r.Field("_recoveryPerCycleTime", _recoveryPerCycleTime);
    // Divisors: a zero would turn the bar into NaN.
    if (!(m_StaminaDrainTime > 0)) {
        engine::Log::Warning("FirstPersonController: m_StaminaDrainTime must be above 0; using 7");
        m_StaminaDrainTime = 7;
    }
    // The negated comparison also catches NaN, which a plain <= 0 test would let through.
    if (!(m_TotalStamina > 0)) {
        engine::Log::Warning("FirstPersonController: m_TotalStamina must be above 0; using 100");
        m_TotalStamina = 100;
    }
}

void FirstPersonController::Start() {
    fpsmotion::Start(*this, "FirstPersonController");
    anim = GetComponentInChildren<engine::Animator>(true);
    player_ = GetComponent<Player>();
    // With nothing stored the default of 1 turns stamina on.
    storedStamina_ = engine::Prefs::GetInt(PrefKeys::Stamina, 1) == 1;
    if (StaminaController* s = m_StaminaController.get()) {
        // The switch sits in the hidden pause menu, whose first frame may come long after ours:
        // the stored choice applies from the start of play, not from the first pause.
        s->_useStamina = storedStamina_;
    } else {
        engine::Log::Warning("FirstPersonController: no m_StaminaController set; stamina follows the stored choice");
    }
}

bool FirstPersonController::useStamina() const {
    const StaminaController* s = m_StaminaController.get();
    // The controller's switch wins when there is one, so a change made there during play takes
    // effect at the next call.
    return s ? s->UseStamina() : storedStamina_;
}

void FirstPersonController::Update() {
    const bool grounded = fpsmotion::FrameLookAndLanding(*this);
    // Off, the bar still refills to full after resting.
    if (useStamina() || m_StaminaLeft < 1) UpdateStamina();
    // Written last, so during the landing check the field still holds the previous frame's value.
    m_PreviouslyGrounded = grounded;
}

void FirstPersonController::FixedUpdate() {
    // Exhausted: no speed, and m_Input keeps its last value (times 0).
    const float speed = m_CanMove && !m_IsExausted ? GetInput() : 0.0f;
    fpsmotion::FixedMove(*this, speed, moveVelocity_);
}

float FirstPersonController::GetInput() {
    const engine::Vec2 axes = fpsmotion::ReadMoveAxes(*this);
    const float h = axes.x, v = axes.y;
    engine::Animator* a = anim.get();
    if (fpsmotion::HuntersLetPlayerLive(*this) && (v > 0 || h > 0)) {
        const Player* p = player_.get();
        if (!(p && p->isHiding)) {
            // Each axis is tested alone: a diagonal with both axes at or below the threshold is
            // still a walk.
            const bool run = v > kRunThreshold || h > kRunThreshold;
            if (a) {
                a->SetBool("Running", run);
                a->SetBool("Walking", !run);
            }
            if (run)
                speedMultiplier = useStamina() ? kRunMultiplier : kRunMultiplierNoStamina;
            else
                speedMultiplier = kWalkMultiplier;
            m_IsRunning = run;
            if (a) a->speed = fpsmotion::AnimSpeedFor(h, v);
        }
    } else {
        if (a) {
            a->SetBool("Running", false);
            a->SetBool("Walking", false);
        }
        m_IsRunning = false;
    }
    float speed = fpsmotion::DirectionalSpeed(h, v, forwardSpeed, backwardSpeed, sideSpeed);
    m_Input = fpsmotion::ClampedInput(h, v);
    // Signed: walking backward or to the left counts as resting too.
    m_IsResting = h < kRestThreshold && v < kRestThreshold;
    return speed * speedMultiplier;
}

void FirstPersonController::UpdateStamina() {
    const float dt = engine::Time::deltaTime();
    const bool on = useStamina();
    if (m_IsRunning && on) {
        // The drain time is the seconds of running that empty a full bar: with 7, a frame of 0.07
        // s takes 0.01.
        if (m_StaminaLeft > 0) m_StaminaLeft -= dt / m_StaminaDrainTime;
        // The last step usually overshoots, for example 0.004 - 0.01, and the bar must not go
        // below empty.
        if (m_StaminaLeft < 0) m_StaminaLeft = 0;
    } else if (_staminaIncrese) {
        if (m_StaminaLeft < 1) RecoverStamina();
        if (m_StaminaLeft > 1) {
            m_StaminaLeft = 1;
            _recoveryPerCycleElapsed = 0;
        }
    }

    // Refilling needs more than _restiingTime seconds of unbroken rest; one frame of movement
    // restarts the count. As this runs after the refill step, a newly set _staminaIncrese first
    // counts in the next frame.
    if (m_IsResting) {
        _restingElapsed += dt;
        if (_restingElapsed > _restiingTime) _staminaIncrese = true;
    } else {
        _staminaIncrese = false;
        _restingElapsed = 0;
    }

    if (on && m_StaminaLeft <= 0 && !m_IsExausted) {
        // Set before the sequence starts, so further frames at zero stamina cannot start a second
        // one.
        m_IsExausted = true;
        StartCoroutine(Exhausted());
    }
    if (engine::UIImage* bar = m_StaminaMeter.get()) bar->SetFillAmount(m_StaminaLeft);
}

void FirstPersonController::RecoverStamina() {
    if (_recoveryPerCycleElapsed < _recoveryPerCycleTime) _recoveryPerCycleElapsed += engine::Time::deltaTime();
    if (_recoveryPerCycleElapsed >= _recoveryPerCycleTime) {
        // Adds one cycle's share of the bar: a cycle of 0.5 s, a recharge of 10 and a total of 100
        // give 0.5 * 10 / 100 = 0.05. The recharge value is thus points per second on the
        // m_TotalStamina scale, while m_StaminaLeft stays a fraction.
        m_StaminaLeft += _recoveryPerCycleTime * m_StaminaRechargePerCycle / m_TotalStamina;
        _recoveryPerCycleElapsed = 0;
    }
}

engine::Sequence FirstPersonController::Exhausted() {
    if (engine::Animator* a = anim.get()) {
        a->SetTrigger("Exausted");
        a->SetBool("Running", false);
        a->SetBool("Walking", false);
    }
    // GetInput no longer updates these two flags during exhaustion, so they are set by hand:
    // resting lets the refill timer run, and clearing m_IsRunning stops the drain.
    m_IsResting = true;
    m_IsRunning = false;
    if (staminaIcon) staminaIcon->SetActive(false);
    if (staminaWarning) staminaWarning->SetActive(true);

    // The input step is skipped meanwhile, so the player stays at rest and starts refilling.
    co_await engine::WaitSeconds(kExhaustedSeconds);

    // One extra cycle lifts the bar above zero even if resting has refilled nothing yet; at zero,
    // the next UpdateStamina would start the exhaustion again as soon as m_IsExausted is cleared.
    m_StaminaLeft += _recoveryPerCycleTime * m_StaminaRechargePerCycle / m_TotalStamina;
    m_IsExausted = false;
    m_CanMove = true;
    if (staminaIcon) staminaIcon->SetActive(true);
    if (staminaWarning) staminaWarning->SetActive(false);
}

void FirstPersonController::OnControllerColliderHit(const engine::ControllerColliderHit& hit) {
    // Uses the same moveVelocity_ that FixedUpdate hands to FixedMove, so the push is based on the
    // controller's own movement.
    fpsmotion::PushHit(*this, hit, moveVelocity_);
}

}  // namespace captive
