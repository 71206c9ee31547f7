// AudioManager.cpp -- music at the stored volume; StopClip fades to silence without stopping the clip.
#include "frontend/AudioManager.h"

#include "game/PrefKeys.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace captive {

// Keeps one music player per scene, reachable through instance, and ties its loudness to the
// stored volume. Awake settles which component owns instance; Start then finds the audio source,
// loads the volume and plays clip 0. Later requests come as direct calls or by message name.
void AudioManager::reflect(engine::Reflector& r) {
    r.Field("AudioVolume", AudioVolume);
    engine::AudioClips::Field(r, "clips", clips);
}

void AudioManager::Awake() {
    if (instance && instance.get() != this) {
        engine::Destroy(this);
        return;
    }
    instance = this;
}

void AudioManager::OnDestroy() {
    // A duplicate destroyed in Awake also comes through here, and the test keeps it from clearing
    // the surviving owner's reference.
    if (instance.get() == this) instance.reset();
}

void AudioManager::Start() {
    MainAudioSource = GetComponent<engine::AudioSource>();
    AudioVolume = engine::Prefs::GetFloat(PrefKeys::AudioVolume, 0.5f);
    // Also writes the value back, so the 0.5 default becomes a stored setting on the first run.
    ChangeVolume();
    PlayClip(0);
}

void AudioManager::ChangeVolume() {
    if (MainAudioSource) MainAudioSource->volume = AudioVolume;
    engine::Prefs::SetFloat(PrefKeys::AudioVolume, AudioVolume);
}

void AudioManager::PlayClip(int clipIndex) {
    if (!MainAudioSource) {
        engine::Log::Warning("AudioManager: no audio source on " + gameObject().name);
        return;
    }
    if (clipIndex < 0 || static_cast<size_t>(clipIndex) >= clips.size()) {
        engine::Log::Warning("AudioManager: no clip " + std::to_string(clipIndex) + " on " + gameObject().name);
        return;
    }
    // A finished fade leaves the source at 0, so without this line the next clip would play
    // silently.
    MainAudioSource->volume = AudioVolume;
    MainAudioSource->clip = clips[static_cast<size_t>(clipIndex)];
    MainAudioSource->Play();
}

void AudioManager::StopClip() {
    StartCoroutine(LerpVolume());
    engine::Log::Info("Clip Stopped");
}

engine::Sequence AudioManager::LerpVolume() {
    while (MainAudioSource && MainAudioSource->volume > 0) {
        // Falls by 0.5 per second whatever the frame rate: from 0.5 to silence takes about one
        // second. AudioVolume is untouched, so the setting outlives the fade.
        MainAudioSource->volume -= 0.5f * engine::Time::deltaTime();
        // The last step can overshoot, for example 0.25 - 0.3 = -0.05, which becomes 0.
        if (MainAudioSource->volume < 0) MainAudioSource->volume = 0;
        co_await engine::NextFrame();
    }
}

bool AudioManager::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "PlayClip") {
        if (auto* i = std::get_if<int>(&arg)) PlayClip(*i);
        return true;
    }
    if (method == "StopClip") { StopClip(); return true; }
    if (method == "ChangeVolume") { ChangeVolume(); return true; }
    return false;
}

}  // namespace captive
