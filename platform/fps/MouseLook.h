// MouseLook.h -- turns a body about Y and its camera about X from look input (not a component:
// the movement controller owns one). Yaw and pitch are kept as target rotations.
#pragma once

#include "platform/core/Math.h"

namespace engine {

class Transform;
class Reflector;

class MouseLook {
public:
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;  // degrees of camera pitch, negative looks up
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;  // slerp rate per second when smoothing
    bool lockCursor = true;
    // An externally supplied look delta (the touch look field writes it every frame).
    Vec2 lookAxis{};

    // Takes the current local rotations as the targets.
    void Init(const Transform& body, const Transform& camera);
    // One frame of look from the "Mouse X" / "Mouse Y" axes.
    void LookRotation(Transform& body, Transform& camera);
    // One frame of look from a supplied delta (x turns the body, y pitches the camera). Nothing
    // turns while the time scale is 0.
    void LookRotation(Transform& body, Transform& camera, Vec2 lookDelta);

    void SetCursorLock(bool value);
    // Escape releases the cursor, a left click takes it again (only while lockCursor).
    void UpdateCursorLock();

    Quat characterTargetRot() const { return characterTargetRot_; }
    Quat cameraTargetRot() const { return cameraTargetRot_; }
    void SetCharacterTargetRot(const Quat& q) { characterTargetRot_ = q.Normalized(); }
    void SetCameraTargetRot(const Quat& q) { cameraTargetRot_ = q.Normalized(); }
    // Both targets back to identity (a new day faces the scene's forward direction).
    void ResetTargetRotations();

    void reflect(Reflector& r);

    // Limits a rotation's pitch about X to [minX, maxX] degrees.
    static Quat ClampRotationAroundXAxis(Quat q, float minX, float maxX);

private:
    Quat characterTargetRot_{};
    Quat cameraTargetRot_{};
    bool cursorIsLocked_ = true;
};

}  // namespace engine
