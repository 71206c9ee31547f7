// AnimatorController.h -- an animator's state machine as data: parameters, states, transitions.
//
// File form (data/anim/<name>.json, or inline in a scene as an Animator's "controllerData"):
// {"parameters": [{"name": "Walking", "type": "Bool"}, {"name": "velocity", "type": "Float"}],
//  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "walk", "speed": 1.2}],
//  "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Walking", "mode": "If"}]},
//                  {"from": "Any", "to": "Hit", "conditions": [{"parameter": "hit", "mode": "If"}]},
//                  {"from": "Hit", "to": "Idle", "hasExitTime": true, "exitTime": 1}],
//  "defaultState": "Idle"}
// "from": "Any" leaves any state but the target itself. A transition fires when all its
// conditions hold and, with hasExitTime, once the state's normalized time passes exitTime (in
// each loop, for a looping state). Triggers read as true until a transition that tests them
// fires, which consumes them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/Curve.h"

namespace engine {

class Reflector;

enum class AnimParamType { Float, Int, Bool, Trigger };
template <> struct EnumNames<AnimParamType> {
    static constexpr const char* names[] = {"Float", "Int", "Bool", "Trigger"};
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
template <> struct EnumNames<ConditionMode> {
    static constexpr const char* names[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
};

// Loop: always, Once: never, Clip: as the clip says.
enum class StateLoop { Clip, Loop, Once };
template <> struct EnumNames<StateLoop> {
    static constexpr const char* names[] = {"Clip", "Loop", "Once"};
};

struct AnimatorParameter {
    std::string name;
    AnimParamType type = AnimParamType::Float;
    float defaultValue = 0;  // bools and triggers: non-zero is true
    void reflect(Reflector& r);
};

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    void reflect(Reflector& r);
    int paramIndex = -1;  // resolved by Prepare
};

struct AnimatorTransition {
    std::string from;  // a state name, or "Any"
    std::string to;
    bool hasExitTime = false;
    float exitTime = 1;
    std::vector<AnimatorCondition> conditions;
    void reflect(Reflector& r);
    int fromIndex = -1;  // -1: any state
    int toIndex = -1;
};

struct AnimatorState {
    std::string name;
    std::string clip;   // clip name; empty: a state that only holds time
    float speed = 1;
    StateLoop loop = StateLoop::Clip;
    std::string speedParameter;  // optional float parameter multiplying the speed
    void reflect(Reflector& r);
    int speedParamIndex = -1;
};

class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state

    void reflect(Reflector& r);
    // Resolves names to indices; bad entries are logged and dropped. Call after editing.
    void Prepare();
    bool prepared() const { return prepared_; }

    int FindState(std::string_view stateName) const;
    int FindParameter(std::string_view paramName) const;
    int defaultStateIndex() const { return defaultIndex_; }
    // Indices into `transitions` a state tests each update, in order: from "Any" (except those
    // into the state itself), then its own, each in file order. Built by Prepare.
    const std::vector<int>& transitionsFrom(int state) const;

private:
    bool prepared_ = false;
    std::vector<std::vector<int>> byState_;
    int defaultIndex_ = -1;
};

}  // namespace engine
