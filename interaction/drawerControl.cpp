// drawerControl.cpp -- the drawer's toggle and its per-frame slide.
#include "interaction/drawerControl.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Time.h"

namespace captive {

// Eases a drawer between two local positions: a toggle only plays the sound and flips open, and
// Update does the moving, so a toggle in mid-slide simply turns it back.
void drawerControl::reflect(engine::Reflector& r) {
    r.Field("open", open);
    r.Field("openPos", openPos);
    r.Field("closePos", closePos);
}

void drawerControl::Start() {
    source = GetComponent<engine::AudioSource>();
    if (!source) engine::Log::Warning("drawerControl on \"" + gameObject().name + "\": no audio source");
}

bool drawerControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "ChangeDoorState") return false;
    ChangeDoorState();
    return true;
}

void drawerControl::ChangeDoorState() {
    if (auto* s = source.get()) s->Play();
    open = !open;
}

void drawerControl::Update() {
    const engine::Vec3 target = open ? openPos : closePos;
    // At 60 frames a second the step is 12/60, a fifth of the remaining distance, so the drawer
    // slows as it nears the target.
    transform().SetLocalPosition(engine::Lerp(transform().localPosition(), target, kSlideRate * engine::Time::deltaTime()));
}

}  // namespace captive
