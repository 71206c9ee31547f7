// endSound.cpp -- the end scenes' footstep event.
#include "game/endSound.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"

namespace captive {

// Plays one footstep per footSteps message: the message's integer picks a clip from footSound,
// which is put on the single shared source and started.
void endSound::reflect(engine::Reflector& r) {
    engine::AudioClips::Field(r, "footSound", footSound);
    r.Field("source", source);
}

bool endSound::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method != "footSteps") return false;
    if (auto* i = std::get_if<int>(&arg)) footSteps(*i);
    else engine::Log::Warning("endSound: footSteps needs a clip number");
    return true;
}

void endSound::footSteps(int clip) {
    // Valid numbers are 0 to size - 1: with three clips, 2 plays, while 3 and -1 are logged and
    // dropped before the index is cast to size_t.
    if (clip < 0 || clip >= static_cast<int>(footSound.size())) {
        engine::Log::Warning("endSound: no foot sound " + std::to_string(clip));
        return;
    }
    if (!source) {
        engine::Log::Warning("endSound: no source set");
        return;
    }
    source->clip = footSound[static_cast<size_t>(clip)];
    source->Play();
}

}  // namespace captive
