// powerbuttonControl.cpp -- with the power on, the grave's lock eases towards unlockPos every frame.
#include "interaction/powerbuttonControl.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace captive {

// Eases graveLock towards unlockPos on each update while isLocked is false. PressSound only plays
// audio and leaves isLocked alone, so the sound by itself does not start the slide.
void powerbuttonControl::reflect(engine::Reflector& r) {
    r.Field("isLocked", isLocked);
    r.Field("graveLock", graveLock);
    r.Field("unlockPos", unlockPos);
}

void powerbuttonControl::Update() {
    if (isLocked || !graveLock) return;
    engine::Transform& t = graveLock->transform();
    // Delta time is the blend weight, so the step shrinks with the distance left: at 0.02 s per
    // frame, a gap of 1 closes by 0.02.
    t.SetPosition(engine::Lerp(t.position(), unlockPos, engine::Time::deltaTime()));
}

bool powerbuttonControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "PressSound") return false;
    PressSound();
    return true;
}

void powerbuttonControl::PressSound() {
    if (auto* source = GetComponent<engine::AudioSource>())
        source->Play();
    else
        engine::Log::Warning("powerbuttonControl: no audio source on " + gameObject().name);
}

}  // namespace captive
