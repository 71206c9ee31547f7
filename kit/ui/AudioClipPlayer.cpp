// AudioClipPlayer.cpp -- animation events carry the clip by name.
#include "kit/ui/AudioClipPlayer.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"

namespace captive {

// Plays a clip on a sound source chosen in the scene. A message brings the clip's name,
// ReceiveMessage looks it up, and Anim_PlayClip puts the clip on the source and starts it; a
// missing clip or source gives a warning.
void AudioClipPlayer::reflect(engine::Reflector& r) { r.Field("audioPlayer", audioPlayer); }

void AudioClipPlayer::Anim_PlayClip(const engine::AudioClipPtr& clip) {
    if (!audioPlayer) {
        engine::Log::Warning("AudioClipPlayer on \"" + gameObject().name + "\": no audioPlayer set");
        return;
    }
    audioPlayer->clip = clip;
    audioPlayer->Play();
}

bool AudioClipPlayer::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method != "Anim_PlayClip") return false;
    // An argument that is no string leaves name null and ends in the warning below.
    const auto* name = std::get_if<std::string>(&arg);
    engine::AudioClipPtr clip = name ? engine::AudioClips::Find(*name) : nullptr;
    if (!clip) engine::Log::Warning("AudioClipPlayer: no clip named \"" + (name ? *name : std::string()) + "\"");
    else Anim_PlayClip(clip);
    return true;
}

}  // namespace captive
