// Scene.h -- scenes, the build list, loading (at once or in the background) and finding objects.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Object.h"

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    ~Scene();
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // The scene file's "settings" member: fog, ambient light, navigation parameters.
    const Json& settings() const { return settings_; }
    Json& settings() { return settings_; }
    const std::string& path() const { return path_; }

    // Root objects in creation order.
    std::vector<GameObject*> roots() const;
    // Every object of this scene, roots and children.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    bool loaded() const { return loaded_; }

    // Takes ownership; the object becomes active in hierarchy if its chain is active and the scene is loaded.
    GameObject* Adopt(std::unique_ptr<GameObject> go);

private:
    friend class SceneManager;
    friend class SceneLoader;
    friend class Engine;
    friend class Transform;
    friend void DontDestroyOnLoad(GameObject*);
    std::unique_ptr<GameObject> Release(GameObject* go);
    void EraseDestroyed();

    std::string name_;
    int buildIndex_;
    std::string path_;
    Json settings_ = Json::object();
    std::vector<std::unique_ptr<GameObject>> objects_;
    bool loaded_ = false;
};

// A background load: progress 0..0.9 while loading, 1 once the scene is active.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool failed() const { return failed_; }
    const std::string& error() const { return error_; }
    // While false the load stops at 0.9 and waits.
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::string error_;
};

struct SceneError {
    std::string file, objectPath, field, message;
    std::string ToString() const;
};

class SceneManager {
public:
    SceneManager();
    ~SceneManager();

    // Reads data/scenes/build.json: {"scenes": ["menu.json", ...]} relative to its folder.
    bool LoadBuildList(const std::string& buildFile, std::string* error = nullptr);
    void SetBuildList(std::vector<std::string> paths) { buildList_ = std::move(paths); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int sceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }

    // Switches at the end of this frame (the current scene finishes its frame).
    void LoadScene(int buildIndex);
    // Loads a scene file now, replacing the active scene; false with errors if the file is bad,
    // in which case the previous scene keeps running.
    bool LoadSceneNow(int buildIndex, std::vector<SceneError>* errors = nullptr);
    bool LoadSceneFile(const std::string& path, int buildIndex, std::vector<SceneError>* errors = nullptr);
    // Parses on a worker thread and builds objects over the following frames.
    std::shared_ptr<AsyncLoad> LoadSceneAsync(int buildIndex);
    // Starts reading scene `buildIndex` and expanding its templates on a worker (natively), so
    // the LoadSceneNow of it that follows finds that done and only makes the objects. Nothing of
    // the engine is touched there; a load of another scene drops it.
    void PreloadScene(int buildIndex);
    // An empty scene to build from code (tests, tools).
    Scene& NewScene(std::string name = "Untitled", int buildIndex = -1);

    Scene* activeScene() const { return active_.get(); }
    Scene& persistentScene() { return *persistent_; }
    // Called when a scene has finished loading (after Awake/OnEnable, before the next Start).
    std::function<void(Scene&)> onSceneLoaded;

    // How a background load spreads object creation over frames: a fixed count a frame (the
    // default, so headless runs take the same frames on every machine), or with a budget in
    // milliseconds, as many as fit in that much wall time, the objects starting in the frame
    // that read the file if it left time (a window run: fewer frames of waiting).
    void SetLoadFrameBudget(double ms) { loadBudgetMs_ = ms; }
    static constexpr size_t kLoadObjectsPerFrame = 400;

    // Loop hooks, called by the Engine.
    void Tick();          // advances background loads
    void EndOfFrame();    // performs a pending LoadScene
    void UnloadAll();

    // Every loaded scene: the active one, then the one that survives loads.
    template <class F> void ForEachScene(F&& f) const {
        if (active_) f(*active_);
        f(*persistent_);
    }

private:
    struct Pending;
    struct Preload;
    bool Activate(std::unique_ptr<Scene> scene);
    std::string ResolvePath(int buildIndex) const;

    std::vector<std::string> buildList_;
    std::string buildDir_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> persistent_;
    int pendingIndex_ = -1;
    std::unique_ptr<Pending> async_;
    std::unique_ptr<Preload> preload_;
    double loadBudgetMs_ = 0;
};

// Finding objects across the loaded scenes. Name lookups accept a path "House/Door1".
GameObject* FindObject(std::string_view nameOrPath, bool includeInactive = false);
GameObject* FindWithTag(std::string_view tag);
std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
void ForEachObject(const std::function<void(GameObject&)>& f, bool includeInactive = false);
// Visits objects in ForEachObject's order until `f` returns true; returns that object or null.
GameObject* FindFirstObject(const std::function<bool(GameObject&)>& f, bool includeInactive = false);

template <class T> T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    FindFirstObject([&](GameObject& g) { return (found = g.GetComponent<T>()) != nullptr; }, includeInactive);
    return found;
}
template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachObject([&](GameObject& g) { g.GetComponents(out); }, includeInactive);
    return out;
}

}  // namespace engine
