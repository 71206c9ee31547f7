// doorControl.cpp -- toggling and swinging a door, with its delayed sound and its carving.
#include "interaction/doorControl.h"

#include <cmath>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"
#include "platform/navigation/NavMeshObstacle.h"
#include "platform/physics/BoxCollider.h"

namespace captive {

// Swings a door between two local rotations, one step a frame, and delays its sound.
// ChangeDoorState flips open and starts two coroutines, one for the sound and one for the swing.
// The swing reads open each frame, so that flag steers whatever is already running. The box
// collider is off during the swing, and switching it back on ends the loop. Start must run first,
// as it finds the audio source and the obstacle.
void doorControl::reflect(engine::Reflector& r) {
    r.Field("open", open);
    r.Field("isMainDoor", isMainDoor);
    r.Field("openAngle", openAngle);
    r.Field("closeAngle", closeAngle);
    engine::AudioClips::Field(r, "openClip", openClip);
    engine::AudioClips::Field(r, "closeClip", closeClip);
}

void doorControl::Start() {
    // Overrides the scene's value, so the first toggle is an opening.
    open = false;
    source = GetComponent<engine::AudioSource>();
    if (!source) engine::Log::Warning("doorControl on \"" + gameObject().name + "\": no audio source");
    if (!isMainDoor) {
        obstacle = GetComponent<engine::NavMeshObstacle>();
        if (!obstacle) engine::Log::Warning("doorControl on \"" + gameObject().name + "\": no navigation obstacle");
    }
}

bool doorControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "ChangeDoorState") return false;
    ChangeDoorState();
    return true;
}

bool doorControl::SameRotation(const engine::Quat& a, const engine::Quat& b) {
    // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
    // angle between them, so 0.999999 allows about 0.16 degrees.
    return std::fabs(engine::Dot(a.Normalized(), b.Normalized())) > 0.999999f;
}

void doorControl::ChangeDoorState() {
    const bool closing = open;
    StartCoroutine(playSound(source, closing ? closeClip : openClip, closing ? kCloseSoundDelay : kOpenSoundDelay));
    open = !open;
    StartCoroutine(OpenDoor(1));
}

engine::Sequence doorControl::playSound(engine::Ref<engine::AudioSource> _source, engine::AudioClipPtr clip,
                                        float delay) {
    co_await engine::WaitSeconds(delay);
    // Checked after the wait, since the source may have gone in the meantime.
    if (auto* s = _source.get()) {
        s->clip = std::move(clip);
        s->Play();
    }
}

engine::Sequence doorControl::OpenDoor(int) {
    engine::Ref<engine::BoxCollider> box = GetComponent<engine::BoxCollider>();
    if (!box && !warnedNoCollider_) {
        warnedNoCollider_ = true;
        engine::Log::Warning("doorControl on \"" + gameObject().name + "\": no box collider");
    }
    if (box) box->SetEnabled(false);
    const engine::Quat openRot = engine::Quat::Euler(openAngle);
    const engine::Quat shutRot = engine::Quat::Euler(closeAngle);
    // Without a collider the swing still ends on arrival.
    bool swinging = true;
    while (box ? !box->enabled() : swinging) {
        // Read every frame, so a toggle in mid-swing turns the door back.
        const engine::Quat target = open ? openRot : shutRot;
        // At 60 frames a second the step is 6/60, a tenth of what remains. The door nears its
        // target without landing on it, so arrival has to be judged by tolerance.
        const engine::Quat now =
            engine::Lerp(transform().localRotation(), target, kSwingRate * engine::Time::deltaTime());
        transform().SetLocalRotation(now);
        // Carving changes only on reaching the current target, so a moving door keeps its previous
        // setting.
        if (SameRotation(now, target) && !isMainDoor)
            if (auto* o = obstacle.get()) o->SetCarving(open);
        const bool arrived = SameRotation(now, openRot) || SameRotation(now, shutRot);
        if (box) box->SetEnabled(arrived);
        swinging = !arrived;
        co_await engine::NextFrame();
    }
}

}  // namespace captive
