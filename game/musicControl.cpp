// musicControl.cpp -- whether the clip loops is the audio source's own setting in the scene.
#include "game/musicControl.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

void musicControl::reflect(engine::Reflector& r) { engine::AudioClips::Field(r, "backgroundClip", backgroundClip); }

void musicControl::Start() {
    source = GetComponent<engine::AudioSource>();
    if (!source) {
        engine::Log::Warning("musicControl: no audio source on " + gameObject().name);
        return;
    }
    source->clip = backgroundClip;
    source->Play();
}

}  // namespace captive
