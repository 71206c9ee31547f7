// Engine.h -- the frame loop's owner: systems, component lists, the scheduler and scenes.
//
// Frame order: input poll; fixed steps (FixedUpdate, then each system's physics step and its
// trigger/collision events); Start for new components; Update; sequences; navigation;
// LateUpdate; animation; audio; UI; render; end of frame (destroys, scene switch).
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Sequence.h"
#include "platform/core/Time.h"

namespace engine {

class SceneManager;
class Scheduler;
class JobQueue;

// A backend service driven by the loop (physics, navigation, renderer, audio, input, UI).
// Systems see scene changes through the hooks; they never own game objects.
class System {
public:
    virtual ~System() = default;
    virtual const char* name() const = 0;
    virtual void OnInputPoll() {}
    virtual void OnFixedStep(float /*dt*/) {}
    virtual void OnNavigation(float /*dt*/) {}
    virtual void OnAnimation(float /*dt*/) {}
    virtual void OnAudio(float /*dt*/) {}
    virtual void OnUI(float /*dt*/) {}
    virtual void OnRender() {}
    virtual void OnEndFrame() {}
    // After a scene's objects exist and have had Awake/OnEnable (build navmesh here).
    virtual void OnSceneLoaded(Scene&) {}
    // Before a scene's objects are destroyed.
    virtual void OnSceneUnloading(Scene&) {}
};

struct EngineConfig {
    bool headless = true;
    float fixedDeltaTime = 0.02f;
    float headlessFrameTime = 1.0f / 60.0f;  // fixed frame duration when headless
    int maxFixedStepsPerFrame = 8;            // avoids the spiral of death after a hitch
};

// Timings of the last frame's phases in milliseconds (F3 overlay, benchmarks).
struct FramePhaseTimes {
    static constexpr int kCount = 13;
    static constexpr const char* kNames[kCount] = {"input", "fixed", "start", "update", "sequences",
                                                   "navigation", "late", "animation", "audio", "ui",
                                                   "render", "endframe", "total"};
    double ms[kCount] = {};
    // Of ms[1] ("fixed"): the systems' steps (physics and its events), apart from FixedUpdate.
    double fixedSystemsMs = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig cfg = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The one live engine (tests create and destroy their own).
    static Engine& Get();
    static Engine* TryGet();

    const EngineConfig& config() const { return cfg_; }

    template <class T> T* AddSystem(std::unique_ptr<T> s) {
        T* p = s.get();
        systemsByType_[std::type_index(typeid(T))] = p;
        systems_.push_back(std::move(s));
        return p;
    }
    template <class T> T* GetSystem() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }
    const std::vector<std::unique_ptr<System>>& systems() const { return systems_; }

    // One frame of `dt` seconds of real time (headless drivers pass the fixed frame time).
    void Step(float realDt);
    // Runs frames until `frames` are done, `seconds` of scaled time have passed, or Quit().
    void RunHeadless(uint64_t frames, double seconds);
    void Quit(int exitCode = 0) { quit_ = true; exitCode_ = exitCode; }
    bool quitRequested() const { return quit_; }
    int exitCode() const { return exitCode_; }

    SceneManager& scenes() { return *scenes_; }
    Scheduler& scheduler() { return *scheduler_; }
    JobQueue& jobs() { return *jobs_; }
    const FramePhaseTimes& phaseTimes() const { return phaseTimes_; }

    // Called by GameObject/Component as they change; not for game code.
    void NotifyComponentActive(Component& c);
    void NotifyComponentInactive(Component& c);
    void NotifyObjectDeactivated(GameObject& go);
    void QueueDestroy(GameObject* go);
    void QueueDestroy(Component* c);
    // Runs the queued destroys now (scene unload and end of frame).
    void FlushDestroys();
    // Destroys an object now: OnDisable/OnDestroy, children first detached, handle released.
    void DestroyImmediate(GameObject* go);
    void DestroyImmediate(Component* c);

    // Frame-hook for objects outside the component model (tools such as the autoplay bot).
    using FrameHook = std::function<void()>;
    int AddPreUpdateHook(FrameHook h);
    void RemovePreUpdateHook(int id);

private:
    void RunFixedSteps(float scaledDt, bool timed);
    void RunStarts();
    template <class F> void ForEachActive(F&& f);
    void CompactLists();

    EngineConfig cfg_;
    std::vector<std::unique_ptr<System>> systems_;
    std::unordered_map<std::type_index, System*> systemsByType_;
    std::unique_ptr<SceneManager> scenes_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<JobQueue> jobs_;

    std::vector<Component*> active_;      // enabled components on active objects
    std::vector<Component*> pendingStart_;
    bool listsDirty_ = false;
    std::vector<Handle> destroyObjects_;
    std::vector<Handle> destroyComponents_;
    std::vector<std::pair<int, FrameHook>> preUpdateHooks_;
    int nextHookId_ = 1;
    double fixedAccumulator_ = 0;
    FramePhaseTimes phaseTimes_;
    bool quit_ = false;
    int exitCode_ = 0;
};

}  // namespace engine
