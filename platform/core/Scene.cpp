// Scene.cpp -- scenes, the build list, switching at the end of a frame, background loads, finding.
#include "platform/core/Scene.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>

#include "platform/core/App.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneLoader.h"

namespace fs = std::filesystem;

namespace engine {

// Empty parts are left out and the message always ends the line, e.g. "a.json: object
// 'House/Door1': field 'x': not a number", or "<scene>: bad" when only the message is set.
std::string SceneError::ToString() const {
    std::string s = file.empty() ? std::string("<scene>") : file;
    if (!objectPath.empty()) s += ": object '" + objectPath + "'";
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + message;
}

// ---------------------------------------------------------------- Scene

Scene::~Scene() = default;

// Builds a fresh list of raw pointers on each call, so a caller may destroy or add objects while
// walking the result; the scene still owns them.
std::vector<GameObject*> Scene::roots() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform().parent()) out.push_back(o.get());
    return out;
}

// `go` must not be null. Only a root has its active state worked out here, and it is given
// loaded_: objects adopted while a scene is still being built stay inactive until Activate passes
// true.
GameObject* Scene::Adopt(std::unique_ptr<GameObject> go) {
    GameObject* p = go.get();
    p->scene_ = this;
    objects_.push_back(std::move(go));
    if (!p->transform().parent()) p->UpdateActiveInHierarchy(loaded_);
    return p;
}

// Hands ownership back without destroying the object, or returns null if this scene does not hold
// it. Only this one object moves, so children held in objects_ have to be released separately. The
// order of the remaining objects is kept.
std::unique_ptr<GameObject> Scene::Release(GameObject* go) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [go](auto& p) { return p.get() == go; });
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    objects_.erase(it);
    owned->scene_ = nullptr;
    return owned;
}

// ---------------------------------------------------------------- SceneManager

struct SceneManager::Pending {
    int index = -1;
    std::string path;
    // Shared with the caller of LoadSceneAsync, so the handle can still be read after this record
    // is gone.
    std::shared_ptr<AsyncLoad> op;
    // Valid only until Tick takes the result with get(); LoadSceneAsync and UnloadAll test valid()
    // before waiting for that reason.
    std::future<std::pair<Json, std::vector<SceneError>>> parse;
    bool parsed = false;
    std::unique_ptr<Scene> scene;
    // Non-null while objects are still to be made. Once `parsed` is true, a null loader is what
    // tells EndOfFrame that the scene is complete.
    std::unique_ptr<SceneLoader> loader;
    std::vector<SceneError> errors;
};

SceneManager::SceneManager() : persistent_(std::make_unique<Scene>("DontDestroyOnLoad", -1)) {
    // This scene never goes through Activate, so it is marked loaded here; otherwise roots adopted
    // into it would be given an inactive state.
    persistent_->loaded_ = true;
}

SceneManager::~SceneManager() { UnloadAll(); }

// A file that cannot be read, or has no "scenes" array, leaves the current list and folder as they
// were. `error` may be null.
bool SceneManager::LoadBuildList(const std::string& buildFile, std::string* error) {
    std::string perr;
    auto j = ReadJsonFile(buildFile, &perr, DataLimits::Current().json());
    if (!j || !j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
        if (error) *error = j ? buildFile + ": expected {\"scenes\": [...]}" : perr;
        return false;
    }
    buildDir_ = fs::path(buildFile).parent_path().string();
    buildList_.clear();
    for (auto& s : (*j)["scenes"]) {
        if (!s.is_string()) {
            if (error) *error = buildFile + ": scene entries must be file names";
            return false;
        }
        buildList_.push_back(s.get<std::string>());
    }
    return true;
}

// An empty result means the index is out of range; callers test for that. With a build file
// "data/scenes/build.json", the entry "menu.json" gives "data/scenes/menu.json", while an absolute
// entry is kept as it is.
std::string SceneManager::ResolvePath(int index) const {
    if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
    fs::path p(buildList_[static_cast<size_t>(index)]);
    if (p.is_relative() && !buildDir_.empty()) p = fs::path(buildDir_) / p;
    return p.string();
}

static std::string PrefabDirFor(const std::string& scenePath) {
    // data/scenes/x.json -> data/prefabs
    fs::path dir = fs::path(scenePath).parent_path();
    fs::path candidate = dir.parent_path() / "prefabs";
    if (fs::is_directory(candidate)) return candidate.string();
    if (fs::is_directory(dir / "prefabs")) return (dir / "prefabs").string();
    // A scene outside the data folder (a test fixture) uses the shipped templates.
    return (fs::path(App::dataPath()) / "prefabs").string();
}

void SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(buildList_.size())) {
        Log::Error("LoadScene: no scene at build index " + std::to_string(buildIndex));
        return;
    }
    // Nothing is loaded here: EndOfFrame picks the index up. A second call in the same frame
    // replaces the first, and -1 means no request.
    pendingIndex_ = buildIndex;
}

bool SceneManager::LoadSceneNow(int buildIndex, std::vector<SceneError>* errors) {
    std::string path = ResolvePath(buildIndex);
    if (path.empty()) {
        SceneError e{"", "", "", "no scene at build index " + std::to_string(buildIndex)};
        Log::Error("LoadScene: " + e.message);
        if (errors) errors->push_back(e);
        return false;
    }
    return LoadSceneFile(path, buildIndex, errors);
}

// A scene file read and laid out ahead by PreloadScene; `done` is declared last so it is waited
// for before the rest goes.
struct SceneManager::Preload {
    std::string path;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SceneLoader> loader;
    std::vector<SceneError> errors;
    // Written by the worker, so it may be read only after `done` has been waited for; the same
    // goes for scene, loader and errors.
    bool ok = false;
    std::future<void> done;
};

void SceneManager::PreloadScene(int buildIndex) {
#if defined(__EMSCRIPTEN__)
    (void)buildIndex;  // one thread: LoadSceneNow reads the file itself
#else
    const std::string path = ResolvePath(buildIndex);
    if (path.empty()) return;  // LoadSceneNow says why
    // Dropping an earlier preload blocks until its worker has finished, because the future
    // returned by std::async waits in its destructor.
    preload_.reset();
    auto p = std::make_unique<Preload>();
    p->path = path;
    p->scene = std::make_unique<Scene>(fs::path(path).stem().string(), buildIndex);
    p->scene->path_ = path;
    p->loader = std::make_unique<SceneLoader>(PrefabDirFor(path));
    // The worker keeps this raw pointer. Moving the unique_ptr into preload_, and later out of it,
    // does not move the Preload itself, so the pointer stays good until the record is destroyed,
    // which waits for the worker.
    Preload* raw = p.get();
    p->done = std::async(std::launch::async, [raw] {
        // The document lives only as long as this task, so whatever Step needs later has to be in
        // the loader once Prepare returns.
        Json doc;
        raw->ok = SceneLoader::ReadFile(raw->path, doc, raw->errors) &&
                  raw->loader->Prepare(doc, raw->path, *raw->scene, raw->errors);
    });
    preload_ = std::move(p);
#endif
}

// Builds the new scene completely before Activate touches the old one, which is why a bad file
// leaves the running scene in place. The work comes either from a matching preload or from reading
// the file here.
bool SceneManager::LoadSceneFile(const std::string& path, int buildIndex, std::vector<SceneError>* errorsOut) {
    auto t0 = std::chrono::steady_clock::now();
    std::vector<SceneError> errors;
    std::unique_ptr<Scene> scene;
    bool ok = false;
    // Taken out of the member whether it matches or not, so a preload serves at most one load.
    std::unique_ptr<Preload> pre = std::move(preload_);
    if (pre && pre->path == path && pre->scene->buildIndex() == buildIndex) {
        pre->done.wait();
        scene = std::move(pre->scene);
        errors = std::move(pre->errors);
        ok = pre->ok;
        if (ok) {
            // The largest size_t, so the count sets no practical limit and the objects are made in
            // one call instead of being spread over frames as in Tick.
            pre->loader->Step(static_cast<size_t>(-1), errors);
            ok = !pre->loader->failed();
        }
    } else {
        pre.reset();
        Json doc;
        scene = std::make_unique<Scene>(fs::path(path).stem().string(), buildIndex);
        scene->path_ = path;
        ok = SceneLoader::ReadFile(path, doc, errors);
        if (ok) {
            SceneLoader loader(PrefabDirFor(path));
            ok = loader.Build(doc, path, *scene, errors);
        }
    }
    if (!ok) {
        for (auto& e : errors) Log::Error("Scene load failed: " + e.ToString());
        // Appended, so errors the caller had already collected are kept.
        if (errorsOut) errorsOut->insert(errorsOut->end(), errors.begin(), errors.end());
        return false;
    }
    bool activated = Activate(std::move(scene));
    // Covers any wait for the preload worker and the activation too, not just the reading.
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    Log::Info("Scene '" + path + "' loaded in " + std::to_string(static_cast<int>(ms)) + " ms");
    return activated;
}

Scene& SceneManager::NewScene(std::string name, int buildIndex) {
    auto scene = std::make_unique<Scene>(std::move(name), buildIndex);
    Activate(std::move(scene));
    return *active_;
}

// Tears the old scene down fully before the new one becomes active, so the two are never both
// reachable through active_. Systems hear of the unloading while the old objects still exist, and
// of the loading after the new roots have been activated.
bool SceneManager::Activate(std::unique_ptr<Scene> scene) {
    Engine* eng = Engine::TryGet();
    if (active_) {
        if (eng)
            for (auto& s : eng->systems()) s->OnSceneUnloading(*active_);
        // From here until the new scene is put in place activeScene() returns null, also for code
        // that runs while the old objects are destroyed.
        auto old = std::move(active_);
        for (GameObject* r : old->roots())
            if (eng) eng->DestroyImmediate(r);
        // Carries out destroys still queued while `old` owns its objects; the scene itself goes at
        // the end of this block.
        if (eng) eng->FlushDestroys();
    }
    active_ = std::move(scene);
    // Set before the roots are activated, so an object adopted during their activation is treated
    // as part of a loaded scene.
    active_->loaded_ = true;
    for (GameObject* r : active_->roots()) r->UpdateActiveInHierarchy(true);
    if (eng)
        for (auto& s : eng->systems()) s->OnSceneLoaded(*active_);
    if (onSceneLoaded) onSceneLoaded(*active_);
    return true;
}

std::shared_ptr<AsyncLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncLoad>();
    std::string path = ResolvePath(buildIndex);
    if (path.empty()) {
        // A bad index still returns a handle, already done and failed, so callers need to check
        // failed() as well as isDone().
        op->failed_ = op->done_ = true;
        op->error_ = "no scene at build index " + std::to_string(buildIndex);
        Log::Error("LoadSceneAsync: " + op->error_);
        return op;
    }
    if (async_) {
        Log::Warning("LoadSceneAsync: a load is already running; the new one replaces it");
        // After Tick has taken the result the future is no longer valid, and waiting on it would
        // be undefined.
        if (async_->parse.valid()) async_->parse.wait();
    }
    async_ = std::make_unique<Pending>();
    async_->index = buildIndex;
    async_->path = path;
    async_->op = op;
#if defined(__EMSCRIPTEN__)
    // One thread in the page: the file is parsed in the next Tick, the objects over the frames after.
    constexpr auto kParse = std::launch::deferred;
#else
    constexpr auto kParse = std::launch::async;
#endif
    // The path is captured by copy and the result travels through the future, so the worker never
    // touches the Pending record.
    async_->parse = std::async(kParse, [path] {
        std::pair<Json, std::vector<SceneError>> r;
        SceneLoader::ReadFile(path, r.first, r.second);
        return r;
    });
    return op;
}

void SceneManager::Tick() {
    if (!async_) return;
    Pending& p = *async_;
    // Logs every error but keeps only the first in the handle. It destroys the record `p` refers
    // to, so each caller returns at once; `errs` is taken by value so it outlives that record.
    auto fail = [&](std::vector<SceneError> errs) {
        std::string msg;
        for (auto& e : errs) {
            Log::Error("Scene load failed: " + e.ToString());
            if (msg.empty()) msg = e.ToString();
        }
        p.op->failed_ = p.op->done_ = true;
        p.op->error_ = msg;
        async_.reset();
    };
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double, std::milli>(loadBudgetMs_);
    if (!p.parsed) {
        // Polls without blocking the frame. A deferred task reports `deferred` rather than
        // `timeout`, so it passes this test and is parsed inside get() below.
        if (p.parse.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
        auto [doc, errs] = p.parse.get();
        p.parsed = true;
        if (!errs.empty()) return fail(std::move(errs));
        p.scene = std::make_unique<Scene>(fs::path(p.path).stem().string(), p.index);
        p.scene->path_ = p.path;
        p.loader = std::make_unique<SceneLoader>(PrefabDirFor(p.path));
        if (!p.loader->Prepare(doc, p.path, *p.scene, p.errors)) return fail(std::move(p.errors));
        p.op->progress_ = 0.1f;
        // Under a budget the objects follow in the same frame while it lasts.
        if (loadBudgetMs_ <= 0 || Clock::now() >= end) return;
    }
    if (p.loader) {
        // Spread object creation over frames so the loading screen keeps moving.
        bool done = false;
        if (loadBudgetMs_ > 0) {
            // Batches of 400 / 8 = 50, with the clock read between them. At least one batch runs
            // each frame, so the load advances even on a tiny budget, and a frame can overrun by
            // the length of a batch.
            do done = p.loader->Step(kLoadObjectsPerFrame / 8, p.errors);
            while (!done && !p.loader->failed() && Clock::now() < end);
        } else {
            done = p.loader->Step(kLoadObjectsPerFrame, p.errors);
        }
        if (p.loader->failed()) return fail(std::move(p.errors));
        // Maps the loader's 0..1 onto 0.1..0.9, so half the objects show as 0.5; the last tenth is
        // left for activation.
        p.op->progress_ = 0.1f + 0.8f * p.loader->progress();
        if (!done) return;
        p.loader.reset();
        p.op->progress_ = 0.9f;
    }
    // Activation happens at the end of the frame, like LoadScene.
}

void SceneManager::EndOfFrame() {
    // While allowSceneActivation is false the finished scene just waits here, and a LoadScene
    // request below is still carried out.
    if (async_ && async_->parsed && !async_->loader && async_->scene && async_->op->allowSceneActivation) {
        // Moved out before Activate, whose callbacks may call LoadSceneAsync; the new load then
        // has an empty slot and is not lost.
        auto p = std::move(async_);
        // A switch asked for while the load ran was for the scene it replaces: the load wins, as it
        // always did when it took longer than a frame (under a time budget it may not).
        pendingIndex_ = -1;
        Activate(std::move(p->scene));
        p->op->progress_ = 1.0f;
        p->op->done_ = true;
        Log::Info("Scene '" + p->path + "' loaded in the background");
        return;
    }
    if (pendingIndex_ >= 0) {
        int idx = pendingIndex_;
        // Cleared before loading, so a LoadScene made from a callback during the switch is kept
        // for the next end of frame.
        pendingIndex_ = -1;
        LoadSceneNow(idx);
    }
}

void SceneManager::UnloadAll() {
    // Lets the parse finish before its record is dropped.
    if (async_ && async_->parse.valid()) async_->parse.wait();
    async_.reset();
    Engine* eng = Engine::TryGet();
    auto unload = [&](std::unique_ptr<Scene>& s) {
        if (!s) return;
        if (eng)
            for (auto& sys : eng->systems()) sys->OnSceneUnloading(*s);
        for (GameObject* r : s->roots()) {
            if (eng) eng->DestroyImmediate(r);
        }
        // Frees whatever the scene still owns, which is all of it when there is no engine to
        // destroy the roots.
        s->objects_.clear();
    };
    unload(active_);
    active_.reset();
    // Only emptied, not reset: persistentScene() and ForEachScene dereference it without a check.
    if (persistent_) unload(persistent_);
}

// ---------------------------------------------------------------- finding

void ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive) {
    Engine* eng = Engine::TryGet();
    if (!eng) return;
    eng->scenes().ForEachScene([&](const Scene& s) {
        // Walks by index and rereads the size, because `f` may create objects and make the vector
        // reallocate. Objects appended to this scene on the way are visited too.
        for (size_t i = 0; i < s.objects().size(); ++i) {
            GameObject& g = *s.objects()[i];
            if (g.destroying()) continue;
            if (includeInactive || g.activeInHierarchy()) f(g);
        }
    });
}

GameObject* FindFirstObject(const std::function<bool(GameObject&)>& f, bool includeInactive) {
    Engine* eng = Engine::TryGet();
    if (!eng) return nullptr;
    GameObject* found = nullptr;
    eng->scenes().ForEachScene([&](const Scene& s) {
        // ForEachScene cannot be stopped early, so testing `found` here keeps the second scene
        // from being searched after a hit in the first.
        for (size_t i = 0; !found && i < s.objects().size(); ++i) {
            GameObject& g = *s.objects()[i];
            if (g.destroying()) continue;
            if ((includeInactive || g.activeInHierarchy()) && f(g)) found = &g;
        }
    });
    return found;
}

GameObject* FindObject(std::string_view nameOrPath, bool includeInactive) {
    if (nameOrPath.empty()) return nullptr;
    std::string_view path = nameOrPath;
    // A leading slash is dropped, so "/Door1" is a plain name lookup that matches at any depth,
    // not just among roots.
    if (path.front() == '/') path.remove_prefix(1);
    size_t slash = path.find('/');
    GameObject* found = nullptr;
    if (slash == std::string_view::npos) {
        return FindFirstObject([&](GameObject& g) { return g.name == path; }, includeInactive);
    }
    // "House/Door1/Knob" splits into the root name "House" and the rest "Door1/Knob", which is
    // looked up below that root.
    std::string_view rootName = path.substr(0, slash), rest = path.substr(slash + 1);
    Engine* eng = Engine::TryGet();
    if (!eng) return nullptr;
    eng->scenes().ForEachScene([&](const Scene& s) {
        if (found) return;
        for (GameObject* r : s.roots()) {
            if (r->name != rootName || r->destroying()) continue;
            // Several roots may share a name: one without the child, or whose match is inactive
            // and not wanted, does not end the search.
            if (Transform* t = r->transform().Find(rest)) {
                if (includeInactive || t->gameObject().activeInHierarchy()) {
                    found = &t->gameObject();
                    return;
                }
            }
        }
    });
    return found;
}

GameObject* FindWithTag(std::string_view tag) {
    // Leaves includeInactive at its default, so inactive objects are not found.
    return FindFirstObject([&](GameObject& g) { return g.tag == tag; });
}

// Active objects only, those of the active scene before those of the persistent one; empty when
// nothing matches or there is no engine.
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    ForEachObject([&](GameObject& g) {
        if (g.tag == tag) out.push_back(&g);
    });
    return out;
}

}  // namespace engine
