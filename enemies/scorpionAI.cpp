// scorpionAI.cpp -- the scorpion's scene fields and the components it takes at its first frame.
#include "enemies/scorpionAI.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/navigation/NavMeshAgent.h"

namespace captive {

void scorpionAI::reflect(engine::Reflector& r) {
    r.Field("canMove", canMove);
    r.Field("speed", speed);
    r.Field("navPos", navPos);
    r.Field("playerAlive", playerAlive);
    r.Field("attackDistance", attackDistance);
    r.Field("isAlive", isAlive);
    engine::AudioClips::Field(r, "clips", clips);
    r.Field("animspeed", animspeed);
    r.Field("state", state);
    r.Field("target", target);
}

void scorpionAI::Start() {
    anim = GetComponent<engine::Animator>();
    navAgent = GetComponent<engine::NavMeshAgent>();
    source = GetComponent<engine::AudioSource>();
}

bool scorpionAI::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "ChangeState") {
        if (auto* s = std::get_if<std::string>(&arg)) ChangeState(*s);
        return true;
    }
    return false;
}

}  // namespace captive
