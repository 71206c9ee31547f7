// AudioSourceExtended.cpp -- meant for button handlers and animation events ("PlayRandomClip").
#include "kit/ui/AudioSourceExtended.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace captive {

// Plays one clip on the sound source of its own object. Messages or direct calls come in through
// PlayRandomClip, which draws from a list, or PlayClip, which takes a given clip; both end in
// PlayClip, which replaces the source's clip and starts it.
void AudioSourceExtended::reflect(engine::Reflector& r) { engine::AudioClips::Field(r, "clips", clips); }

void AudioSourceExtended::PlayRandomClip(const std::vector<engine::AudioClipPtr>& _clips) {
    if (_clips.empty()) {
        engine::Log::Warning(kNoClip);
        return;
    }
    // With three clips this asks for Range(0, 3) and relies on the upper end being left out, as
    // index 3 would be past the list.
    PlayClip(_clips[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(_clips.size())))]);
}

void AudioSourceExtended::PlayClip(const engine::AudioClipPtr& clip) {
    // Looked up on each call, so nothing cached can go stale.
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Warning("AudioSourceExtended on \"" + gameObject().name + "\": no sound source on its object");
        return;
    }
    source->clip = clip;
    source->Play();
}

bool AudioSourceExtended::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "PlayRandomClip") {
        PlayRandomClip();
        return true;
    }
    if (method == "PlayClip") {
        if (auto* name = std::get_if<std::string>(&arg)) PlayClip(engine::AudioClips::Find(*name));
        return true;
    }
    return false;
}

}  // namespace captive
