// AnimationSystem.h -- advances every enabled Animator and AnimationPlayer after LateUpdate.
// Add it to the engine before scenes load: components register with it when enabled.
#pragma once

#include <vector>

#include "platform/core/Engine.h"

namespace engine {

class Animator;
class AnimationPlayer;
class ComponentRegistry;

class AnimationSystem final : public System {
public:
    AnimationSystem();
    ~AnimationSystem() override;
    // The live system, or null.
    static AnimationSystem* Instance();

    const char* name() const override { return "animation"; }
    // Scaled seconds: a time scale of 0 freezes poses and events.
    void OnAnimation(float dt) override;

    void Add(Animator* a);
    void Remove(Animator* a);
    void Add(AnimationPlayer* p);
    void Remove(AnimationPlayer* p);
    size_t animatorCount() const { return animatorCount_; }
    size_t playerCount() const { return playerCount_; }

private:
    template <class T> void AddTo(std::vector<T*>& list, T* c, size_t& count);
    template <class T> void RemoveFrom(std::vector<T*>& list, T* c, size_t& count);
    template <class T> void Compact(std::vector<T*>& list);

    std::vector<Animator*> animators_;
    std::vector<AnimationPlayer*> players_;
    size_t animatorCount_ = 0, playerCount_ = 0;
    bool dirty_ = false;
};

// Registers Animator and AnimationPlayer with the scene loader.
void registerAnimComponents(ComponentRegistry& registry);

}  // namespace engine
