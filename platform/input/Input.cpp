// Input.cpp -- per-frame input state: edges, axis ramps, touches, gamepad and the simulation queue.
#include "platform/input/Input.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <variant>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace engine {

namespace {

// Keeps keyboard, mouse, touch and gamepad input in one shared State that the Feed calls write and
// the queries read. A press or release is stored as the number of the frame it happened in, and an
// edge query compares that number with the current frame. A poll has to start with BeginFrame,
// which advances the frame, ages the touches and replays queued simulated events, and finish with
// EndFrame, which ramps the keyboard axes from the final key state. Axis overrides skip the queue
// and are read directly by GetAxis and GetAxisRaw.
struct ButtonState {
    bool down = false;
    uint64_t downFrame = 0, upFrame = 0;  // the frames of the last press and release
};

// Bookkeeping that the public Touch doesn't show. endPending marks a finger that lifted in the
// frame it landed: its end is held back until the next BeginFrame, and canceled picks which end
// phase it then gets.
struct FingerInfo {
    int64_t deviceFinger;  // the device's id; simulated fingers use their own id
    bool endPending = false;
    bool canceled = false;
    bool sawMove = false;
};

// Simulated touches with negative ids are dropped in BeginFrame, so none of them can be mistaken
// for the emulated mouse finger.
constexpr int64_t kMouseFinger = INT64_MIN;
constexpr size_t kKeyCount = static_cast<size_t>(Key::Count);
constexpr size_t kPadButtons = static_cast<size_t>(GamepadButton::Count);
constexpr size_t kPadAxes = static_cast<size_t>(GamepadAxis::Count);

// One struct per kind of simulated event, holding the arguments for the call that BeginFrame makes
// when it replays the queue.
struct SimKey { Key k; bool down; };
struct SimMove { Vec2 delta; };
struct SimPos { Vec2 pos; };
struct SimButton { int b; bool down; };
struct SimScroll { Vec2 notches; };
struct SimTouch { int id; TouchPhase phase; Vec2 pos; };
struct SimPadButton { GamepadButton b; bool down; };
struct SimPadAxis { GamepadAxis a; float v; };
struct SimBackground {};
using SimEvent = std::variant<SimKey, SimMove, SimPos, SimButton, SimScroll, SimTouch, SimPadButton, SimPadAxis, SimBackground>;

struct State {
    // Starts at 1 while the stored frames start at 0, so nothing reads as just pressed, released
    // or sent to the background before a first event.
    uint64_t frame = 1;
    uint64_t backgroundFrame = 0;  // the frame the app last went to the background
    uint64_t keyOrMouseDownFrame = 0;  // the frame of the last key or mouse button press
    ButtonState keys[kKeyCount];
    ButtonState mouse[kMouseButtonCount];
    ButtonState pad[kPadButtons];
    float padAxes[kPadAxes] = {};
    bool padConnected = false;
    Vec2 mousePos{}, mouseDelta{}, scroll{};
    float h = 0, v = 0;  // ramped keyboard axes
    std::vector<std::pair<std::string, float>> overrides;
    std::vector<Touch> touches;
    // Entry i describes touches[i], so the two vectors must grow and shrink together.
    std::vector<FingerInfo> fingers;  // parallel to touches
    bool emulation = false;
    bool cursorLocked = false;
    // Updated even when no handler is set, which is why a newly set handler has to be called with
    // force.
    bool cursorApplied = false;  // the state the handler was last given
    std::function<void(bool)> cursorHandler;
    Key walk = Key::LeftCtrl;
    std::vector<SimEvent> queue;
    std::vector<std::string> warned;
    float stickDt = 0;  // the last poll's frame time, for the stick's look rate
};

State& S() {
    static State s;
    return s;
}

// Turns a level into an edge. A repeated down or up changes nothing, so a key reported down twice
// gives a single GetKeyDown.
void Press(ButtonState& b, bool down) {
    if (b.down == down) return;
    b.down = down;
    State& s = S();
    (down ? b.downFrame : b.upFrame) = s.frame;
    // The button is classified by which State array its address lies in. Gamepad buttons match
    // neither range, so they don't count for anyKeyDown.
    const bool keyOrMouse = (&b >= s.keys && &b < s.keys + kKeyCount) ||
                            (&b >= s.mouse && &b < s.mouse + kMouseButtonCount);
    if (down && keyOrMouse) s.keyOrMouseDownFrame = s.frame;
}

// Pressed now, or pressed and released within this frame.
bool Held(const ButtonState& b) { return b.down; }
// A press and release within one poll leave both frames equal to the current one: down and up both
// read true while Held reads false.
bool DownNow(const ButtonState& b) { return b.downFrame == S().frame; }
bool UpNow(const ButtonState& b) { return b.upFrame == S().frame; }

// Returns null for a value outside the key table, which the callers read as not pressed.
const ButtonState* KeyState(Key k) {
    size_t i = static_cast<size_t>(k);
    return i < kKeyCount ? &S().keys[i] : nullptr;
}

float Sign(float x) { return x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f); }

// Rescales what lies beyond the dead zone so output grows from 0 instead of jumping. With a zone
// of 0.19, an input of 0.595 gives (0.595 - 0.19) / 0.81 = 0.5, and 1 still gives 1.
float DeadZone(float x) {
    if (!std::isfinite(x)) return 0;
    x = Clamp(x, -1.0f, 1.0f);
    float a = std::fabs(x);
    if (a < Input::kStickDeadZone) return 0;
    return Sign(x) * (a - Input::kStickDeadZone) / (1.0f - Input::kStickDeadZone);
}

// Two keys for the same direction count once, and opposite directions cancel: D with the right
// arrow gives 1, D with A gives 0.
float KeyRaw(Key pos1, Key pos2, Key neg1, Key neg2) {
    const State& s = S();
    auto d = [&](Key k) { return s.keys[static_cast<size_t>(k)].down; };
    return (d(pos1) || d(pos2) ? 1.0f : 0.0f) - (d(neg1) || d(neg2) ? 1.0f : 0.0f);
}

float Cap() { return S().keys[static_cast<size_t>(S().walk)].down ? Input::kWalkCap : 1.0f; }

// Moves at most rate * dt toward the target. At 3 units per second and dt 0.1, a value of 0
// heading for 1 becomes 0.3; a value of 0.5 heading for -1 first drops to 0, then becomes -0.3.
float Ramp(float value, float target, float dt) {
    if (target != 0 && value != 0 && Sign(target) != Sign(value)) value = 0;  // snap on reversal
    float rate = target != 0 ? Input::kAxisSensitivity : Input::kAxisGravity;
    return MoveTowards(value, target, rate * dt);
}

// The larger of two contributions keeps keyboard and stick from adding up past full.
float Larger(float a, float b) { return std::fabs(a) >= std::fabs(b) ? a : b; }

// Returns null when the name has no override, which differs from an override of 0. The pointer
// leads into the vector, so it must be used before overrides are added or removed.
const float* Override(std::string_view name) {
    for (auto& [n, val] : S().overrides)
        if (n == name) return &val;
    return nullptr;
}

// The names already reported live in State, so Reset lets each of them warn once more.
void WarnAxis(std::string_view name) {
    auto& w = S().warned;
    if (std::find(w.begin(), w.end(), name) != w.end()) return;
    w.emplace_back(name);
    Log::Warning("Input: no axis or button named \"" + std::string(name) + "\"");
}

// Finds the live touch of a device finger, or -1. Touches that have ended, or whose end is
// pending, are passed over, so a finger that lands again is treated as a new one.
int FindFinger(int64_t deviceFinger) {
    auto& f = S().fingers;
    for (size_t i = 0; i < f.size(); ++i)
        if (f[i].deviceFinger == deviceFinger && !f[i].endPending && S().touches[i].phase != TouchPhase::Ended &&
            S().touches[i].phase != TouchPhase::Canceled)
            return static_cast<int>(i);
    return -1;
}

// Picks the lowest id not in the list, counting ended touches that are still listed. With ids 0
// and 2 in use it returns 1.
int FreeFingerId(bool reserveZero) {
    for (int id = reserveZero ? 1 : 0;; ++id) {
        bool used = false;
        for (const Touch& t : S().touches) used |= t.fingerId == id;
        if (!used) return id;
    }
}

// Applies one event to the touch list. deviceFinger finds the touch, while fingerId is the public
// id and matters only for Began.
void TouchEvent(int64_t deviceFinger, int fingerId, TouchPhase phase, Vec2 pos) {
    State& s = S();
    int i = FindFinger(deviceFinger);
    if (phase == TouchPhase::Began) {
        if (i >= 0) return;  // already down
        for (const Touch& t : s.touches)
            if (t.fingerId == fingerId) return;  // id still listed as ended this frame
        s.touches.push_back({fingerId, pos, {}, TouchPhase::Began});
        s.fingers.push_back({deviceFinger});
        return;
    }
    if (i < 0) return;  // a move or release of a finger we never saw go down
    Touch& t = s.touches[static_cast<size_t>(i)];
    FingerInfo& f = s.fingers[static_cast<size_t>(i)];
    // Adds up over several events in one frame: moving from x 10 to 14 and then 17 leaves a delta
    // of 7.
    t.deltaPosition += pos - t.position;
    t.position = pos;
    if (phase == TouchPhase::Moved || phase == TouchPhase::Stationary) {
        // A touch that began this frame keeps Began even if it also moves, so the start isn't
        // hidden; its position and delta still update.
        if (phase == TouchPhase::Moved && t.phase == TouchPhase::Stationary) t.phase = TouchPhase::Moved;
        return;
    }
    // A finger that goes down and up within one frame still shows Began first.
    if (t.phase == TouchPhase::Began) {
        f.endPending = true;
        f.canceled = phase == TouchPhase::Canceled;
    } else {
        t.phase = phase;
    }
}

}  // namespace

// ---- queries ----

bool Input::GetKey(Key k) { auto* b = KeyState(k); return b && Held(*b); }
bool Input::GetKeyDown(Key k) { auto* b = KeyState(k); return b && DownNow(*b); }
bool Input::GetKeyUp(Key k) { auto* b = KeyState(k); return b && UpNow(*b); }

bool Input::anyKey() {
    for (auto& b : S().keys) if (b.down) return true;
    for (auto& b : S().mouse) if (b.down) return true;
    return false;
}

// Asked every frame by whoever waits for a key: one compare instead of a walk of every button.
bool Input::anyKeyDown() { return S().keyOrMouseDownFrame == S().frame; }

Key Input::walkKey() { return S().walk; }
void Input::SetWalkKey(Key k) { S().walk = k; }

// An override wins and is returned as it is, without the walk cap.
float Input::GetAxis(std::string_view name) {
    if (const float* o = Override(name)) return *o;
    const State& s = S();
    const float cap = Cap();
    // The indices 0 to 3 must match the order of GamepadAxis, because FeedGamepadAxis stores by
    // enum value: left x, left y, right x, right y. The stick is scaled by the cap, so full tilt
    // with the walk key held gives 0.6.
    if (name == "Horizontal") return Clamp(Larger(s.h, DeadZone(s.padAxes[0]) * cap), -cap, cap);
    if (name == "Vertical") return Clamp(Larger(s.v, DeadZone(s.padAxes[1]) * cap), -cap, cap);
    if (name == "Mouse X" || name == "Mouse Y") {
        const bool x = name == "Mouse X";
        const float mouse = (x ? s.mouseDelta.x : s.mouseDelta.y) * kMousePixelScale;
        // Mouse movement is already a distance for this frame, but the stick is a speed and needs
        // the frame time. Twelve pixels give 1.2; a full stick at a frame time of 0.02 gives 60 *
        // 0.02 = 1.2 as well.
        return mouse + DeadZone(s.padAxes[x ? 2 : 3]) * kStickLookRate * s.stickDt;
    }
    if (name == "Mouse ScrollWheel") return s.scroll.y * 0.1f;
    if (name == "Jump" || name == "Submit" || name == "Cancel") return GetButton(name) ? 1.0f : 0.0f;
    WarnAxis(name);
    return 0;
}

// Skips the keyboard ramp and reduces the stick to -1, 0 or 1 once past the dead zone. The walk
// cap still applies, so the result can be 0.6. Names other than the two movement axes give the
// same value as GetAxis.
float Input::GetAxisRaw(std::string_view name) {
    if (const float* o = Override(name)) return *o;
    const State& s = S();
    const float cap = Cap();
    auto stick = [&](size_t i) { float d = DeadZone(s.padAxes[i]); return Sign(d) * (d != 0 ? 1.0f : 0.0f); };
    if (name == "Horizontal")
        return Larger(KeyRaw(Key::D, Key::RightArrow, Key::A, Key::LeftArrow), stick(0)) * cap;
    if (name == "Vertical")
        return Larger(KeyRaw(Key::W, Key::UpArrow, Key::S, Key::DownArrow), stick(1)) * cap;
    return GetAxis(name);
}

namespace {
struct ButtonBinding { Key key; GamepadButton pad; };
// Returns false and leaves out untouched for an unknown name; the callers then warn and report
// false.
bool Binding(std::string_view name, ButtonBinding& out) {
    if (name == "Jump") out = {Key::Space, GamepadButton::A};
    else if (name == "Submit") out = {Key::Enter, GamepadButton::A};
    else if (name == "Cancel") out = {Key::Escape, GamepadButton::B};
    else return false;
    return true;
}
}  // namespace

// Reads the key and pad states only. An axis override for "Jump" changes GetAxis("Jump") but not
// this.
bool Input::GetButton(std::string_view name) {
    ButtonBinding b;
    if (!Binding(name, b)) return WarnAxis(name), false;
    return GetKey(b.key) || GetGamepadButton(b.pad);
}

// Either source's edge is enough, so pressing A while Space is already held reads as another
// press.
bool Input::GetButtonDown(std::string_view name) {
    ButtonBinding b;
    if (!Binding(name, b)) return WarnAxis(name), false;
    return GetKeyDown(b.key) || GetGamepadButtonDown(b.pad);
}

bool Input::GetButtonUp(std::string_view name) {
    ButtonBinding b;
    if (!Binding(name, b)) return WarnAxis(name), false;
    return GetKeyUp(b.key) || GetGamepadButtonUp(b.pad);
}

Vec2 Input::mousePosition() { return S().mousePos; }
Vec2 Input::mouseDelta() { return S().mouseDelta; }
Vec2 Input::mouseScrollDelta() { return S().scroll; }

namespace {
const ButtonState* Mouse(int b) { return b >= 0 && b < kMouseButtonCount ? &S().mouse[b] : nullptr; }
}
bool Input::GetMouseButton(int b) { auto* s = Mouse(b); return s && Held(*s); }
bool Input::GetMouseButtonDown(int b) { auto* s = Mouse(b); return s && DownNow(*s); }
bool Input::GetMouseButtonUp(int b) { auto* s = Mouse(b); return s && UpNow(*s); }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }
Touch Input::GetTouch(int index) {
    assert(index >= 0 && index < touchCount() && "GetTouch index out of range");
    // Still needed where assert is compiled out: a bad index then yields a default Touch instead
    // of reading past the list.
    if (index < 0 || index >= touchCount()) return {};
    return S().touches[static_cast<size_t>(index)];
}
// Refers to the live list, which the next poll changes in place; copy it to keep touches across
// frames.
const std::vector<Touch>& Input::touches() { return S().touches; }

void Input::SetMouseTouchEmulation(bool on) {
    State& s = S();
    if (s.emulation == on) return;
    s.emulation = on;
    // Once emulation is off, the mouse release no longer reaches TouchEvent, so a touch still held
    // must be canceled here or it would stay listed.
    if (!on) {
        int i = FindFinger(kMouseFinger);
        if (i >= 0) TouchEvent(kMouseFinger, 0, TouchPhase::Canceled, s.mousePos);
    }
}
bool Input::mouseTouchEmulation() { return S().emulation; }

bool Input::gamepadConnected() { return S().padConnected; }
namespace {
const ButtonState* Pad(GamepadButton b) {
    size_t i = static_cast<size_t>(b);
    return i < kPadButtons ? &S().pad[i] : nullptr;
}
}
bool Input::GetGamepadButton(GamepadButton b) { auto* s = Pad(b); return s && Held(*s); }
bool Input::GetGamepadButtonDown(GamepadButton b) { auto* s = Pad(b); return s && DownNow(*s); }
bool Input::GetGamepadButtonUp(GamepadButton b) { auto* s = Pad(b); return s && UpNow(*s); }
float Input::GetGamepadAxis(GamepadAxis a) {
    size_t i = static_cast<size_t>(a);
    if (i >= kPadAxes) return 0;
    // Triggers rest at 0 and run one way, so they are limited to 0..1 and skip the dead zone.
    if (a == GamepadAxis::LeftTrigger || a == GamepadAxis::RightTrigger) return Clamp01(S().padAxes[i]);
    return DeadZone(S().padAxes[i]);
}

namespace {
// Calls the handler only when the effective state differs from the last one applied. force covers
// a new handler and Reset, where the remembered state says nothing about what the handler was
// told.
void ApplyCursor(bool force) {
    State& s = S();
    const bool want = Input::cursorLockActive();
    if (want == s.cursorApplied && !force) return;
    s.cursorApplied = want;
    if (s.cursorHandler) s.cursorHandler(want);
}
}  // namespace

void Input::SetCursorLocked(bool locked) {
    S().cursorLocked = locked;
    ApplyCursor(false);
}
bool Input::cursorLocked() { return S().cursorLocked; }
bool Input::cursorLockActive() { return S().cursorLocked && Time::timeScale() > 0; }

// ---- simulation ----

void Input::SimulateKey(Key k, bool down) { S().queue.push_back(SimKey{k, down}); }
void Input::SimulateMouseMove(Vec2 d) { S().queue.push_back(SimMove{d}); }
void Input::SimulateMousePosition(Vec2 p) { S().queue.push_back(SimPos{p}); }
void Input::SimulateMouseButton(int b, bool down) { S().queue.push_back(SimButton{b, down}); }
void Input::SimulateScroll(Vec2 n) { S().queue.push_back(SimScroll{n}); }
void Input::SimulateTouch(int id, TouchPhase phase, Vec2 pos) { S().queue.push_back(SimTouch{id, phase, pos}); }
void Input::SimulateGamepadButton(GamepadButton b, bool down) { S().queue.push_back(SimPadButton{b, down}); }
void Input::SimulateGamepadAxis(GamepadAxis a, float v) { S().queue.push_back(SimPadAxis{a, v}); }
void Input::SimulateSentToBackground() { S().queue.push_back(SimBackground{}); }

void Input::SimulateAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        Log::Warning("Input::SimulateAxis: non-finite value for \"" + std::string(name) + "\"; using 0");
        value = 0;
    }
    // Replacing an existing entry keeps each name in the list once.
    for (auto& [n, v] : S().overrides)
        if (n == name) {
            v = value;
            return;
        }
    S().overrides.emplace_back(std::string(name), value);
}

void Input::ClearSimulatedAxis(std::string_view name) {
    std::erase_if(S().overrides, [&](auto& p) { return p.first == name; });
}

void Input::Reset() {
    // The handler belongs to the window rather than to the input state, so it is moved out before
    // State is overwritten and put back after. The walk key, touch emulation and frame counter do
    // return to their defaults.
    auto handler = std::move(S().cursorHandler);
    S() = State{};
    S().cursorHandler = std::move(handler);
    ApplyCursor(true);
}

// ---- the poll ----

void Input::BeginFrame() {
    State& s = S();
    // Must come before any event is applied: it makes last frame's edges stale without touching
    // each button, and new events get stamped with the new number.
    ++s.frame;
    s.mouseDelta = {};
    s.scroll = {};
    for (size_t i = 0; i < s.touches.size();) {
        Touch& t = s.touches[i];
        FingerInfo& f = s.fingers[i];
        // An ended touch has now been visible for its one frame. Both vectors are erased at the
        // same index, and i stays put because the next entry has moved into it.
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            s.touches.erase(s.touches.begin() + static_cast<long>(i));
            s.fingers.erase(s.fingers.begin() + static_cast<long>(i));
            continue;
        }
        t.deltaPosition = {};
        // The held-back end of a tap shows now, one frame after its Began, and the touch is
        // removed on the following poll.
        if (f.endPending) {
            t.phase = f.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            f.endPending = false;
        } else {
            t.phase = TouchPhase::Stationary;
        }
        ++i;
    }
    // Simulated events queued since the last poll.
    std::vector<SimEvent> q;
    // Takes the whole batch and leaves the queue empty, so these events are applied once and the
    // loop walks a vector that nothing else can change.
    q.swap(s.queue);
    for (const SimEvent& ev : q) {
        std::visit(
            [&](auto& e) {
                using T = std::decay_t<decltype(e)>;
                if constexpr (std::is_same_v<T, SimKey>) FeedKey(e.k, e.down);
                else if constexpr (std::is_same_v<T, SimMove>) FeedMouseMotion(s.mousePos + e.delta, e.delta, false);
                else if constexpr (std::is_same_v<T, SimPos>) FeedMouseMotion(e.pos, {}, false);
                else if constexpr (std::is_same_v<T, SimButton>) FeedMouseButton(e.b, e.down, s.mousePos, false);
                else if constexpr (std::is_same_v<T, SimScroll>) FeedScroll(e.notches);
                else if constexpr (std::is_same_v<T, SimTouch>) {
                    // Leaves only the visitor, so the remaining queued events still run.
                    if (e.id < 0) return;
                    // A move of a finger not yet down puts it down.
                    if (FindFinger(e.id) < 0 && (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary))
                        TouchEvent(e.id, e.id, TouchPhase::Began, e.pos);
                    else
                        TouchEvent(e.id, e.id, e.phase, e.pos);
                } else if constexpr (std::is_same_v<T, SimPadButton>) FeedGamepadButton(e.b, e.down);
                else if constexpr (std::is_same_v<T, SimPadAxis>) FeedGamepadAxis(e.a, e.v);
                else if constexpr (std::is_same_v<T, SimBackground>) FeedSentToBackground();
            },
            ev);
    }
}

void Input::EndFrame(float dt) {
    State& s = S();
    // Written as a negated comparison so that NaN fails it too. A bad frame time then counts as 0
    // and the ramps hold still.
    if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
    s.stickDt = dt;
    const float cap = Cap();
    ApplyCursor(false);  // pausing and resuming change the time scale, not the request
    // Runs after the poll's events, so a key pressed in this poll already moves the axis. The
    // clamp makes the walk key act at once: an axis at 1 drops to 0.6 in the same frame instead of
    // easing down.
    s.h = Clamp(Ramp(s.h, KeyRaw(Key::D, Key::RightArrow, Key::A, Key::LeftArrow) * cap, dt), -cap, cap);
    s.v = Clamp(Ramp(s.v, KeyRaw(Key::W, Key::UpArrow, Key::S, Key::DownArrow) * cap, dt), -cap, cap);
}

void Input::FeedKey(Key k, bool down) {
    size_t i = static_cast<size_t>(k);
    if (k == Key::None || i >= kKeyCount) return;
    Press(S().keys[i], down);
}

// fromTouch marks mouse events made from a real finger. That finger is fed separately, so
// emulating a touch from it would list it twice.
void Input::FeedMouseMotion(Vec2 pos, Vec2 delta, bool fromTouch) {
    State& s = S();
    s.mousePos = pos;
    s.mouseDelta += delta;
    if (s.emulation && !fromTouch && s.mouse[0].down) TouchEvent(kMouseFinger, 0, TouchPhase::Moved, pos);
}

void Input::FeedMouseButton(int button, bool down, Vec2 pos, bool fromTouch) {
    if (button < 0 || button >= kMouseButtonCount) return;
    State& s = S();
    s.mousePos = pos;
    Press(s.mouse[button], down);
    if (s.emulation && !fromTouch && button == 0)
        TouchEvent(kMouseFinger, 0, down ? TouchPhase::Began : TouchPhase::Ended, pos);
}

void Input::FeedScroll(Vec2 n) { S().scroll += n; }

void Input::FeedTouch(int64_t deviceFinger, TouchPhase phase, Vec2 pos) {
    // Real fingers leave id 0 to the emulated mouse while emulation is on.
    int id = phase == TouchPhase::Began ? FreeFingerId(S().emulation) : 0;
    TouchEvent(deviceFinger, id, phase, pos);
}

void Input::FeedGamepadButton(GamepadButton b, bool down) {
    size_t i = static_cast<size_t>(b);
    if (i < kPadButtons) Press(S().pad[i], down);
}

void Input::FeedGamepadAxis(GamepadAxis a, float v) {
    size_t i = static_cast<size_t>(a);
    if (i < kPadAxes) S().padAxes[i] = std::isfinite(v) ? Clamp(v, -1.0f, 1.0f) : 0.0f;
}

void Input::SetGamepadConnected(bool on) {
    State& s = S();
    s.padConnected = on;
    // With no pad left to send releases, held buttons are let go here, which gives them a normal
    // up edge, and the axes return to center.
    if (!on) {
        for (auto& b : s.pad) Press(b, false);
        for (float& a : s.padAxes) a = 0;
    }
}

bool Input::sentToBackground() { return S().backgroundFrame == S().frame; }

void Input::FeedSentToBackground() {
    State& s = S();
    s.backgroundFrame = s.frame;
    ReleaseAll();
}

// Mouse buttons go through FeedMouseButton rather than Press so that an emulated touch ends with
// the left button. Gamepad state and real finger touches are left as they are.
void Input::ReleaseAll() {
    State& s = S();
    for (auto& b : s.keys) Press(b, false);
    for (int b = 0; b < kMouseButtonCount; ++b) FeedMouseButton(b, false, s.mousePos, false);
}

void Input::SetCursorLockHandler(std::function<void(bool)> handler) {
    S().cursorHandler = std::move(handler);
    if (S().cursorHandler) ApplyCursor(true);  // a lock asked for before the window existed
}

}  // namespace engine
