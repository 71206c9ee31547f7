// plankControl.cpp -- the plank's break sound, called by the "BreakSound" event of its break animation.
#include "interaction/plankControl.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

void plankControl::reflect(engine::Reflector& r) { r.Field("source", source); }

void plankControl::Start() { source = GetComponent<engine::AudioSource>(); }

bool plankControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "BreakSound") return false;
    BreakSound();
    return true;
}

void plankControl::BreakSound() {
    if (engine::AudioSource* s = source.get())
        s->Play();
    else
        engine::Log::Warning("plankControl on \"" + gameObject().name + "\": no audio source for the break");
}

}  // namespace captive
