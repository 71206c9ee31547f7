// Camera.h -- the view: projection, clear colour, post-processing switch and viewport maths.
#pragma once

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/render/Ray.h"

namespace engine {

enum class CameraClear { Sky, SolidColor };
template <> struct EnumNames<CameraClear> {
    static constexpr const char* names[] = {"Sky", "SolidColor"};
};

// Scene fields: "fieldOfView" (vertical, degrees), "nearClip", "farClip", "clear" (Sky:
// RenderSettings' sky colour, SolidColor: "backgroundColor"), "postProcessing", and the
// post-processing profile "exposure", "vignette" (0..1), "grain" (0..1).
// The renderer draws Camera::main() only. The aspect ratio is the screen's (App), so the
// viewport maths work headless too.
class Camera final : public Component {
    ENGINE_COMPONENT(Camera)
public:
    float fieldOfView = 60.0f;
    float nearClip = 0.1f;
    float farClip = 500.0f;
    CameraClear clear = CameraClear::Sky;
    Color backgroundColor{0.1f, 0.1f, 0.12f, 1};
    // Tone mapping, vignette and grain; takes effect where the quality level allows it.
    bool postProcessing = false;
    float exposure = 1.0f;
    float vignette = 0.35f;
    float grain = 0.06f;
    // Flat scenes: a parallel projection showing orthographicSize world units above and below
    // the view's centre (the width follows the aspect ratio).
    bool orthographic = false;
    float orthographicSize = 5.0f;

    void reflect(Reflector& r) override;
    bool wantsUpdates() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;

    // The first enabled camera tagged "MainCamera", else the first enabled one, else null.
    static Camera* main();
    static const std::vector<Camera*>& allCameras() { return registry_; }

    float aspect() const;
    // Near/far/fov sanitised (bad values log once per camera and fall back).
    float safeNear() const;
    float safeFar() const;
    float safeFov() const;
    Mat4 viewMatrix() const;        // world -> view (left-handed, +Z forward)
    Mat4 projectionMatrix() const { return ProjectionFor(aspect()); }  // view -> GL clip space
    Mat4 ProjectionFor(float aspectRatio) const;
    Mat4 viewProjection() const { return projectionMatrix() * viewMatrix(); }

    // x, y in 0..1 across the view (0,0 bottom left); z the depth in world units in front of
    // the camera, negative behind it.
    Vec3 WorldToViewportPoint(Vec3 world) const;
    // Inverse of WorldToViewportPoint: z is the depth in front of the camera.
    // Screen pixels (origin bottom left) to world, at depth z in front of the camera.
    Vec3 ScreenToWorldPoint(Vec3 pixel) const;
    Vec3 ViewportToWorldPoint(Vec3 viewport) const;
    // From the near plane through the viewport point.
    Ray ViewportPointToRay(Vec3 viewport) const;
    // Pixel variants over App::screenWidth() x screenHeight(), origin bottom left.
    Vec3 WorldToScreenPoint(Vec3 world) const;
    Ray ScreenPointToRay(Vec2 pixel) const;

private:
    int32_t slot_ = -1;
    mutable bool warned_ = false;
    static inline std::vector<Camera*> registry_;
};

}  // namespace engine
