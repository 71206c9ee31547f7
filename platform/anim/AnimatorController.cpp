// AnimatorController.cpp -- reading and validating a state machine's data.
#include "platform/anim/AnimatorController.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

void AnimatorParameter::reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("type", type);
    // The data key is "default", a reserved word in C++, so the member has another name.
    r.Field("default", defaultValue);
}

void AnimatorCondition::reflect(Reflector& r) {
    r.Field("parameter", parameter);
    r.Field("mode", mode);
    r.Field("threshold", threshold);
}

void AnimatorTransition::reflect(Reflector& r) {
    r.Field("from", from);
    r.Field("to", to);
    r.Field("hasExitTime", hasExitTime);
    r.Field("exitTime", exitTime);
    r.Field("conditions", conditions);
}

void AnimatorState::reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("clip", clip);
    r.Field("speed", speed);
    r.Field("loop", loop);
    r.Field("speedParameter", speedParameter);
}

void AnimatorController::reflect(Reflector& r) {
    r.Field("name", name);
    r.Field("parameters", parameters);
    r.Field("states", states);
    r.Field("transitions", transitions);
    r.Field("defaultState", defaultState);
    // The stored indices and byState_ may no longer match the fields just read. Animator::Build
    // checks the flag and prepares a copy.
    prepared_ = false;
}

// The first match wins, so a later state with the same name cannot be reached by name.
int AnimatorController::FindState(std::string_view stateName) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view paramName) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == paramName) return static_cast<int>(i);
    return -1;
}

// Any index out of range, including -1, gives an empty list, as does any state before the first
// Prepare.
const std::vector<int>& AnimatorController::transitionsFrom(int state) const {
    static const std::vector<int> kNone;
    return state >= 0 && static_cast<size_t>(state) < byState_.size() ? byState_[static_cast<size_t>(state)] : kNone;
}

// Works in a fixed order: states are checked, bad transitions erased, and only then the per-state
// lists built, because they store positions in transitions that erasing would shift. Calling it
// again recomputes all indices.
void AnimatorController::Prepare() {
    const std::string where = "animator controller \"" + name + "\"";
    for (size_t i = 0; i < states.size(); ++i) {
        AnimatorState& s = states[i];
        if (!std::isfinite(s.speed)) {
            Log::Warning(where + ": state \"" + s.name + "\" has a bad speed; using 1");
            s.speed = 1;
        }
        // Cleared first so that an index from an earlier Prepare does not survive when the name
        // has been removed.
        s.speedParamIndex = -1;
        if (!s.speedParameter.empty()) {
            s.speedParamIndex = FindParameter(s.speedParameter);
            if (s.speedParamIndex < 0 || parameters[static_cast<size_t>(s.speedParamIndex)].type != AnimParamType::Float) {
                Log::Warning(where + ": state \"" + s.name + "\": speed parameter \"" + s.speedParameter +
                             "\" is not a float parameter; ignored");
                s.speedParamIndex = -1;
            }
        }
        // FindState returns the first match, so another index means an earlier duplicate: in Idle,
        // Walk, Idle the last entry finds 0 instead of 2.
        if (FindState(s.name) != static_cast<int>(i))
            Log::Warning(where + ": two states are named \"" + s.name + "\"; the first one is used");
    }
    std::erase_if(transitions, [&](AnimatorTransition& t) {
        // Both a wildcard and an unknown name give -1, so the test below looks at the text again
        // to tell them apart.
        t.fromIndex = (t.from == "Any" || t.from == "*") ? -1 : FindState(t.from);
        t.toIndex = FindState(t.to);
        if ((t.fromIndex < 0 && t.from != "Any" && t.from != "*") || t.toIndex < 0) {
            Log::Warning(where + ": transition \"" + t.from + "\" -> \"" + t.to + "\" names an unknown state; dropped");
            return true;
        }
        // With nothing to wait for, it would fire on the first update of its source state.
        if (t.conditions.empty() && !t.hasExitTime) {
            Log::Warning(where + ": transition \"" + t.from + "\" -> \"" + t.to +
                         "\" has neither conditions nor an exit time; dropped");
            return true;
        }
        // One unknown parameter drops the whole transition. Ignoring just that condition would let
        // it fire too easily, and Animator::Holds uses the index unchecked.
        for (AnimatorCondition& c : t.conditions) {
            c.paramIndex = FindParameter(c.parameter);
            if (c.paramIndex < 0) {
                Log::Warning(where + ": transition \"" + t.from + "\" -> \"" + t.to + "\" tests unknown parameter \"" +
                             c.parameter + "\"; dropped");
                return true;
            }
        }
        // Unusable exit times become 1, the end of the first pass through the clip.
        if (!std::isfinite(t.exitTime) || t.exitTime < 0) t.exitTime = 1;
        return false;
    });
    byState_.assign(states.size(), {});
    // The first pass adds the wildcard transitions and the second each state's own, which gives
    // the wildcards priority. With states Idle, Walk, Hit and transitions 0: Idle to Walk and 1:
    // Any to Hit, Idle gets [1, 0], Walk gets [1] and Hit gets none.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < transitions.size(); ++i) {
            const AnimatorTransition& t = transitions[i];
            for (size_t st = 0; st < states.size(); ++st) {
                const bool fromAny = t.fromIndex < 0;
                // A wildcard skips its own target, or a condition that stays true would restart
                // that state on every update. A transition that names its own state as source is
                // kept.
                const bool take = pass == 0 ? fromAny && t.toIndex != static_cast<int>(st)
                                            : t.fromIndex == static_cast<int>(st);
                if (take) byState_[st].push_back(static_cast<int>(i));
            }
        }
    // Stays -1 only without states; Animator::Build then enters none.
    defaultIndex_ = states.empty() ? -1 : 0;
    if (!defaultState.empty()) {
        int d = FindState(defaultState);
        if (d < 0)
            Log::Warning(where + ": default state \"" + defaultState + "\" does not exist; using the first state");
        else
            defaultIndex_ = d;
    }
    prepared_ = true;
}

}  // namespace engine
