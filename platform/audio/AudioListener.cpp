// AudioListener.cpp -- the current listener and the master controls.
#include "platform/audio/AudioListener.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

namespace {
// Keeps the enabled listeners as a stack, so the latest one enabled is the one in use and
// disabling it hands over to the one before. Volume and pause live outside the stack and apply
// even with no listener.
std::vector<Ref<AudioListener>> g_stack;  // enabled listeners, most recent last
float g_volume = 1;
bool g_paused = false;
}  // namespace

void AudioListener::OnEnable() {
    g_stack.emplace_back(this);
}

// Removes this listener wherever it sits, along with references whose object is gone.
void AudioListener::OnDisable() {
    std::erase_if(g_stack, [this](const Ref<AudioListener>& r) { return !r || r.get() == this; });
}

AudioListener* AudioListener::current() {
    while (!g_stack.empty() && !g_stack.back()) g_stack.pop_back();
    return g_stack.empty() ? nullptr : g_stack.back().get();
}

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float v) {
    // std::clamp would let a NaN through.
    if (!std::isfinite(v)) {
        Log::Warning("AudioListener::SetVolume: not a number; ignored");
        return;
    }
    g_volume = std::clamp(v, 0.0f, 1.0f);
}

bool AudioListener::paused() { return g_paused; }
void AudioListener::SetPaused(bool p) { g_paused = p; }

}  // namespace engine
