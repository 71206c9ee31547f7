// InputSystem.cpp -- SDL event translation (keys, mouse, fingers, game controllers) for Input.
#include "platform/input/InputSystem.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"

namespace engine {

namespace {

// Drains the SDL event queue once per poll and turns each event into Feed calls on Input, with
// positions converted to drawable pixels from the bottom-left corner. Poll brackets this with
// Input's BeginFrame and EndFrame, and raw listeners see an event before Input does. Impl holds
// the open controllers, the listeners and flags for the SDL subsystems that started; when events
// could not start or were not wanted, a poll still replays simulated input. The constructor also
// installs the handler that carries Input's cursor lock to SDL, and the destructor removes it
// before SDL is shut down.
Key FromScancode(SDL_Scancode sc) {
    // The range shortcuts map by offset, so these Key values must stay consecutive and in the same
    // order as SDL's: scancode C is 2 past A and becomes Key::A + 2. Scancodes name physical
    // positions, so the result doesn't follow the keyboard layout.
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
    if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_9)
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (sc - SDL_SCANCODE_KP_1));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
    switch (sc) {
        // SDL places 0 after 9, both in the top row and on the keypad, so the zeros can't use the
        // ranges that start at 1.
        case SDL_SCANCODE_0: return Key::Alpha0;
        case SDL_SCANCODE_KP_0: return Key::Keypad0;
        case SDL_SCANCODE_KP_ENTER: return Key::KeypadEnter;
        case SDL_SCANCODE_KP_PLUS: return Key::KeypadPlus;
        case SDL_SCANCODE_KP_MINUS: return Key::KeypadMinus;
        case SDL_SCANCODE_KP_MULTIPLY: return Key::KeypadMultiply;
        case SDL_SCANCODE_KP_DIVIDE: return Key::KeypadDivide;
        case SDL_SCANCODE_KP_PERIOD: return Key::KeypadPeriod;
        case SDL_SCANCODE_SPACE: return Key::Space;
        case SDL_SCANCODE_RETURN: return Key::Enter;
        case SDL_SCANCODE_ESCAPE: return Key::Escape;
        case SDL_SCANCODE_TAB: return Key::Tab;
        case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
        case SDL_SCANCODE_DELETE: return Key::Delete;
        case SDL_SCANCODE_INSERT: return Key::Insert;
        case SDL_SCANCODE_HOME: return Key::Home;
        case SDL_SCANCODE_END: return Key::End;
        case SDL_SCANCODE_PAGEUP: return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
        case SDL_SCANCODE_UP: return Key::UpArrow;
        case SDL_SCANCODE_DOWN: return Key::DownArrow;
        case SDL_SCANCODE_LEFT: return Key::LeftArrow;
        case SDL_SCANCODE_RIGHT: return Key::RightArrow;
        case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT: return Key::RightShift;
        case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
        case SDL_SCANCODE_LALT: return Key::LeftAlt;
        case SDL_SCANCODE_RALT: return Key::RightAlt;
        case SDL_SCANCODE_MINUS: return Key::Minus;
        case SDL_SCANCODE_EQUALS: return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
        case SDL_SCANCODE_COMMA: return Key::Comma;
        case SDL_SCANCODE_PERIOD: return Key::Period;
        case SDL_SCANCODE_SLASH: return Key::Slash;
        case SDL_SCANCODE_GRAVE: return Key::Backquote;
        case SDL_SCANCODE_CAPSLOCK: return Key::CapsLock;
        // FeedKey ignores None, so unmapped keys have no effect, not even on anyKey.
        default: return Key::None;
    }
}

// Returns false for a button without a counterpart and leaves out unset, so the caller must check
// the result before using it.
bool FromControllerButton(Uint8 b, GamepadButton& out) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::A; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::B; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::X; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::Y; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Back; return true;
        case SDL_CONTROLLER_BUTTON_GUIDE: out = GamepadButton::Guide; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStick; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStick; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DPadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DPadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DPadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DPadRight; return true;
        default: return false;
    }
}

// Falls back to the window under the mouse when the event's id names no window. The result can
// still be null, and the callers allow for that.
SDL_Window* EventWindow(Uint32 windowId) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    return w ? w : SDL_GetMouseFocus();
}

// Drawable pixels per window unit: events come in window units (CSS pixels in the browser,
// points on a high-density screen); the UI, the touch list and the renderer count pixels.
float PixelScale(SDL_Window* w) {
    if (!w) return 1.0f;
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    SDL_GL_GetDrawableSize(w, &dw, &dh);
    // Only the width is compared, and the factor serves both directions. A window 800 units wide
    // with 1600 drawable pixels gives 2; a size of 0 gives 1 rather than a division by zero.
    return ww > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(ww) : 1.0f;
}

// Position in drawable pixels with a bottom-left origin.
Vec2 MousePos(Uint32 windowId, int x, int y) {
    SDL_Window* w = EventWindow(windowId);
    int width = 0, height = 0;
    if (w) SDL_GetWindowSize(w, &width, &height);
    const float k = PixelScale(w);
    // The flip happens in window units, before scaling. In a window 600 units high with a scale of
    // 2, the point (100, 100) becomes (200, 1000).
    return {static_cast<float>(x) * k, static_cast<float>(height > 0 ? height - y : -y) * k};
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// Asked by the page before it locks the pointer on a click: only while play wants the mouse.
extern "C" EMSCRIPTEN_KEEPALIVE int captive_pointer_lock_wanted() { return Input::cursorLockActive() ? 1 : 0; }
#endif

// sdl and controllers record which subsystems started, so the destructor shuts down just those.
// pads owns its handles: each must be closed when it leaves the list.
struct InputSystem::Impl {
    bool sdl = false;
    bool controllers = false;
    // Pairs of id and callback; an empty callback marks a listener that was removed but not yet
    // swept out.
    std::vector<std::pair<int, std::function<void(const void*)>>> listeners;
    int nextId = 1;
    std::vector<SDL_GameController*> pads;

    void Handle(const SDL_Event& e);
    void Dispatch(const SDL_Event& e) {
        // Index loop: a listener may add or remove listeners.
        for (size_t i = 0; i < listeners.size(); ++i) {
            if (!listeners[i].second) continue;
            // Calls a copy, because the listener may remove itself, which clears the stored
            // function, or add another, which can move the whole vector while the call is running.
            auto f = listeners[i].second;
            f(&e);
        }
        // Removed entries are erased only after the loop, since erasing earlier would shift the
        // indices and skip a listener.
        std::erase_if(listeners, [](auto& l) { return !l.second; });
    }
};

void InputSystem::Impl::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            // The engine may not exist, for instance when this system is used by itself; the
            // request is then dropped.
            if (Engine* eng = Engine::TryGet()) eng->Quit();
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat events report a key that is already down, so they carry no new edge.
            if (e.key.repeat) break;
            Input::FeedKey(FromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEMOTION: {
            // Movement needs the same scale as the position, and its y is negated so that up is
            // positive. It comes from xrel and yrel because in relative mode the mouse can keep
            // moving when the position can't follow.
            const float k = PixelScale(EventWindow(e.motion.windowID));
            Input::FeedMouseMotion(MousePos(e.motion.windowID, e.motion.x, e.motion.y),
                                   {static_cast<float>(e.motion.xrel) * k, static_cast<float>(-e.motion.yrel) * k},
                                   e.motion.which == SDL_TOUCH_MOUSEID);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL numbers the middle button before the right one, so the order is mapped by hand
            // to left, right, middle. Anything beyond X1 shares index 4.
            int b = e.button.button == SDL_BUTTON_LEFT     ? 0
                    : e.button.button == SDL_BUTTON_RIGHT  ? 1
                    : e.button.button == SDL_BUTTON_MIDDLE ? 2
                    : e.button.button == SDL_BUTTON_X1     ? 3
                                                           : 4;
            Input::FeedMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, MousePos(e.button.windowID, e.button.x, e.button.y),
                                   e.button.which == SDL_TOUCH_MOUSEID);
            break;
        }
        case SDL_MOUSEWHEEL: {
            // SDL reports flipped scrolling with reversed signs, and multiplying by -1 restores
            // the usual direction.
            float s = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            Input::FeedScroll({static_cast<float>(e.wheel.x) * s, static_cast<float>(e.wheel.y) * s});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger coordinates are 0..1 over the window; the touch list wants pixels, bottom-left.
            int w = 0, h = 0;
            // Without a window the size stays 0 and the touch lands at (0, 0).
            if (SDL_Window* win = EventWindow(e.tfinger.windowID)) SDL_GL_GetDrawableSize(win, &w, &h);
            // On a drawable of 1080 by 1920, the point (0.5, 0.25) becomes (540, 1440): a quarter
            // of the way down is three quarters of the way up.
            Vec2 pos{e.tfinger.x * static_cast<float>(w), (1.0f - e.tfinger.y) * static_cast<float>(h)};
            // Finger ids are told apart only within one touch device, so the device id is mixed
            // into the key. Device 1 with finger 2 gives 1000005.
            int64_t key = static_cast<int64_t>(e.tfinger.touchId) * 1000003 + static_cast<int64_t>(e.tfinger.fingerId);
            TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                            : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
            Input::FeedTouch(key, ph, pos);
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            if (controllers) {
                // For an added device, which is a device index, as SDL_GameControllerOpen expects;
                // for a removed one it is an instance id, so the two cases can't share a lookup.
                if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
                    pads.push_back(c);
                    Log::Info(std::string("Input: gamepad connected: ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?"));
                }
                Input::SetGamepadConnected(!pads.empty());
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The predicate closes the matching controller as it reports it for removal, so no
            // closed handle stays in the list.
            std::erase_if(pads, [&](SDL_GameController* c) {
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) != e.cdevice.which) return false;
                SDL_GameControllerClose(c);
                return true;
            });
            // Open pads all feed the same state, so Input is told of a disconnect, and releases
            // the buttons, only when the last one is gone.
            Input::SetGamepadConnected(!pads.empty());
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton b;
            if (FromControllerButton(e.cbutton.button, b)) Input::FeedGamepadButton(b, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            // The raw range reaches -32768, which gives slightly less than -1; FeedGamepadAxis
            // clamps that back into range.
            float v = static_cast<float>(e.caxis.value) / 32767.0f;
            switch (e.caxis.axis) {
                // SDL's stick y grows downwards; ours grows upwards.
                case SDL_CONTROLLER_AXIS_LEFTX: Input::FeedGamepadAxis(GamepadAxis::LeftX, v); break;
                case SDL_CONTROLLER_AXIS_LEFTY: Input::FeedGamepadAxis(GamepadAxis::LeftY, -v); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: Input::FeedGamepadAxis(GamepadAxis::RightX, v); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: Input::FeedGamepadAxis(GamepadAxis::RightY, -v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: Input::FeedGamepadAxis(GamepadAxis::LeftTrigger, v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: Input::FeedGamepadAxis(GamepadAxis::RightTrigger, v); break;
                default: break;
            }
            break;
        }
        case SDL_WINDOWEVENT:
            // Keys released while another window had focus never send their key-up.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::ReleaseAll();
            // Reaching the background also releases keys and mouse buttons, because
            // FeedSentToBackground calls ReleaseAll.
            if (e.window.event == SDL_WINDOWEVENT_HIDDEN || e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                Input::FeedSentToBackground();
            break;
        default: break;
    }
}

// No failure here is fatal. Without SDL events the flags stay false and Poll handles simulated
// input only; without controller support the keyboard, mouse and touch still work.
InputSystem::InputSystem(bool useSdl) : impl_(std::make_unique<Impl>()) {
    if (useSdl) {
        if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
            Log::Warning(std::string("Input: SDL events unavailable (") + SDL_GetError() + "); simulated input only");
        } else {
            impl_->sdl = true;
            impl_->controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
            if (!impl_->controllers) Log::Info(std::string("Input: no gamepad support: ") + SDL_GetError());
            // Must follow the events setup, since Input calls a new handler at once with the
            // current lock state. A failure is logged only when locking, as a refused unlock isn't
            // reported.
            Input::SetCursorLockHandler([](bool locked) {
                if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0 && locked)
                    Log::Info(std::string("Input: relative mouse mode unavailable: ") + SDL_GetError());
            });
        }
    }
}

// Order matters: controllers are closed while their subsystem still runs, and the handler is
// removed before SDL shuts down so that a later change of lock state can't call into it.
InputSystem::~InputSystem() {
    for (SDL_GameController* c : impl_->pads) SDL_GameControllerClose(c);
    impl_->pads.clear();
    if (impl_->sdl) {
        Input::SetCursorLockHandler(nullptr);
        SDL_SetRelativeMouseMode(SDL_FALSE);
        if (impl_->controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
}

bool InputSystem::usingSdl() const { return impl_->sdl; }

// Uses unscaled time so the axis ramps and stick look rate keep advancing while the time scale is
// 0.
void InputSystem::OnInputPoll() { Poll(Time::unscaledDeltaTime()); }

void InputSystem::OnSceneUnloading(Scene&) { Input::SetCursorLocked(false); }

void InputSystem::Poll(float dt) {
    Input::BeginFrame();
    if (impl_->sdl) {
        SDL_Event e;
        // Runs until the SDL queue is empty, so several events for one key can fall into a single
        // frame. Simulated events were already applied by BeginFrame and therefore come before the
        // device events.
        while (SDL_PollEvent(&e)) {
            // Listeners run first, so during the call Input doesn't yet reflect this event. They
            // receive it but can't keep it from reaching Handle.
            impl_->Dispatch(e);
            impl_->Handle(e);
        }
    }
    Input::EndFrame(dt);
}

// The returned id is what RemoveRawEventListener takes. Ids count up from 1 and are not handed out
// again after a removal.
int InputSystem::AddRawEventListener(std::function<void(const void*)> listener) {
    impl_->listeners.emplace_back(impl_->nextId, std::move(listener));
    return impl_->nextId++;
}

// Clears the callback instead of erasing the entry, because a listener may call this from inside
// Dispatch's loop. The entry is swept out at the end of a dispatch, and an unknown id does
// nothing.
void InputSystem::RemoveRawEventListener(int id) {
    for (auto& l : impl_->listeners)
        if (l.first == id) l.second = nullptr;
}

}  // namespace engine
