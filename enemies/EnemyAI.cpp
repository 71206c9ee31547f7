// EnemyAI.cpp -- the guard's scene fields and the components he takes at his first frame.
#include "enemies/EnemyAI.h"

#include "frontend/AudioManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Reflect.h"
#include "platform/navigation/NavMeshAgent.h"

namespace captive {

void EnemyAI::reflect(engine::Reflector& r) {
    r.Field("playerAlive", playerAlive);
    r.Field("canMove", canMove);
    r.Field("target", target);
    r.Field("navPos", navPos);
    engine::AudioClips::Field(r, "footSound", footSound);
    r.Field("heardObjectPos", heardObjectPos);
    r.Field("state", state);
    r.Field("speed", speed);
    r.Field("animspeed", animspeed);
    r.Field("RunSpeed", RunSpeed);
    r.Field("animRunSpeed", animRunSpeed);
    r.Field("audio", audio);
    r.Field("difficulty", difficulty);
    r.Field("dandaSource", dandaSource);
    r.Field("doorTimer", doorTimer);
}

void EnemyAI::Start() {
    source = GetComponent<engine::AudioSource>();
    anim = GetComponent<engine::Animator>();
    navAgent = GetComponent<engine::NavMeshAgent>();
}

}  // namespace captive
