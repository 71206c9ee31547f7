// Animator.cpp -- parameters, transitions and clip playback of one animated object.
#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimationAssets.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

void Animator::reflect(Reflector& r) {
    r.Field("controller", controller);
    r.Field("controllerData", controllerData);
    r.Field("clips", clips);
    r.Field("speed", speed);
    // Only marks the state machine as stale; the next call that goes through EnsureBuilt rebuilds
    // it from the new fields.
    built_ = false;
}

void Animator::OnEnable() {
    // Only an earlier OnDisable forces a rebuild, so parameters set before the first enable are
    // kept.
    if (wasDisabled_) built_ = false;  // re-enabling starts over from the defaults
    wasDisabled_ = false;
    if (auto* sys = AnimationSystem::Instance()) sys->Add(this);
}

void Animator::OnDisable() {
    wasDisabled_ = true;
    if (auto* sys = AnimationSystem::Instance()) sys->Remove(this);
}

// An assigned controller takes precedence over controllerData and the asset name; assigning null
// goes back to those. ctrl_ keeps the old machine until the next EnsureBuilt, which is why Tick
// also checks built_ after each handler.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    assigned_ = std::move(c);
    built_ = false;
}

const AnimatorController* Animator::runtimeController() {
    EnsureBuilt();
    return ctrl_.get();
}

void Animator::EnsureBuilt() {
    if (!built_) Build();
}

// Rebuilds everything that depends on the controller: first the controller itself, then the
// per-state and per-parameter arrays, then the default state. values_ runs parallel to
// ctrl_->parameters, and stateClips_ and exitTimed_ to ctrl_->states, so the arrays must be
// rebuilt together. Without a controller they stay empty and state_ stays -1.
void Animator::Build() {
    built_ = true;
    ++serial_;
    state_ = -1;
    playback_.Stop();
    // Problems are reported afresh after a rebuild, since the new controller may have different
    // names.
    warned_.clear();
    if (assigned_) {
        ctrl_ = assigned_;
    } else if (!controllerData.states.empty()) {
        auto c = std::make_shared<AnimatorController>(controllerData);
        // Set before Prepare, which puts the name in its warnings.
        if (c->name.empty()) c->name = gameObject().name;
        c->Prepare();
        ctrl_ = std::move(c);
    } else if (!controller.empty()) {
        ctrl_ = AnimationAssets::FindController(controller);
    } else {
        ctrl_.reset();
    }
    // The controller is shared and const, so an unprepared one is copied and the copy prepared.
    // The indices used below exist only after Prepare.
    if (ctrl_ && !ctrl_->prepared()) {
        auto c = std::make_shared<AnimatorController>(*ctrl_);
        c->Prepare();
        ctrl_ = std::move(c);
    }
    values_.clear();
    stateClips_.clear();
    exitTimed_.clear();
    if (!ctrl_) return;

    for (size_t i = 0; i < ctrl_->states.size(); ++i) {
        char timed = 0;
        for (int index : ctrl_->transitionsFrom(static_cast<int>(i)))
            timed |= ctrl_->transitions[static_cast<size_t>(index)].hasExitTime ? 1 : 0;
        exitTimed_.push_back(timed);
    }

    // Each default is stored in all three forms, and the parameter's type later decides which one
    // is read. A default of 2.6 gives f = 2.6, i = 3 and b = true. Non-finite values become 0 for
    // the integer, as lround has no defined result for them.
    for (const AnimatorParameter& p : ctrl_->parameters) {
        Value v;
        v.f = p.defaultValue;
        v.i = static_cast<int>(std::lround(std::isfinite(p.defaultValue) ? p.defaultValue : 0.0f));
        v.b = p.defaultValue != 0;
        values_.push_back(v);
    }
    std::vector<std::shared_ptr<const AnimationClip>> inlineClips;
    for (const AnimationClip& c : clips) {
        auto p = std::make_shared<AnimationClip>(c);
        p->Prepare();
        inlineClips.push_back(std::move(p));
    }
    for (const AnimatorState& s : ctrl_->states) {
        std::shared_ptr<const AnimationClip> clip;
        if (!s.clip.empty()) {
            for (auto& c : inlineClips)
                if (c->name == s.clip) clip = c;
            if (!clip) clip = AnimationAssets::FindClip(s.clip);
        }
        // Pushed even when null, to keep the positions in step with the states.
        stateClips_.push_back(std::move(clip));
    }
    if (ctrl_->defaultStateIndex() >= 0) Enter(ctrl_->defaultStateIndex(), 0);
}

// Also used to restart the current state; the new serial_ makes Tick drop pending events and test
// transitions again. The start is given as a fraction of the clip: 0.5 of a 2 second clip starts
// at 1 second. Without a clip the length counts as 1, and the state loops only if set to Loop.
void Animator::Enter(int state, float normalizedTime) {
    state_ = state;
    ++serial_;
    const AnimatorState& s = ctrl_->states[static_cast<size_t>(state)];
    const auto& clip = stateClips_[static_cast<size_t>(state)];
    bool loop = s.loop == StateLoop::Loop || (s.loop == StateLoop::Clip && clip && clip->loop);
    float length = clip ? clip->length : 1.0f;
    playback_.Start(clip, gameObject(), loop, normalizedTime * length);
}

void Animator::WarnOnce(std::string_view name, const std::string& msg) {
    // The key is the name alone, not the message: after one warning about a name, a different
    // problem with the same name stays silent until the next Build.
    if (std::find(warned_.begin(), warned_.end(), name) != warned_.end()) return;
    warned_.emplace_back(name);
    Log::Warning("Animator on \"" + gameObject().name + "\": " + msg);
}

// Common lookup behind the setters and getters; null means a warning was requested and the caller
// does nothing or returns its zero value. The pointer goes into values_, so it is good only until
// the next Build.
Animator::Value* Animator::Param(std::string_view name, AnimParamType type, const char* op) {
    EnsureBuilt();
    if (!ctrl_) {
        WarnOnce(name, std::string(op) + "(\"" + std::string(name) + "\") without a controller");
        return nullptr;
    }
    int i = ctrl_->FindParameter(name);
    if (i < 0) {
        WarnOnce(name, "parameter \"" + std::string(name) + "\" does not exist");
        return nullptr;
    }
    AnimParamType t = ctrl_->parameters[static_cast<size_t>(i)].type;
    // Bool access also accepts a trigger, so SetBool and GetBool work on both; SetTrigger on a
    // Bool is refused.
    bool ok = t == type || (type == AnimParamType::Bool && t == AnimParamType::Trigger);
    if (!ok) {
        WarnOnce(name, std::string(op) + ": parameter \"" + std::string(name) + "\" is a " +
                           EnumNames<AnimParamType>::names[static_cast<int>(t)]);
        return nullptr;
    }
    return &values_[static_cast<size_t>(i)];
}

void Animator::SetBool(std::string_view name, bool v) {
    // An unchanged value leaves paramsVersion_ alone, so setting the same value every frame does
    // not make Tick test the transitions again.
    if (Value* p = Param(name, AnimParamType::Bool, "SetBool"); p && p->b != v) {
        p->b = v;
        ++paramsVersion_;
    }
}
void Animator::SetFloat(std::string_view name, float v) {
    // NaN is unequal even to itself, so once stored it would make the change test below count
    // every later write.
    if (!std::isfinite(v)) {
        WarnOnce(name, "SetFloat(\"" + std::string(name) + "\") with a non-finite value; ignored");
        return;
    }
    if (Value* p = Param(name, AnimParamType::Float, "SetFloat"); p && p->f != v) {
        p->f = v;
        ++paramsVersion_;
    }
}
void Animator::SetInteger(std::string_view name, int v) {
    if (Value* p = Param(name, AnimParamType::Int, "SetInteger"); p && p->i != v) {
        p->i = v;
        ++paramsVersion_;
    }
}
void Animator::SetTrigger(std::string_view name) {
    if (Value* p = Param(name, AnimParamType::Trigger, "SetTrigger")) {
        p->b = true;
        ++paramsVersion_;
    }
}
void Animator::ResetTrigger(std::string_view name) {
    if (Value* p = Param(name, AnimParamType::Trigger, "ResetTrigger")) {
        p->b = false;
        ++paramsVersion_;
    }
}
bool Animator::GetBool(std::string_view name) {
    Value* p = Param(name, AnimParamType::Bool, "GetBool");
    return p && p->b;
}
float Animator::GetFloat(std::string_view name) {
    Value* p = Param(name, AnimParamType::Float, "GetFloat");
    return p ? p->f : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
    Value* p = Param(name, AnimParamType::Int, "GetInteger");
    return p ? p->i : 0;
}
bool Animator::HasParameter(std::string_view name) {
    EnsureBuilt();
    return ctrl_ && ctrl_->FindParameter(name) >= 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    EnsureBuilt();
    // A missing controller takes the same path as an unknown state.
    int i = ctrl_ ? ctrl_->FindState(state) : -1;
    if (i < 0) {
        WarnOnce(state, "Play: no state \"" + std::string(state) + "\"");
        return;
    }
    Enter(i, std::isfinite(normalizedTime) ? normalizedTime : 0.0f);
}

const std::string& Animator::currentStateName() {
    static const std::string kNone;
    EnsureBuilt();
    return state_ >= 0 ? ctrl_->states[static_cast<size_t>(state_)].name : kNone;
}

bool Animator::IsName(std::string_view state) {
    constexpr std::string_view kLayer = "Base Layer.";
    if (state.starts_with(kLayer)) state.remove_prefix(kLayer.size());
    EnsureBuilt();
    return state_ >= 0 && ctrl_->states[static_cast<size_t>(state_)].name == state;
}

float Animator::normalizedTime() {
    EnsureBuilt();
    return playback_.normalizedTime();
}

bool Animator::Holds(const AnimatorCondition& c) const {
    // The index needs no check: Prepare drops every transition with a condition on an unknown
    // parameter.
    const Value& v = values_[static_cast<size_t>(c.paramIndex)];
    const AnimParamType t = ctrl_->parameters[static_cast<size_t>(c.paramIndex)].type;
    // Bools and triggers read as 1 or 0, so each mode works on every type; Greater with threshold
    // 0.5 holds for a true bool.
    const float x = t == AnimParamType::Float ? v.f : t == AnimParamType::Int ? static_cast<float>(v.i) : (v.b ? 1.f : 0.f);
    switch (c.mode) {
        case ConditionMode::If: return x != 0;
        case ConditionMode::IfNot: return x == 0;
        case ConditionMode::Greater: return x > c.threshold;
        case ConditionMode::Less: return x < c.threshold;
        // Integers are compared as integers with the rounded threshold: 2.4 matches the value 2.
        // Greater and Less use the threshold unrounded.
        case ConditionMode::Equals: return t == AnimParamType::Int ? v.i == std::lround(c.threshold) : x == c.threshold;
        case ConditionMode::NotEqual: return t == AnimParamType::Int ? v.i != std::lround(c.threshold) : x != c.threshold;
    }
    return false;
}

bool Animator::TryTransitions(float prevNorm, float curNorm) {
    const bool loop = playback_.loop();
    auto passes = [&](const AnimatorTransition& t) {
        if (t.hasExitTime) {
            const float e = t.exitTime;
            bool reached;
            // Counts crossings of e, so normalized time must keep growing past 1. With e = 0.75, a
            // step from 0.6 to 0.8 gives floors -1 and 0 and passes; 0.8 to 0.9 gives 0 and 0 and
            // does not; 1.7 to 1.8 gives 0 and 1 and passes again. If the conditions fail in the
            // crossing tick, the transition waits for the next loop.
            if (loop && e < 1)  // every loop passes e, e + 1, ...
                reached = curNorm >= e && std::floor(curNorm - e) > std::floor(prevNorm - e);
            else
                reached = curNorm >= e;
            if (!reached) return false;
        }
        for (const AnimatorCondition& c : t.conditions)
            if (!Holds(c)) return false;
        return true;
    };
    // Transitions from any state are tested first, then the current state's, in file order.
    for (int index : ctrl_->transitionsFrom(state_)) {
        const AnimatorTransition& t = ctrl_->transitions[static_cast<size_t>(index)];
        if (!passes(t)) continue;
        // Only the transition that fires consumes its triggers; those that failed before it leave
        // them set. No paramsVersion_ bump is needed, as Enter changes serial_.
        for (const AnimatorCondition& c : t.conditions)
            if (ctrl_->parameters[static_cast<size_t>(c.paramIndex)].type == AnimParamType::Trigger)
                values_[static_cast<size_t>(c.paramIndex)].b = false;
        Enter(t.toIndex, 0);
        return true;
    }
    return false;
}

void Animator::Tick(float dt) {
    EnsureBuilt();
    if (state_ < 0) return;
    const AnimatorState& s = ctrl_->states[static_cast<size_t>(state_)];
    float rate = speed * s.speed;
    if (s.speedParamIndex >= 0) rate *= values_[static_cast<size_t>(s.speedParamIndex)].f;
    // Taken before Advance, since exit times on loops are judged by the span between the two
    // values.
    const float prevNorm = playback_.normalizedTime();
    fired_.clear();
    playback_.Advance(dt * rate, fired_);
    const float curNorm = playback_.normalizedTime();

    if (!fired_.empty()) {
        // Handlers may switch state, replace the controller or destroy this object.
        auto hold = playback_.clip();
        const uint64_t serial = serial_;
        const Ref<Animator> self(this);
        std::vector<const ClipEvent*> events;
        events.swap(fired_);
        for (const ClipEvent* e : events) {
            gameObject().SendMessage(e->function, e->parsedArg, true);
            // SetController and reflect clear built_ without changing serial_, so both are
            // checked. Returning also skips the transitions, because prevNorm and curNorm describe
            // the state that was left.
            if (!self || serial_ != serial || !built_) return;
        }
        events.clear();
        fired_.swap(events);  // keeps the buffer for the next event
    }
    // Skips the transition tests while neither the state entry nor a parameter has changed since
    // they last failed. States with an exit time are never recorded below, as passing time alone
    // can make their transitions fire.
    if (serial_ == quietSerial_ && paramsVersion_ == quietParams_) return;
    if (!TryTransitions(prevNorm, curNorm) && !exitTimed_[static_cast<size_t>(state_)]) {
        quietSerial_ = serial_;
        quietParams_ = paramsVersion_;
    }
}

}  // namespace engine
