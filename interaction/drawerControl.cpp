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
    const engine::Vec3 from = transform().localPosition();
    const engine::Vec3 to = engine::Lerp(from, target, kSlideRate * engine::Time::deltaTime());
    // The slide stalls a rounding step short of its end; a drawer at rest writes nothing, so the
    // physics world does not see its collider (the gate key's resting place) as moved every frame.
    if (to.x == from.x && to.y == from.y && to.z == from.z) return;
    transform().SetLocalPosition(to);
}

}  // namespace captive
