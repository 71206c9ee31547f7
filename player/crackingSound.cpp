// crackingSound.cpp -- creak and alert the enemy, every time the body enters the point anew.
#include "player/crackingSound.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "player/NoiseAlert.h"

namespace captive {

void crackingSound::reflect(engine::Reflector& r) {
    engine::AudioClips::Field(r, "cracking", cracking);
    r.Field("Enemy", Enemy);
}

void crackingSound::Start() { source = GetComponent<engine::AudioSource>(); }

bool crackingSound::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "playCracking") return false;
    playCracking();
    return true;
}

void crackingSound::playCracking() {
    engine::Log::Info("played");
    // The body's trigger contacts come from the physics step, which may run before this point's Start.
    if (!source) source = GetComponent<engine::AudioSource>();
    if (engine::AudioSource* s = source.get()) {
        s->clip = cracking;
        s->Play();
    } else {
        engine::Log::Warning("crackingSound on \"" + gameObject().name + "\": no audio source");
    }
    AlertEnemyTo(Enemy.get(), transform(), gameObject().name);
}

}  // namespace captive
