// Animator.h -- a state machine of clips on an object, driven by named parameters.
//
// Parameters, the state and the clip time are built from the controller on first use and reset
// to the defaults when the component is enabled again after being disabled. Updated by the
// AnimationSystem after LateUpdate with scaled time; clip events call SendMessage on this object.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/anim/ClipPlayback.h"
#include "platform/core/Object.h"

namespace engine {

class Animator final : public Component {
    ENGINE_COMPONENT(Animator)
public:
    std::string controller;             // asset name (data/anim/<name>.json)
    AnimatorController controllerData;  // inline state machine; used when it has states
    std::vector<AnimationClip> clips;   // inline clips, found by name before the library
    float speed = 1;                    // playback speed multiplier

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // Replaces the state machine (the next use rebuilds parameters and state).
    void SetController(std::shared_ptr<const AnimatorController> c);
    const AnimatorController* runtimeController();

    // Unknown names and type mismatches warn once per name and are ignored (getters read 0/false).
    void SetBool(std::string_view name, bool v);
    void SetFloat(std::string_view name, float v);
    void SetInteger(std::string_view name, int v);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool GetBool(std::string_view name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);
    bool HasParameter(std::string_view name);

    // Switches now; the clip starts at normalizedTime. Unknown states warn and change nothing.
    void Play(std::string_view state, float normalizedTime = 0);
    // Empty when there is no controller.
    const std::string& currentStateName();
    // Accepts "State" or "Base Layer.State".
    bool IsName(std::string_view state);
    float normalizedTime();

    // One update of `dt` scaled seconds: clip time, pose, events, then at most one transition.
    void Tick(float dt);

private:
    friend class AnimationSystem;
    struct Value {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    void EnsureBuilt();
    void Build();
    void Enter(int state, float normalizedTime);
    bool Holds(const AnimatorCondition& c) const;
    bool TryTransitions(float prevNorm, float curNorm);
    Value* Param(std::string_view name, AnimParamType type, const char* op);
    void WarnOnce(std::string_view name, const std::string& msg);

    std::shared_ptr<const AnimatorController> assigned_;  // from SetController
    std::shared_ptr<const AnimatorController> ctrl_;
    std::vector<std::shared_ptr<const AnimationClip>> stateClips_;
    std::vector<Value> values_;
    std::vector<std::string> warned_;
    std::vector<const ClipEvent*> fired_;
    ClipPlayback playback_;
    int state_ = -1;
    uint64_t serial_ = 0;  // bumped on every state entry and rebuild
    // Transitions depend only on parameters and, with exit times, on time: a state whose
    // transitions have no exit time and failed for the same parameters fails again.
    uint64_t paramsVersion_ = 0;  // bumped by every parameter write
    uint64_t quietSerial_ = ~uint64_t{0};
    uint64_t quietParams_ = 0;
    std::vector<char> exitTimed_;  // per state: some transition from it has an exit time
    bool built_ = false;
    bool wasDisabled_ = false;
    int slot_ = -1;  // index in the AnimationSystem's list
};

}  // namespace engine
