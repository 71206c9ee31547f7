// InputSystem.h -- the input poll: SDL events (when on a display) and simulated input into Input.
// It owns SDL event polling; other backends see every SDL event through a raw listener.
#pragma once

#include <functional>
#include <memory>

#include "platform/core/Engine.h"

namespace engine {

class InputSystem final : public System {
public:
    // Without SDL (headless) only simulated input arrives. If SDL's event subsystem cannot
    // start, this falls back to that with a warning.
    explicit InputSystem(bool useSdl = false);
    ~InputSystem() override;

    const char* name() const override { return "input"; }
    void OnInputPoll() override;
    // A scene change releases the cursor; the next scene's mouse look takes it again.
    void OnSceneUnloading(Scene&) override;
    // One poll with `dt` unscaled seconds for the axis ramps (tests call it directly).
    void Poll(float dt);
    bool usingSdl() const;

    // The listener gets a `const SDL_Event*` for each event, before the engine reads it.
    // Listeners may remove themselves while being called.
    int AddRawEventListener(std::function<void(const void* sdlEvent)> listener);
    void RemoveRawEventListener(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
