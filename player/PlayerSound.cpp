// PlayerSound.cpp -- floor-tag footstep sets and the animation events that play them.
#include "player/PlayerSound.h"

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Reflect.h"
#include "platform/physics/Collider.h"

namespace captive {

// Entering a tagged floor volume chooses one of three footstep sets, and later animation messages,
// dispatched by name, pick a clip from the chosen set and play it through one audio source. The
// choice holds until another tagged floor is entered, since leaving a volume changes nothing.
// Panting draws on its own set, whatever the floor.
void PlayerSound::reflect(engine::Reflector& r) {
    engine::AudioClips::Field(r, "tileFootSteps", tileFootSteps);
    engine::AudioClips::Field(r, "dirtFootSteps", dirtFootSteps);
    engine::AudioClips::Field(r, "woodFootSteps", woodFootSteps);
    engine::AudioClips::Field(r, "exaustedSounds", exaustedSounds);
    r.Field("source", source);
}

// A source assigned through the scene field wins; the lookup only fills an empty one.
void PlayerSound::Awake() {
    if (!source) source = GetComponent<engine::AudioSource>();
}

void PlayerSound::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& volume = other.gameObject();
    engine::Log::Info(volume.name);
    const std::vector<engine::AudioClipPtr>* set = nullptr;
    if (volume.CompareTag("TileFloor"))
        set = &tileFootSteps;
    else if (volume.CompareTag("WoodFloor"))
        set = &woodFootSteps;
    else if (volume.CompareTag("DirtFloor"))
        set = &dirtFootSteps;
    // Volumes with other tags leave the current set in place, so walking through an unrelated
    // trigger does not silence the steps.
    if (!set) return;
    engine::Log::Info(volume.tag);
    currentFootSteps = *set;
}

bool PlayerSound::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "Anim_PlayFootStepSound") {
        if (const int* i = std::get_if<int>(&arg))
            Anim_PlayFootStepSound(*i);
        else
            engine::Log::Warning("PlayerSound: Anim_PlayFootStepSound needs a whole-number clip index");
        // A bad argument still counts as handled: the name was recognised, and false is kept for
        // unknown names.
        return true;
    }
    if (method == "Anim_PlayRandomFootStepSound") {
        Anim_PlayRandomFootStepSound();
        return true;
    }
    if (method == "Anim_PlayExaustedSound") {
        Anim_PlayExaustedSound();
        return true;
    }
    return false;
}

// The index is checked against the current floor's set, so one that fits one floor may be out of
// range on another. With the seven starting slots, 0 to 6 pass and 7 only warns.
void PlayerSound::Anim_PlayFootStepSound(int clipIndex) {
    if (clipIndex < 0 || static_cast<size_t>(clipIndex) >= currentFootSteps.size()) {
        engine::Log::Warning("PlayerSound: footstep clip index " + std::to_string(clipIndex) + " outside the set of " +
                             std::to_string(currentFootSteps.size()));
        return;
    }
    PlayClip(currentFootSteps[static_cast<size_t>(clipIndex)]);
}

void PlayerSound::Anim_PlayRandomFootStepSound() {
    if (currentFootSteps.empty()) return;
    // Range must exclude its upper bound here: with three clips, index 3 would lie past the end.
    PlayClip(currentFootSteps[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(currentFootSteps.size())))]);
}

void PlayerSound::Anim_PlayExaustedSound() {
    if (exaustedSounds.empty()) return;
    PlayClip(exaustedSounds[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(exaustedSounds.size())))]);
}

void PlayerSound::PlayClip(const engine::AudioClipPtr& clip) {
    // An empty slot (the set before the first floor) is silence, not a fault.
    if (!clip) return;
    if (engine::AudioSource* s = source.get())
        s->PlayOneShot(clip);
    else
        engine::Log::Warning("PlayerSound on \"" + gameObject().name + "\": no audio source for \"" + clip->name + "\"");
}

}  // namespace captive
