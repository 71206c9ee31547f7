// Camera.cpp -- camera registry, projection and viewport conversions.
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/App.h"
#include "platform/core/Log.h"

namespace engine {

// Clip planes and field of view are loaded as written, even if unusable; safeNear(), safeFar() and
// safeFov() check them at each use.
void Camera::reflect(Reflector& r) {
    r.Field("fieldOfView", fieldOfView);
    r.Field("nearClip", nearClip);
    r.Field("farClip", farClip);
    r.Field("clear", clear);
    r.Field("backgroundColor", backgroundColor);
    r.Field("postProcessing", postProcessing);
    r.Field("exposure", exposure);
    r.Field("vignette", vignette);
    r.Field("grain", grain);
    r.Field("orthographic", orthographic);
    r.Field("orthographicSize", orthographicSize);
}

// slot_ is this camera's index in registry_, or -1 while unregistered, so a repeated enable adds
// no duplicate.
void Camera::OnEnable() {
    if (slot_ < 0) {
        slot_ = static_cast<int32_t>(registry_.size());
        registry_.push_back(this);
    }
}

void Camera::OnDisable() {
    if (slot_ < 0) return;
    registry_.erase(registry_.begin() + slot_);
    // Erasing shifts later cameras down one place, so their slots are rewritten: with slot 1 of
    // three removed, slot 2 becomes 1. Keeping the order matters because main() depends on it.
    for (size_t i = static_cast<size_t>(slot_); i < registry_.size(); ++i) registry_[i]->slot_ = static_cast<int32_t>(i);
    slot_ = -1;
}

// The first enabled camera tagged MainCamera wins, in order of enabling; without one, the longest
// registered camera is used, and null means none is enabled.
Camera* Camera::main() {
    for (Camera* c : registry_)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return registry_.empty() ? nullptr : registry_.front();
}

float Camera::aspect() const {
    int w = App::screenWidth(), h = App::screenHeight();
    return (w > 0 && h > 0) ? static_cast<float>(w) / static_cast<float>(h) : 16.0f / 9.0f;
}

float Camera::safeNear() const {
    if (std::isfinite(nearClip) && nearClip > 1e-4f) return nearClip;
    // warned_ is shared by the three safe getters, so a camera logs only its first bad setting.
    if (!warned_) Log::Warning("Camera '" + gameObject().name + "': near clip must be > 0; using 0.1");
    warned_ = true;
    return 0.1f;
}

float Camera::safeFar() const {
    float n = safeNear();
    // The 0.1% margin keeps the depth range from collapsing to zero; a near of 0.1 needs a far
    // above 0.1001.
    if (std::isfinite(farClip) && farClip > n * 1.001f) return farClip;
    if (!warned_) Log::Warning("Camera '" + gameObject().name + "': far clip must exceed near clip; using near + 500");
    warned_ = true;
    return n + 500.0f;
}

float Camera::safeFov() const {
    if (std::isfinite(fieldOfView) && fieldOfView > 1e-2f && fieldOfView < 179.0f) return fieldOfView;
    if (!warned_) Log::Warning("Camera '" + gameObject().name + "': field of view must be in (0, 179); using 60");
    warned_ = true;
    return 60.0f;
}

Mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // The inverse of the camera's pose: undo the position, then the rotation. Scale is left out.
    return Mat4::Rotate(t.rotation().Conjugate()) * Mat4::Translate(-t.position());
}

Mat4 Camera::ProjectionFor(float aspectRatio) const {
    if (orthographic) {
        // Half the visible height: size 5 at aspect 2 shows 20 by 10 units.
        const float h = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
        return Mat4::Ortho(-h * aspectRatio, h * aspectRatio, -h, h, safeNear(), safeFar());
    }
    return Mat4::Perspective(safeFov(), aspectRatio, safeNear(), safeFar());
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 v = viewMatrix().MultiplyPoint3x4(world);
    Vec4 clip = projectionMatrix() * Vec4(v, 1.0f);
    float w = clip.w;
    // Keeps the sign while avoiding a division by zero for points level with the camera.
    if (std::fabs(w) < 1e-6f) w = w < 0 ? -1e-6f : 1e-6f;
    return {(clip.x / w) * 0.5f + 0.5f, (clip.y / w) * 0.5f + 0.5f, v.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 vp) const {
    float z = vp.z;
    Vec3 view;
    if (orthographic) {
        // A parallel projection: the same half height at every depth.
        const float halfH = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
        view = {(vp.x * 2 - 1) * halfH * aspect(), (vp.y * 2 - 1) * halfH, z};
    } else {
        float tanHalf = std::tan(safeFov() * kDeg2Rad * 0.5f);
        // The half height grows with depth: at 60 degrees and z = 10 it is about 5.77. At z = 0
        // every point falls on the camera.
        view = {(vp.x * 2 - 1) * z * tanHalf * aspect(), (vp.y * 2 - 1) * z * tanHalf, z};
    }
    const Transform& t = transform();
    return t.position() + t.rotation() * view;
}

Ray Camera::ViewportPointToRay(Vec3 vp) const {
    // Two depths one unit apart give the direction in either projection; vp.z is ignored and the
    // ray starts on the near plane.
    Vec3 a = ViewportToWorldPoint({vp.x, vp.y, safeNear()});
    Vec3 b = ViewportToWorldPoint({vp.x, vp.y, safeNear() + 1.0f});
    return {a, (b - a).Normalized()};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(App::screenWidth()), v.y * static_cast<float>(App::screenHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 px) const {
    // At least one pixel, so a window without size does not divide by zero.
    float w = static_cast<float>(std::max(1, App::screenWidth())), h = static_cast<float>(std::max(1, App::screenHeight()));
    return ViewportToWorldPoint({px.x / w, px.y / h, px.z});
}

Ray Camera::ScreenPointToRay(Vec2 px) const {
    float w = static_cast<float>(std::max(1, App::screenWidth())), h = static_cast<float>(std::max(1, App::screenHeight()));
    return ViewportPointToRay({px.x / w, px.y / h, 0});
}

}  // namespace engine
