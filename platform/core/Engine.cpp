// Engine.cpp -- the frame loop in its fixed phase order, component lists and deferred destroys.
#include "platform/core/Engine.h"

#include <algorithm>
#include <thread>

#include "platform/core/JobQueue.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

namespace engine {

namespace {
// Set by the constructor and cleared as the destructor's last statement, so callbacks run during
// teardown can still reach the engine through Get().
Engine* g_engine = nullptr;
using Clock = std::chrono::steady_clock;
}  // namespace

void Time::Reset() {
    deltaTime_ = unscaledDeltaTime_ = 0;
    fixedDeltaTime_ = 0.02f;
    timeScale_ = 1;
    time_ = unscaledTime_ = fixedTime_ = 0;
    frameCount_ = 0;
    inFixed_ = false;
}

Engine::Engine(EngineConfig cfg) : cfg_(cfg) {
    assert(!g_engine && "only one Engine may live at a time");
    g_engine = this;
    Time::Reset();
    // Must follow Reset(), which puts the fixed step back to 0.02 and would undo the configured
    // value.
    Time::SetFixedDeltaTime(cfg_.fixedDeltaTime);
    scheduler_ = std::make_unique<Scheduler>();
    jobs_ = std::make_unique<JobQueue>();
    scenes_ = std::make_unique<SceneManager>();
}

Engine::~Engine() {
    // Scenes go while systems still exist: components unregister from them on destroy.
    scenes_->UnloadAll();
    // Runs while the scheduler still exists, because DestroyImmediate stops sequences through it.
    FlushDestroys();
    scheduler_->StopAll();
    scheduler_.reset();
    scenes_.reset();
    while (!systems_.empty()) systems_.pop_back();
    systemsByType_.clear();
    g_engine = nullptr;
}

Engine& Engine::Get() {
    assert(g_engine && "no live Engine");
    return *g_engine;
}

Engine* Engine::TryGet() { return g_engine; }

// updateSlot_ is the component's index in active_, or -1 when it is not listed. A component that
// wants no updates is not queued for Start here either.
void Engine::NotifyComponentActive(Component& c) {
    if (!c.wantsUpdates()) return;
    if (c.updateSlot_ < 0) {
        c.updateSlot_ = static_cast<int32_t>(active_.size());
        active_.push_back(&c);
    }
    if (!c.started_) pendingStart_.push_back(&c);
}

void Engine::NotifyComponentInactive(Component& c) {
    if (c.updateSlot_ >= 0) {
        // The slot is emptied, not erased, because a frame loop may be walking active_ by index
        // right now. CompactLists closes the gaps at the end of the frame.
        active_[static_cast<size_t>(c.updateSlot_)] = nullptr;
        c.updateSlot_ = -1;
        listsDirty_ = true;
    }
    auto it = std::find(pendingStart_.begin(), pendingStart_.end(), &c);
    if (it != pendingStart_.end()) *it = nullptr;
}

void Engine::NotifyObjectDeactivated(GameObject& go) { scheduler_->StopAllOfHost(go.handle()); }

// Marks the whole subtree but queues its root alone, since destroying the root destroys the
// children. A later request for a marked descendant returns at once. Handles are queued because
// the object may be gone before the flush.
void Engine::QueueDestroy(GameObject* go) {
    if (go->destroying_) return;
    std::function<void(GameObject*)> mark = [&](GameObject* g) {
        g->destroying_ = true;
        for (Transform* c : g->transform().children()) mark(&c->gameObject());
    };
    mark(go);
    destroyObjects_.push_back(go->handle());
}

void Engine::QueueDestroy(Component* c) {
    if (c->destroying_) return;
    c->destroying_ = true;
    destroyComponents_.push_back(c->handle());
}

void Engine::DestroyImmediate(Component* c) {
    if (!c) return;
    const Handle h = c->handle();
    GameObject* owner = c->owner_;
    if (c->enabledCalled_) {
        // Cleared before the callback so that a nested destroy does not deliver OnDisable again.
        // The handle is resolved anew after each callback, since either one may have destroyed the
        // component.
        c->enabledCalled_ = false;
        NotifyComponentInactive(*c);
        c->OnDisable();
    }
    if (!Object::Resolve(h)) return;
    if (c->awoken_) c->OnDestroy();
    if (!Object::Resolve(h)) return;
    scheduler_->StopAllOfOwner(h);
    // Repeated to drop entries made since the first call, so neither list keeps a pointer to the
    // removed component.
    NotifyComponentInactive(*c);
    if (owner) owner->RemoveComponent(c);
}

void Engine::DestroyImmediate(GameObject* go) {
    if (!go) return;
    const Handle h = go->handle();
    go->destroying_ = true;
    // Leaving the hierarchy delivers OnDisable to everything below.
    if (go->activeInHierarchy_) go->UpdateActiveInHierarchy(false);
    if (!Object::Resolve(h)) return;
    // A copy, because each child erases itself from this object's child list as it is destroyed.
    // Children therefore get OnDestroy before their parent's components do.
    std::vector<Transform*> kids = go->transform().children();
    for (Transform* k : kids) DestroyImmediate(&k->gameObject());
    if (!Object::Resolve(h)) return;
    for (size_t i = 0; i < go->components_.size(); ++i) {
        Component* c = go->components_[i].get();
        if (c->awoken_) {
            c->awoken_ = false;
            c->OnDestroy();
        }
        NotifyComponentInactive(*c);
        scheduler_->StopAllOfOwner(c->handle());
    }
    scheduler_->StopAllOfHost(h);
    // Unlinked before the object is released, or the parent's child list would keep a dangling
    // pointer.
    if (Transform* p = go->transform().parent()) {
        auto& sib = p->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), &go->transform()), sib.end());
        go->transform().parent_ = nullptr;
    }
    if (Scene* s = go->scene()) {
        auto owned = s->Release(go);
        owned.reset();
    }
}

void Engine::FlushDestroys() {
    // Destroy callbacks may queue more: loop until nothing is left.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // The queue is moved to a local so that callbacks can append to the member while this
        // batch is walked. A handle whose object an earlier destroy already removed resolves to
        // null and is skipped.
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Handle h : comps)
            if (auto* c = static_cast<Component*>(Object::Resolve(h))) DestroyImmediate(c);
        auto objs = std::move(destroyObjects_);
        destroyObjects_.clear();
        for (Handle h : objs)
            if (auto* g = static_cast<GameObject*>(Object::Resolve(h))) DestroyImmediate(g);
    }
}

int Engine::AddPreUpdateHook(FrameHook h) {
    preUpdateHooks_.emplace_back(nextHookId_, std::move(h));
    return nextHookId_++;
}

void Engine::RemovePreUpdateHook(int id) {
    std::erase_if(preUpdateHooks_, [id](auto& p) { return p.first == id; });
}

// Slides live entries down in order and rewrites their slots: [A, null, B] becomes [A, B], with
// B's slot going from 2 to 1. A stale slot would make NotifyComponentInactive empty the wrong
// entry.
void Engine::CompactLists() {
    if (!listsDirty_) return;
    size_t w = 0;
    for (size_t r = 0; r < active_.size(); ++r) {
        if (Component* c = active_[r]) {
            c->updateSlot_ = static_cast<int32_t>(w);
            active_[w++] = c;
        }
    }
    active_.resize(w);
    listsDirty_ = false;
}

void Engine::RunStarts() {
    // Start runs once, before the first Update, for components enabled at that moment.
    while (!pendingStart_.empty()) {
        // Components enabled by a Start land in the emptied member list and are started by the
        // next pass, in the same frame. One disabled before its turn is skipped, and queued again
        // when next enabled.
        auto batch = std::move(pendingStart_);
        pendingStart_.clear();
        for (Component* c : batch) {
            if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
            c->started_ = true;
            c->Start();
        }
    }
}

// Banks scaled time and spends it in whole steps. With a 0.02 step and 1/60 s frames, the first
// frame runs none; the second has about 0.0333, runs one and carries 0.0133. The 1e-7 tolerance
// accepts a sum that rounding left just short.
void Engine::RunFixedSteps(float scaledDt, bool timed) {
    const float fdt = Time::fixedDeltaTime();
    fixedAccumulator_ += scaledDt;
    int steps = 0;
    phaseTimes_.fixedSystemsMs = 0;
    while (fixedAccumulator_ + 1e-7 >= fdt && steps < cfg_.maxFixedStepsPerFrame) {
        fixedAccumulator_ -= fdt;
        ++steps;
        Time::inFixed_ = true;
        Time::fixedTime_ += fdt;
        // Indexed because FixedUpdate may grow active_. A new component is passed over until
        // RunStarts has started it, which happens after the fixed steps.
        for (size_t i = 0; i < active_.size(); ++i) {
            Component* c = active_[i];
            if (c && c->started_) c->FixedUpdate();
        }
        const auto systemsStart = timed ? Clock::now() : Clock::time_point{};
        for (auto& s : systems_) s->OnFixedStep(fdt);
        if (timed) phaseTimes_.fixedSystemsMs += std::chrono::duration<double, std::milli>(Clock::now() - systemsStart).count();
        Time::inFixed_ = false;
    }
    // At the cap, the backlog is cut to one step at most. After a 0.5 s hitch with 8 steps of
    // 0.02, the 0.34 left becomes 0.02 and the rest is dropped.
    if (steps == cfg_.maxFixedStepsPerFrame) fixedAccumulator_ = std::min<double>(fixedAccumulator_, fdt);
}

void Engine::Step(float realDt) {
    using Ms = std::chrono::duration<double, std::milli>;
#if defined(__EMSCRIPTEN__)
    // A clock read is a call out to the page (performance.now()), dozens a frame: a headless
    // page run, which nobody watches the phases of, does without them.
    const bool timed = !cfg_.headless;
#else
    const bool timed = true;
#endif
    auto t0 = timed ? Clock::now() : Clock::time_point{};
    // Stores the time since the previous mark and moves `since` forward, so the phases follow one
    // another without overlap. frameStart keeps the original reading for the total.
    auto mark = [&](int phase, Clock::time_point& since) {
        if (!timed) return;
        auto now = Clock::now();
        phaseTimes_.ms[phase] = Ms(now - since).count();
        since = now;
    };
    auto frameStart = t0;

    if (realDt < 0) realDt = 0;
    ++Time::frameCount_;
    Time::unscaledDeltaTime_ = realDt;
    Time::unscaledTime_ += realDt;
    Time::deltaTime_ = realDt * Time::timeScale_;
    Time::time_ += Time::deltaTime_;

    for (auto& s : systems_) s->OnInputPoll();
    jobs_->RunPending();
    scenes_->Tick();
    mark(0, t0);

    RunFixedSteps(Time::deltaTime_, timed);
    mark(1, t0);

    RunStarts();
    mark(2, t0);

    for (auto& [id, hook] : preUpdateHooks_) hook();
    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i];
        if (c && c->started_) c->Update();
    }
    mark(3, t0);

    scheduler_->Tick();
    mark(4, t0);

    for (auto& s : systems_) s->OnNavigation(Time::deltaTime_);
    mark(5, t0);

    for (size_t i = 0; i < active_.size(); ++i) {
        Component* c = active_[i];
        if (c && c->started_) c->LateUpdate();
    }
    mark(6, t0);

    for (auto& s : systems_) s->OnAnimation(Time::deltaTime_);
    mark(7, t0);
    // Audio and UI get unscaled time, so they keep advancing at time scale 0.
    for (auto& s : systems_) s->OnAudio(Time::unscaledDeltaTime_);
    mark(8, t0);
    for (auto& s : systems_) s->OnUI(Time::unscaledDeltaTime_);
    mark(9, t0);
    for (auto& s : systems_) s->OnRender();
    mark(10, t0);

    // Comes before CompactLists because destroys empty more slots in active_.
    FlushDestroys();
    for (auto& s : systems_) s->OnEndFrame();
    scenes_->EndOfFrame();
    CompactLists();
    // At most one store write a frame, however many preferences changed in it.
    if (Prefs::dirty()) Prefs::Flush();
    mark(11, t0);
    if (timed) phaseTimes_.ms[12] = Ms(Clock::now() - frameStart).count();
}

// A limit of zero is off; with both at zero, only Quit() ends the loop.
void Engine::RunHeadless(uint64_t frames, double seconds) {
    const uint64_t startFrame = Time::frameCount();
    const double startTime = Time::time();
    // A game left paused (time scale 0) must not spin forever: the stop counts the simulated
    // time of the frames stepped, which grows even when the clock's sum would stop moving.
    const float dt = cfg_.headlessFrameTime >= 1e-4f ? cfg_.headlessFrameTime : 1e-4f;
    // For 10 seconds the limit is 100 simulated seconds, about 6000 frames at 1/60. Slow motion
    // thus has room to reach its target, down to a time scale of about a tenth in this case.
    const double limit = seconds * 4 + 60;
    uint64_t stepped = 0;
    while (!quit_) {
        if (frames > 0 && Time::frameCount() - startFrame >= frames) break;
        if (seconds > 0 && Time::time() - startTime >= seconds - 1e-9) break;
        if (seconds > 0 && static_cast<double>(stepped) * dt >= limit) break;
        Step(dt);
        ++stepped;
    }
}

}  // namespace engine
