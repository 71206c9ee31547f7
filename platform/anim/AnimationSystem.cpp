// AnimationSystem.cpp -- the animation phase and the registration lists behind it.
#include "platform/anim/AnimationSystem.h"

#include <cassert>

#include "platform/anim/AnimationPlayer.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"

namespace engine {

namespace {
AnimationSystem* g_instance = nullptr;
}

AnimationSystem::AnimationSystem() {
    assert(!g_instance && "only one AnimationSystem may live at a time");
    g_instance = this;
}

AnimationSystem::~AnimationSystem() {
    // Components can outlive the system. With their slots reset, a later system's AddTo accepts
    // them instead of taking them for registered.
    for (Animator* a : animators_)
        if (a) a->slot_ = -1;
    for (AnimationPlayer* p : players_)
        if (p) p->slot_ = -1;
    if (g_instance == this) g_instance = nullptr;
}

AnimationSystem* AnimationSystem::Instance() { return g_instance; }

template <class T> void AnimationSystem::AddTo(std::vector<T*>& list, T* c, size_t& count) {
    // A slot of 0 or more means already registered, so a second Add changes nothing.
    if (c->slot_ >= 0) return;
    c->slot_ = static_cast<int>(list.size());
    list.push_back(c);
    ++count;
}

// Removal leaves a hole so lists can change while they are being walked.
template <class T> void AnimationSystem::RemoveFrom(std::vector<T*>& list, T* c, size_t& count) {
    if (c->slot_ < 0) return;
    // The slot gives the position directly, without a search. The list keeps its length until
    // Compact, so count, not list.size(), tells how many are registered.
    list[static_cast<size_t>(c->slot_)] = nullptr;
    c->slot_ = -1;
    --count;
    dirty_ = true;
}

// Closes the holes in place and keeps the order: [A, null, B] becomes [A, B], with B's slot going
// from 2 to 1. The write position never passes the read position, so no unread entry is
// overwritten.
template <class T> void AnimationSystem::Compact(std::vector<T*>& list) {
    size_t w = 0;
    for (T* c : list)
        if (c) {
            c->slot_ = static_cast<int>(w);
            list[w++] = c;
        }
    list.resize(w);
}

void AnimationSystem::Add(Animator* a) { AddTo(animators_, a, animatorCount_); }
void AnimationSystem::Remove(Animator* a) { RemoveFrom(animators_, a, animatorCount_); }
void AnimationSystem::Add(AnimationPlayer* p) { AddTo(players_, p, playerCount_); }
void AnimationSystem::Remove(AnimationPlayer* p) { RemoveFrom(players_, p, playerCount_); }

void AnimationSystem::OnAnimation(float dt) {
    // Components added during the walk start next frame.
    const size_t na = animators_.size();
    // Walks by index because an Add during a Tick may reallocate the vector. A component removed
    // earlier in the walk reads as null and is skipped.
    for (size_t i = 0; i < na; ++i)
        if (Animator* a = animators_[i]) a->Tick(dt);
    const size_t np = players_.size();
    for (size_t i = 0; i < np; ++i)
        if (AnimationPlayer* p = players_[i]) p->Tick(dt);
    // Compacting waits until both walks are over, since moving entries earlier would make the
    // loops skip some. One flag serves both lists.
    if (dirty_) {
        Compact(animators_);
        Compact(players_);
        dirty_ = false;
    }
}

void registerAnimComponents(ComponentRegistry& registry) {
    registry.Add<Animator>();
    registry.Add<AnimationPlayer>();
}

}  // namespace engine
