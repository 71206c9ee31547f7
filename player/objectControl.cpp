// objectControl.cpp -- finds the enemy through the reference holder; falls are heard on the floor.
#include "player/objectControl.h"

#include "interaction/ReferenceObj.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "player/NoiseAlert.h"

namespace captive {

// Makes an item audible when it lands: touching a "Floor" plays the fall clip and reports the
// item's transform and name to the enemy alert, while a "Hole" only plays the clip. The audio
// source and the enemy are looked up in Start, or already at the first collision if that comes
// sooner.
void objectControl::reflect(engine::Reflector& r) {
    r.Field("languageKey", languageKey);
    engine::AudioClips::Field(r, "fallSound", fallSound);
    r.Field("pickedPosition", pickedPosition);
    r.Field("pickedRotation", pickedRotation);
    r.Field("isLeftHand", isLeftHand);
}

void objectControl::Start() { FindCollaborators(); }

void objectControl::FindCollaborators() {
    // Set before the lookups, so a failed search is not repeated at each collision. Start does not
    // test it and searches once more.
    found_ = true;
    source = GetComponent<engine::AudioSource>();
    engine::GameObject* holder = engine::FindObject("ReferenceController");
    referenceObject = holder ? holder->GetComponent<ReferenceObj>() : nullptr;
    if (referenceObject)
        Enemy = referenceObject->EnemyObj;
    else
        engine::Log::Warning("objectControl on \"" + gameObject().name +
                             "\": no ReferenceObj on an object named \"ReferenceController\"");
}

void objectControl::OnCollisionEnter(const engine::Collision& collision) {
    // Physics steps run before Start in a frame, so an item resting on the floor at load touches it first.
    if (!found_) FindCollaborators();
    const engine::GameObject& other = collision.gameObject();
    // Touching something with neither tag makes no sound and raises no alert.
    if (other.CompareTag("Floor")) {
        PlayFall();
        AlertEnemyTo(Enemy.get(), transform(), gameObject().name);
    } else if (other.CompareTag("Hole")) {
        PlayFall();
    }
}

void objectControl::PlayFall() {
    // A missing source costs only the sound: the alert is a separate call in OnCollisionEnter and
    // still goes out.
    if (engine::AudioSource* s = source.get()) {
        s->clip = fallSound;
        s->Play();
    } else {
        engine::Log::Warning("objectControl on \"" + gameObject().name + "\": no audio source for its fall");
    }
}

}  // namespace captive
