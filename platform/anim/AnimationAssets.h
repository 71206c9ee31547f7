// AnimationAssets.h -- clips and controllers by name: registered from code or read on first use
// from the animation folder (<dir>/clips/<name>.json and <dir>/<name>.json).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"
#include "platform/core/Json.h"

namespace engine {

class AnimationAssets {
public:
    // The animation folder; defaults to <App::dataPath()>/anim.
    static void SetDirectory(std::string dir);
    static std::string directory();

    // Prepares and stores under its name (replacing an earlier one of that name).
    static std::shared_ptr<const AnimationClip> RegisterClip(AnimationClip clip);
    static std::shared_ptr<const AnimatorController> RegisterController(AnimatorController controller);

    // Null (with one warning per name) when neither registered nor readable from the folder.
    static std::shared_ptr<const AnimationClip> FindClip(std::string_view name);
    static std::shared_ptr<const AnimatorController> FindController(std::string_view name);

    // Reading without storing. Bad members are warnings; null only when the text is not an object.
    static std::shared_ptr<AnimationClip> ParseClip(const Json& doc, const std::string& where);
    static std::shared_ptr<AnimatorController> ParseController(const Json& doc, const std::string& where);

    // Forgets everything (tests; a scene author reloading files).
    static void Clear();
};

}  // namespace engine
