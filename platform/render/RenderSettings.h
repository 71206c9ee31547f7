// RenderSettings.h -- scene-wide fog, ambient light and sky colour, read by the renderer each frame.
#pragma once

#include "platform/core/Json.h"
#include "platform/core/Math.h"

namespace engine {

// Exponential fog: a fragment at view distance d keeps exp(-fogDensity * d) of its colour.
class RenderSettings {
public:
    static bool fog() { return fog_; }
    static void SetFog(bool on) { fog_ = on; }
    static float fogDensity() { return fogDensity_; }
    // Any time; negative or non-finite values log a warning and are ignored.
    static void SetFogDensity(float density);
    static Color fogColor() { return fogColor_; }
    static void SetFogColor(Color c) { fogColor_ = c; }
    // The haze of sheltered surfaces (the "Indoor" shader): inside a dark house the fog is not lit by
    // the sky. Follows fogColor until set.
    static Color indoorFogColor() { return hasIndoorFog_ ? indoorFog_ : fogColor_; }
    static bool hasIndoorFogColor() { return hasIndoorFog_; }
    static void SetIndoorFogColor(Color c) {
        indoorFog_ = c;
        hasIndoorFog_ = true;
    }
    static Color ambientLight() { return ambient_; }
    static void SetAmbientLight(Color c) { ambient_ = c; }
    // What a camera clears to unless it has its own background colour.
    static Color skyColor() { return sky_; }
    static void SetSkyColor(Color c) { sky_ = c; }

    // Defaults: fog off, density 0.05, grey fog, dim ambient, dark-blue sky.
    static void Reset();
    // A scene's settings "render" object: {"ambient", "fog", "fogDensity", "fogColor",
    // "indoorFogColor", "skyColor"}. Starts from the defaults; a bad member logs a warning and keeps its default.
    static void ApplySceneSettings(const Json& render);

private:
    static inline bool fog_ = false;
    static inline float fogDensity_ = 0.05f;
    static inline Color fogColor_{0.5f, 0.5f, 0.5f, 1};
    static inline Color indoorFog_{0.5f, 0.5f, 0.5f, 1};
    static inline bool hasIndoorFog_ = false;
    static inline Color ambient_{0.2f, 0.2f, 0.22f, 1};
    static inline Color sky_{0.12f, 0.14f, 0.2f, 1};
};

}  // namespace engine
