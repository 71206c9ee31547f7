// MouseLook.cpp -- yaw/pitch targets, the vertical clamp, smoothing and the cursor lock.
#include "platform/fps/MouseLook.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace engine {

// Accumulates look input into two target rotations, yaw for the body and pitch for the camera,
// then writes them to the transforms directly or through a slerp. Init must take the starting
// rotations first, or the first look would turn both toward identity. LookRotation also ends by
// updating the cursor lock, so that is skipped while the game is paused.
void MouseLook::Init(const Transform& body, const Transform& camera) {
    characterTargetRot_ = body.localRotation();
    cameraTargetRot_ = camera.localRotation();
}

void MouseLook::LookRotation(Transform& body, Transform& camera) {
    LookRotation(body, camera, {Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")});
}

void MouseLook::LookRotation(Transform& body, Transform& camera, Vec2 lookDelta) {
    // Paused (time scale 0): the pointer is moving over the pause menu, not turning the head.
    if (Time::timeScale() <= 0) return;
    // A NaN let into the targets would stay there, since each new target is built from the last.
    if (!std::isfinite(lookDelta.x) || !std::isfinite(lookDelta.y)) lookDelta = {};
    const float yRot = lookDelta.x * XSensitivity;
    const float xRot = lookDelta.y * YSensitivity;
    characterTargetRot_ = (characterTargetRot_ * Quat::Euler(0, yRot, 0)).Normalized();
    // The sign is flipped because +y input means up, while negative pitch looks up.
    cameraTargetRot_ = (cameraTargetRot_ * Quat::Euler(-xRot, 0, 0)).Normalized();
    if (clampVerticalRotation) cameraTargetRot_ = ClampRotationAroundXAxis(cameraTargetRot_, MinimumX, MaximumX);

    if (smooth) {
        const float t = smoothTime * Time::deltaTime();
        body.SetLocalRotation(Slerp(body.localRotation(), characterTargetRot_, t));
        camera.SetLocalRotation(Slerp(camera.localRotation(), cameraTargetRot_, t));
    } else {
        body.SetLocalRotation(characterTargetRot_);
        camera.SetLocalRotation(cameraTargetRot_);
    }
    UpdateCursorLock();
}

void MouseLook::SetCursorLock(bool value) {
    lockCursor = value;
    // Released here because UpdateCursorLock returns early once lockCursor is false.
    if (!lockCursor) Input::SetCursorLocked(false);
}

void MouseLook::UpdateCursorLock() {
    if (!lockCursor) return;
    if (Input::GetKeyUp(Key::Escape))
        cursorIsLocked_ = false;
    else if (Input::GetMouseButtonUp(0))
        cursorIsLocked_ = true;
    if (Input::cursorLocked() != cursorIsLocked_) Input::SetCursorLocked(cursorIsLocked_);
}

void MouseLook::ResetTargetRotations() {
    characterTargetRot_ = Quat::Identity();
    cameraTargetRot_ = Quat::Identity();
}

Quat MouseLook::ClampRotationAroundXAxis(Quat q, float minX, float maxX) {
    // Near w = 0, a half turn, the division below would blow up, so the rotation is returned
    // unclamped.
    if (std::fabs(q.w) < 1e-6f) return q;
    q = {q.x / q.w, q.y / q.w, q.z / q.w, 1.0f};
    // For a turn about X, x/w is the tangent of half the angle: 1.732 gives 120 degrees, which a
    // limit of 90 turns into tan(45) = 1.
    float angleX = 2.0f * kRad2Deg * std::atan(q.x);
    angleX = Clamp(angleX, minX, maxX);
    q.x = std::tan(0.5f * kDeg2Rad * angleX);
    return q.Normalized();
}

void MouseLook::reflect(Reflector& r) {
    r.Field("XSensitivity", XSensitivity);
    r.Field("YSensitivity", YSensitivity);
    r.Field("clampVerticalRotation", clampVerticalRotation);
    r.Field("MinimumX", MinimumX);
    r.Field("MaximumX", MaximumX);
    r.Field("smooth", smooth);
    r.Field("smoothTime", smoothTime);
    r.Field("lockCursor", lockCursor);
    if (MinimumX > MaximumX) {
        Log::Warning("MouseLook: MinimumX is above MaximumX; swapped");
        std::swap(MinimumX, MaximumX);
    }
}

}  // namespace engine
