// AudioDevice.cpp -- SDL audio output through the queue API (the main thread pushes frames).
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

#include <cstring>

#if defined(__EMSCRIPTEN__)
// webapp/library.js: linking it brings in the page helpers SDL's Web Audio backend calls.
extern "C" void captive_link_sdl_helpers();
#endif

namespace engine {

// Opens an SDL output and feeds it stereo float frames through SDL's queue. Open starts the audio
// subsystem, turns away drivers that make no sound, and opens and starts the default device; a
// failure fills `why` and releases a subsystem already started. The owner then pushes frames with
// Queue and reads queuedFrames to see how many still wait.
std::unique_ptr<AudioDevice> AudioDevice::Open(int preferredRate, std::string& why) {
#if defined(__EMSCRIPTEN__)
    captive_link_sdl_helpers();
#endif
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        why = std::string("SDL audio unavailable: ") + SDL_GetError();
        return nullptr;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "disk") == 0) {
        why = std::string("audio driver \"") + (driver ? driver : "none") + "\" has no sound output";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = preferredRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    // The final 0 allows no changes to the requested format, so SDL converts for the hardware and
    // Queue can rely on stereo floats.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        why = std::string("no sound device: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<AudioDevice> d(new AudioDevice());
    d->id_ = id;
    d->rate_ = have.freq;
    // SDL opens devices paused; without this the queue would not drain.
    SDL_PauseAudioDevice(id, 0);
    return d;
}

AudioDevice::~AudioDevice() {
    if (id_) SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// A frame is two floats, so 8192 queued bytes are 1024 frames.
size_t AudioDevice::queuedFrames() const { return SDL_GetQueuedAudioSize(id_) / (2 * sizeof(float)); }

void AudioDevice::Queue(const float* stereo, size_t frames) {
    if (frames) SDL_QueueAudio(id_, stereo, static_cast<Uint32>(frames * 2 * sizeof(float)));
}

}  // namespace engine
