// RenderSettings.cpp -- defaults and the scene-file reader for fog, ambient and sky.
#include "platform/render/RenderSettings.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/RenderJson.h"

namespace engine {

// Holds one shared set of fog, ambient and sky values, changed through setters or replaced as a
// whole when a scene's settings are applied. Applying restores the defaults first and then reads
// members over them, so a scene that leaves a value out does not inherit the previous scene's.
void RenderSettings::SetFogDensity(float density) {
    if (!std::isfinite(density) || density < 0) {
        Log::Warning("RenderSettings: fog density " + std::to_string(density) + " ignored (must be >= 0)");
        return;
    }
    fogDensity_ = density;
}

void RenderSettings::Reset() {
    fog_ = false;
    fogDensity_ = 0.05f;
    fogColor_ = {0.5f, 0.5f, 0.5f, 1};
    hasIndoorFog_ = false;
    ambient_ = {0.2f, 0.2f, 0.22f, 1};
    sky_ = {0.12f, 0.14f, 0.2f, 1};
}

void RenderSettings::ApplySceneSettings(const Json& render) {
    using namespace renderjson;
    Reset();
    if (render.is_null()) return;
    if (!render.is_object()) {
        Log::Warning("scene settings 'render' must be an object; using the defaults");
        return;
    }
    const char* ctx = "scene settings 'render'";
    ReadColor(render, "ambient", ambient_, ctx);
    ReadBool(render, "fog", fog_, ctx);
    ReadFloat(render, "fogDensity", fogDensity_, ctx, 0.0f, 100.0f);
    ReadColor(render, "fogColor", fogColor_, ctx);
    if (render.contains("indoorFogColor")) {
        // Seeded after fogColor is read, so an unreadable indoor colour falls back to this scene's
        // fog colour, not to one left from an earlier scene.
        indoorFog_ = fogColor_;
        ReadColor(render, "indoorFogColor", indoorFog_, ctx);
        hasIndoorFog_ = true;
    }
    ReadColor(render, "skyColor", sky_, ctx);
}

}  // namespace engine
