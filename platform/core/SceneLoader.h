// SceneLoader.h -- builds objects from scene JSON: objects, children, components with their
// fields by name, references by object path, templates (prefabs) with overrides.
//
// Object form: {"name", "tag", "layer", "active", "position", "rotation" (Euler degrees),
// "scale", "components": [{"type": T, field: value...}], "children": [...]}
// or {"template": "door", ...same keys...}: the file data/prefabs/door.json overlaid by the
// instance (components of the same type merge their fields, children of the same name merge).
// A reference is an object path from the scene root ("House/Door1"), or null.
// Any error (syntax, unknown component or field, wrong type, dangling reference, missing
// template) fails the whole load: nothing of it is left in the scene.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"

namespace engine {

class SceneLoader {
public:
    explicit SceneLoader(std::string prefabDir) : prefabDir_(std::move(prefabDir)) {}

    // Builds `doc` into `scene` (objects inactive until the scene activates them).
    bool Build(const Json& doc, const std::string& file, Scene& scene, std::vector<SceneError>& errors);
    // Parses a whole file; false with a syntax error naming the file.
    static bool ReadFile(const std::string& path, Json& out, std::vector<SceneError>& errors);

    // Object creation split into steps for background loads: Prepare, then Step until done.
    bool Prepare(const Json& doc, const std::string& file, Scene& scene, std::vector<SceneError>& errors);
    // Builds up to `budget` objects; returns true when all are built and references resolved.
    bool Step(size_t budget, std::vector<SceneError>& errors);
    float progress() const;
    bool failed() const { return failed_; }

private:
    struct Impl;
    std::string prefabDir_;
    std::shared_ptr<Impl> impl_;
    bool failed_ = false;
};

// Field-by-field JSON (de)serialisation through a component's reflect().
// Unknown members of `in` are reported as errors, never dropped.
// `resolveRef` is called for every reference value found (a path string, or what `writeRef`
// produced when cloning) with the address of the handle to fill, now or later.
using RefResolver = std::function<void(const Json& value, Handle& target, const RefKind& kind,
                                       const std::string& field)>;
bool ReadComponentFields(Component& c, const Json& in, const SceneError& where, const RefResolver& resolveRef,
                         std::vector<SceneError>& errors);
Json WriteComponentFields(Component& c, const std::function<Json(Handle, const RefKind&)>& writeRef);

}  // namespace engine
