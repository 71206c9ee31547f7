// AudioClips.cpp -- the name map behind AudioClips and clip fields in scene data.
#include "platform/audio/AudioClips.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#if !defined(__EMSCRIPTEN__)
#include <atomic>
#include <thread>
#include <vector>
#else
#include <chrono>
#include <emscripten.h>
#endif

#include "platform/core/App.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace engine {

namespace {
struct Library {
    std::string dir;  // empty: <App::dataPath()>/sounds
    std::map<std::string, AudioClipPtr, std::less<>> clips;  // null: a failed read, not retried
#if !defined(__EMSCRIPTEN__)
    // Deferred clips a few workers build ahead of their first use, in registration order: a
    // window run's set-up then finds the clips of its first frame ready.
    std::mutex queueMutex;
    std::deque<AudioClipPtr> queue;
    std::vector<std::thread> workers;
    std::atomic<bool> stop{false};
    static size_t WorkerCount() { return static_cast<size_t>(std::clamp(App::processorCount() / 2, 1, 3)); }
    void Work() {
        for (;;) {
            AudioClipPtr c;
            {
                std::lock_guard<std::mutex> l(queueMutex);
                if (queue.empty() || stop) return;
                c = std::move(queue.front());
                queue.pop_front();
            }
            c->Build();
        }
    }
    void Enqueue(AudioClipPtr c) {
        std::lock_guard<std::mutex> l(queueMutex);
        queue.push_back(std::move(c));
        if (workers.size() < WorkerCount() && queue.size() > workers.size()) workers.emplace_back([this] { Work(); });
    }
    void JoinWorkers() {
        for (auto& w : workers)
            if (w.joinable()) w.join();
        workers.clear();
    }
    void StopWorker() {
        stop = true;
        JoinWorkers();  // at most the clips being built
        std::lock_guard<std::mutex> l(queueMutex);
        queue.clear();
        stop = false;
    }
    ~Library() { StopWorker(); }
#else
    // The page has one thread, and between its frames it mostly waits for the GL (in software
    // there, every pixel): deferred clips are built in that idle time, in registration order, so
    // the compound's first frame finds its music ready instead of synthesising it.
    std::deque<AudioClipPtr> idle;
    bool idleScheduled = false;
    void Enqueue(AudioClipPtr c) {
        idle.push_back(std::move(c));
        ScheduleIdle();
    }
    void ScheduleIdle();
#endif
    void ReapWorker() {
#if !defined(__EMSCRIPTEN__)
        // Finished workers are joined so the next deferred clips can start new ones.
        std::unique_lock<std::mutex> l(queueMutex);
        if (queue.empty() && !workers.empty()) {
            l.unlock();
            JoinWorkers();
        }
#endif
    }
};
Library& L() {
    static Library l;
    return l;
}

#if defined(__EMSCRIPTEN__)
EM_JS(void, captive_js_when_idle, (), {
    var run = function(deadline) {
        if (ABORT || (typeof runtimeExited !== 'undefined' && runtimeExited)) return;
        _captive_audio_idle(deadline && deadline.timeRemaining ? deadline.timeRemaining() : 8);
    };
    if (typeof requestIdleCallback === 'function') requestIdleCallback(run);
    else setTimeout(run, 50);
});

void Library::ScheduleIdle() {
    if (idleScheduled || idle.empty()) return;
    idleScheduled = true;
    captive_js_when_idle();
}
#endif
std::string Directory() { return L().dir.empty() ? App::dataPath() + "/sounds" : L().dir; }
}  // namespace

void AudioClips::Register(AudioClipPtr clip) {
    assert(clip && "AudioClips::Register needs a clip");
    if (clip->name.empty()) Log::Warning("AudioClips: registering a clip without a name");
    // Replaces an earlier entry of that name, including a null one left by a failed load.
    L().clips[clip->name] = std::move(clip);
}

void AudioClips::RegisterDeferred(std::string name, std::function<AudioClipPtr()> make) {
    assert(make && "AudioClips::RegisterDeferred needs a builder");
    Library& lib = L();
    lib.ReapWorker();
    AudioClipPtr clip = AudioClip::Deferred(name, std::move(make));
    lib.clips[std::move(name)] = clip;
    lib.Enqueue(std::move(clip));
}

AudioClipPtr AudioClips::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& m = L().clips;
    if (auto it = m.find(name); it != m.end()) return it->second;
    AudioClipPtr clip = AudioClip::LoadWav(Directory() + "/" + std::string(name) + ".wav", std::string(name));
    if (!clip) Log::Warning("AudioClips: no clip named \"" + std::string(name) + "\"");
    // The null is stored too, so a missing file costs one disk read and one set of warnings, not
    // one per call.
    m.emplace(std::string(name), clip);
    return clip;
}

// Looks only at what is already in the map and never loads, so a clip that is on disk but not yet
// used gives false.
bool AudioClips::Has(std::string_view name) {
    auto it = L().clips.find(name);
    return it != L().clips.end() && it->second;
}

std::vector<std::string> AudioClips::Names() {
    std::vector<std::string> out;
    for (auto& [n, c] : L().clips)
        if (c) out.push_back(n);
    std::sort(out.begin(), out.end());
    return out;
}

void AudioClips::SetDirectory(std::string dir) {
    L().dir = std::move(dir);
    // Forgets failed loads so that those names are tried in the new folder; clips already loaded
    // stay.
    std::erase_if(L().clips, [](auto& kv) { return !kv.second; });
}

void AudioClips::Clear() {
#if !defined(__EMSCRIPTEN__)
    L().StopWorker();
#else
    L().idle.clear();
#endif
    L().clips.clear();
}

#if defined(__EMSCRIPTEN__)
// The page's idle callback: builds clips while the browser says it has time (at least one).
extern "C" EMSCRIPTEN_KEEPALIVE void captive_audio_idle(double ms) {
    Library& lib = L();
    lib.idleScheduled = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (!lib.idle.empty()) {
        AudioClipPtr c = std::move(lib.idle.front());
        lib.idle.pop_front();
        c->Build();  // at once if its first use came first
        if (std::chrono::steady_clock::now() >= end) break;
    }
    lib.ScheduleIdle();
}
#endif

void AudioClips::Field(Reflector& r, const char* name, AudioClipPtr& clip) {
    std::string n = clip ? clip->name : std::string();
    const std::string before = n;
    r.Field(name, n);
    // An unchanged name keeps the current pointer, so a clip that was never registered is not
    // swapped for a lookup that could fail.
    if (n != before) clip = Find(n);
}

void AudioClips::Field(Reflector& r, const char* name, std::vector<AudioClipPtr>& clips) {
    std::vector<std::string> names;
    for (auto& c : clips) names.push_back(c ? c->name : std::string());
    const auto before = names;
    r.Field(name, names);
    // Any change to the list looks up every name again. Empty or unknown names become null
    // entries, so positions still match the data.
    if (names == before) return;
    clips.clear();
    for (auto& n : names) clips.push_back(Find(n));
}

}  // namespace engine
