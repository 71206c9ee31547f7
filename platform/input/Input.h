// Input.h -- what the game asks of the keyboard, mouse, touch screen and gamepad this frame.
//
// State changes once a frame, in the input poll (InputSystem). Real events and simulated ones
// (Simulate*, for tests and the autoplay bot) take the same path: a simulated press made at any
// time reads as GetKeyDown in the frame of the next poll, exactly like a real one.
//
// Named axes:
//   "Horizontal", "Vertical": A/D and W/S or the arrows, plus the gamepad's left stick. Keys ramp
//     toward the target at 3 units/s and back to rest at 3 units/s, snapping to 0 on reversal.
//     Holding the walk key (left Ctrl by default) caps both at 0.6: a full axis is a run.
//   "Mouse X", "Mouse Y": mouse movement this frame x 0.1 per pixel (+y is up), plus the right
//     stick at kStickLookRate per second.
//   "Mouse ScrollWheel": wheel notches x 0.1.
// Buttons: "Jump" (Space, gamepad A), "Submit" (Enter, A), "Cancel" (Escape, B).
// Mouse position is in window pixels with the origin at the bottom-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/input/Key.h"
#include "platform/input/Touch.h"

namespace engine {

class Input {
public:
    static constexpr float kWalkCap = 0.6f;
    static constexpr float kMousePixelScale = 0.1f;
    static constexpr float kAxisGravity = 3.0f;
    static constexpr float kAxisSensitivity = 3.0f;
    static constexpr float kStickDeadZone = 0.19f;
    static constexpr float kStickLookRate = 60.0f;

    static bool GetKey(Key k);
    static bool GetKeyDown(Key k);
    static bool GetKeyUp(Key k);
    static bool anyKey();
    static bool anyKeyDown();

    // Unknown names warn once and read 0.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    static Key walkKey();
    static void SetWalkKey(Key k);

    static Vec2 mousePosition();
    static Vec2 mouseDelta();        // pixels this frame, +y up
    static Vec2 mouseScrollDelta();  // wheel notches this frame
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    // Touches in the order their fingers went down. Ended and canceled touches are listed for
    // one frame. With emulation on, the left mouse button is finger 0.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static void SetMouseTouchEmulation(bool on);
    static bool mouseTouchEmulation();

    static bool gamepadConnected();
    static bool GetGamepadButton(GamepadButton b);
    static bool GetGamepadButtonDown(GamepadButton b);
    static bool GetGamepadButtonUp(GamepadButton b);
    static float GetGamepadAxis(GamepadAxis a);  // after the dead zone

    // Relative mouse mode (hidden cursor, unbounded movement) is what play asks for; menus ask
    // for it off. The request is held back while the time scale is 0 (the pause menu needs the
    // pointer) and dropped when a scene unloads, so the next scene starts with a free cursor.
    static void SetCursorLocked(bool locked);
    static bool cursorLocked();       // the request
    static bool cursorLockActive();   // what the window is told: the request, unless paused
    // The window backend's hook, called whenever cursorLockActive() changes (and at once when set).
    static void SetCursorLockHandler(std::function<void(bool)> handler);

    // The app went to the background this frame (the window minimised or hidden, the browser tab
    // hidden): a game pauses itself, since no frames run while it is away.
    static bool sentToBackground();

    // Simulation: applied at the next poll, like real events.
    static void SimulateKey(Key k, bool down);
    static void SimulateMouseMove(Vec2 deltaPixels);
    static void SimulateMousePosition(Vec2 position);
    static void SimulateMouseButton(int button, bool down);
    static void SimulateScroll(Vec2 notches);
    static void SimulateTouch(int fingerId, TouchPhase phase, Vec2 position);
    static void SimulateGamepadButton(GamepadButton b, bool down);
    static void SimulateGamepadAxis(GamepadAxis a, float value);
    static void SimulateSentToBackground();
    // An axis override read by GetAxis and GetAxisRaw at once, until cleared.
    static void SimulateAxis(std::string_view name, float value);
    static void ClearSimulatedAxis(std::string_view name);
    // Everything back to rest: keys up, no touches, no overrides, nothing queued.
    static void Reset();

private:
    friend class InputSystem;
    // The poll, in order: BeginFrame, the simulated queue and the device events, EndFrame.
    static void BeginFrame();
    static void EndFrame(float dt);
    static void FeedKey(Key k, bool down);
    static void FeedMouseMotion(Vec2 position, Vec2 delta, bool fromTouch);
    static void FeedMouseButton(int button, bool down, Vec2 position, bool fromTouch);
    static void FeedScroll(Vec2 notches);
    static void FeedTouch(int64_t deviceFinger, TouchPhase phase, Vec2 position);
    static void FeedGamepadButton(GamepadButton b, bool down);
    static void FeedGamepadAxis(GamepadAxis a, float value);
    static void SetGamepadConnected(bool on);
    static void ReleaseAll();  // focus lost: everything held reads as released
    static void FeedSentToBackground();
};

}  // namespace engine
