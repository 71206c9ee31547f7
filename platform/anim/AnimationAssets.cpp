// AnimationAssets.cpp -- the name caches and file reading behind AnimationAssets.
#include "platform/anim/AnimationAssets.h"

#include <filesystem>
#include <map>
#include <sstream>

#include "platform/anim/JsonRecordReader.h"
#include "platform/core/App.h"
#include "platform/core/DataLimits.h"
#include "platform/core/Log.h"

namespace engine {

namespace {
// Finds animation clips and controllers by name through two caches, reading a JSON file when a
// name is not cached yet. Registration writes into the same caches, so a registered asset is found
// before any file is tried. File content goes through a parse step that fills the record and calls
// Prepare, and the result is then shared as const. All state sits in the one Store that S()
// returns, and nothing here locks it.
struct Store {
    std::string dir;  // empty: <App::dataPath()>/anim
    // A null entry remembers a failed read, so it is neither retried nor warned about again.
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers;
};
// A function-local static is built on first use, so assets can be registered even during static
// initialization.
Store& S() {
    static Store s;
    return s;
}

// The exists flag separates the two failures. A file that is present but unreadable is warned
// about here, while a missing one is left to the caller, whose message can give the asset's name.
std::optional<Json> ReadAssetFile(const std::string& path, bool& exists) {
    std::error_code ec;
    exists = std::filesystem::exists(path, ec);
    if (!exists) return std::nullopt;
    std::string err;
    auto doc = ReadJsonFile(path, &err, DataLimits::Current().json());
    if (!doc) Log::Warning(err);
    return doc;
}
}  // namespace

void AnimationAssets::SetDirectory(std::string dir) {
    S().dir = std::move(dir);
    // Failed reads may succeed from the new folder.
    std::erase_if(S().clips, [](auto& kv) { return !kv.second; });
    std::erase_if(S().controllers, [](auto& kv) { return !kv.second; });
}

std::string AnimationAssets::directory() { return S().dir.empty() ? App::dataPath() + "/anim" : S().dir; }

std::shared_ptr<const AnimationClip> AnimationAssets::RegisterClip(AnimationClip clip) {
    // Prepare has to run before the move into a const object, which can no longer be changed.
    clip.Prepare();
    auto p = std::make_shared<const AnimationClip>(std::move(clip));
    // Assignment also overwrites a remembered failure. Holders of an earlier clip keep that one,
    // because only the cache's pointer is replaced.
    S().clips[p->name] = p;
    return p;
}

std::shared_ptr<const AnimatorController> AnimationAssets::RegisterController(AnimatorController c) {
    c.Prepare();
    auto p = std::make_shared<const AnimatorController>(std::move(c));
    S().controllers[p->name] = p;
    return p;
}

std::shared_ptr<AnimationClip> AnimationAssets::ParseClip(const Json& doc, const std::string& where) {
    if (!doc.is_object()) {
        Log::Warning(where + ": an animation clip must be a JSON object");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    JsonRecordReader::Read(doc, *clip, where);
    clip->Prepare();
    return clip;
}

std::shared_ptr<AnimatorController> AnimationAssets::ParseController(const Json& doc, const std::string& where) {
    if (!doc.is_object()) {
        Log::Warning(where + ": an animator controller must be a JSON object");
        return nullptr;
    }
    auto c = std::make_shared<AnimatorController>();
    JsonRecordReader::Read(doc, *c, where);
    c->Prepare();
    return c;
}

std::shared_ptr<const AnimationClip> AnimationAssets::FindClip(std::string_view name) {
    auto& clips = S().clips;
    // A hit may be null, which means that an earlier lookup failed.
    if (auto it = clips.find(name); it != clips.end()) return it->second;
    // The name becomes part of a file path, so it is checked before the path is built.
    if (!IsSafeDataName(name)) {
        Log::Warning("animation clip name \"" + std::string(name) + "\" is not a name inside the clips folder");
        clips.emplace(std::string(name), nullptr);
        return nullptr;
    }
    const std::string path = directory() + "/clips/" + std::string(name) + ".json";
    bool exists = false;
    std::shared_ptr<AnimationClip> clip;
    if (auto doc = ReadAssetFile(path, exists)) clip = ParseClip(*doc, path);
    if (clip) {
        if (clip->name.empty()) clip->name = std::string(name);
    } else if (!exists) {
        Log::Warning("animation clip \"" + std::string(name) + "\" is neither registered nor in " + path);
    }
    // The key is the name asked for, even if the file names itself differently: a walk.json that
    // says "stroll" is cached as "walk". A null clip is stored too, which is how a failure is
    // remembered.
    clips.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationAssets::FindController(std::string_view name) {
    auto& ctrls = S().controllers;
    if (auto it = ctrls.find(name); it != ctrls.end()) return it->second;
    // The same steps as FindClip, except that controllers sit directly in the folder and not under
    // clips.
    if (!IsSafeDataName(name)) {
        Log::Warning("animator controller name \"" + std::string(name) + "\" is not a name inside the anim folder");
        ctrls.emplace(std::string(name), nullptr);
        return nullptr;
    }
    const std::string path = directory() + "/" + std::string(name) + ".json";
    bool exists = false;
    std::shared_ptr<AnimatorController> c;
    if (auto doc = ReadAssetFile(path, exists)) c = ParseController(*doc, path);
    if (c) {
        if (c->name.empty()) c->name = std::string(name);
    } else if (!exists) {
        Log::Warning("animator controller \"" + std::string(name) + "\" is neither registered nor in " + path);
    }
    ctrls.emplace(std::string(name), c);
    return c;
}

void AnimationAssets::Clear() {
    // The chosen folder is kept. Assets still held elsewhere stay alive through their shared
    // pointers, and the next lookup reads the file again.
    S().clips.clear();
    S().controllers.clear();
}

}  // namespace engine
