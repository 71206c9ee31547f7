// LockInteraction.cpp -- opening a lock: the common steps around the function its objFunction names.
#include "interaction/LockInteraction.h"

#include "interaction/Bucket.h"
#include "interaction/Interaction.h"
#include "interaction/ReferenceObj.h"
#include "interaction/doorControl.h"
#include "interaction/electricboxControl.h"
#include "interaction/heliEscape.h"
#include "interaction/mainGateControl.h"
#include "platform/anim/AnimationPlayer.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "player/FirstPersonController.h"

namespace captive {

namespace {

// Opens a lock when an "UnlockObject" message arrives. Start finds the shared gate and helicopter
// controllers. UnlockObject then picks one branch by the text in objFunction and follows it with
// steps common to all locks: sound, gate and helicopter checks, collider. The plank and tap
// branches leave their slow part to the coroutines BreakPlank and FillBucket, and the common steps
// do not wait for those to finish. Whatever a coroutine needs after its wait is held in a Ref and
// tested again, since it may be gone by then.
constexpr const char* kUntagged = "Untagged";

// A body already marked for destruction this frame no longer counts.
engine::Rigidbody* LiveBody(engine::GameObject& go) {
    engine::Rigidbody* rb = go.GetComponent<engine::Rigidbody>();
    // Null means either no body or one about to go, so DestroyBody never destroys a body twice and
    // the "Screw" branch adds a fresh one in both cases.
    return rb && !rb->destroying() ? rb : nullptr;
}

// Used before an item is set in its final place, so that physics no longer moves it from there. An
// item without a live body is left alone.
void DestroyBody(engine::GameObject& go) {
    if (engine::Rigidbody* rb = LiveBody(go)) engine::Destroy(rb);
}

// An empty reference is skipped, so callers can pass optional scene objects unchecked.
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    if (engine::GameObject* g = obj.get()) g->SetActive(shown);
}

engine::AudioSource& OwnSource(engine::GameObject& go) {
    engine::AudioSource* s = go.GetComponent<engine::AudioSource>();
    if (!s) {
        // A source added here must not start by itself; it sounds only when a caller plays it.
        s = go.AddComponent<engine::AudioSource>();
        s->playOnAwake = false;
    }
    return *s;
}

}  // namespace

void LockInteraction::reflect(engine::Reflector& r) {
    r.Field("requiredItem", requiredItem);
    r.Field("locked", locked);
    r.Field("disableCollider", disableCollider);
    r.Field("objFunction", objFunction);
    r.Field("languageKey", languageKey);
    r.Field("mainGate", mainGate);
    r.Field("helicopter", helicopter);
    engine::AudioClips::Field(r, "sound", sound);
    r.Field("playSound", playSound);
    r.Field("objectsToActive", objectsToActive);
    r.Field("bucketPoint", bucketPoint);
    r.Field("referenceObject", referenceObject);
    r.Field("gravePosition", gravePosition);
    r.Field("graveRotation", graveRotation);
}

// Replaces referenceObject in every case, even with null. Without a holder it returns early, and
// mainGate and helicopter keep the values they had.
void LockInteraction::Start() {
    engine::GameObject* holder = engine::FindObject("ReferenceController");
    referenceObject = holder ? holder->GetComponent<ReferenceObj>() : nullptr;
    if (!referenceObject) {
        engine::Log::Warning("LockInteraction on \"" + gameObject().name +
                             "\": no ReferenceObj on an object named \"ReferenceController\"");
        return;
    }
    // If the holder names an object that lacks the controller, the field becomes null and the
    // later checks skip it.
    if (engine::GameObject* g = referenceObject->mainGate.get()) mainGate = g->GetComponent<mainGateControl>();
    if (engine::GameObject* h = referenceObject->heliEscape.get()) helicopter = h->GetComponent<heliEscape>();
}

bool LockInteraction::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "UnlockObject") return false;
    UnlockObject();
    return true;
}

namespace {

// The interaction controller of the player's head, through the reference holder or the object "Player".
Interaction* PlayerInteraction(const engine::Ref<ReferenceObj>& ref) {
    // A gap at any step, be it no holder, no head or no Interaction on the head, falls through to
    // the search by name below.
    if (ReferenceObj* r = ref.get())
        if (engine::GameObject* head = r->playerHead.get())
            if (Interaction* i = head->GetComponent<Interaction>()) return i;
    if (engine::GameObject* player = engine::FindObject("Player"))
        return player->GetComponentInChildren<Interaction>();
    return nullptr;
}

}  // namespace

// Neither `locked` nor the item in the hand is tested here, so the sender decides whether the lock
// may open. An objFunction that matches no branch still gets the common steps at the end.
void LockInteraction::UnlockObject() {
    if (mainGateControl* gate = mainGate.get()) gate->CheckItems();

    engine::GameObject& self = gameObject();
    // Branches that place or hide the carried item call this first, so the hand has let go before
    // the item is changed.
    auto drop = [this, &self] {
        if (Interaction* hands = PlayerInteraction(referenceObject))
            hands->DropItem();
        else
            engine::Log::Warning("LockInteraction on \"" + self.name + "\": no interaction controller to drop from");
    };
    // On null the calling branch skips only the item's part and still finishes the lock itself.
    auto needItem = [this, &self]() -> engine::GameObject* {
        engine::GameObject* item = requiredItem.get();
        if (!item) engine::Log::Warning("LockInteraction on \"" + self.name + "\": " + objFunction + " without a required item");
        return item;
    };
    auto openDoor = [&self] {
        // The object is from now on tagged as an ordinary door, and this first opening goes
        // through the same doorControl.
        self.tag = "Door";
        if (doorControl* door = self.GetComponent<doorControl>())
            door->ChangeDoorState();
        else
            engine::Log::Warning("LockInteraction on \"" + self.name + "\": a door lock without a doorControl");
    };

    // Whole strings are compared, case included, so "Door" does not also catch "Door(Heli)".
    const std::string& f = objFunction;
    if (f == "Plank") {
        StartCoroutine(BreakPlank());
        self.tag = kUntagged;
    } else if (f == "Door") {
        openDoor();
    } else if (f == "Door(Heli)") {
        if (engine::GameObject* heli = engine::FindObject("Helicop")) {
            if (auto* capsule = heli->GetComponent<engine::CapsuleCollider>()) capsule->SetEnabled(true);
            engine::Log::Info(heli->name);
        } else {
            engine::Log::Warning("LockInteraction on \"" + self.name + "\": no object named \"Helicop\"");
        }
        openDoor();
    } else if (f == "PlaceGuide") {
        drop();
        // The carried guide is hidden and the holder's heliGuide is shown instead, so the item
        // itself is never moved into place.
        SetShown(requiredItem, false);
        if (referenceObject) SetShown(referenceObject->heliGuide, true);
        self.tag = kUntagged;
    } else if (f == "HeliHandle") {
        drop();
        if (engine::GameObject* item = needItem()) {
            DestroyBody(*item);
            // The handle takes the lock's own position and rotation, and losing its tag keeps it
            // from being handled as a loose item again.
            item->transform().SetPositionAndRotation(transform().position(), transform().rotation());
            item->tag = kUntagged;
        }
        self.tag = kUntagged;
    } else if (f == "Tap") {
        engine::GameObject* bucketObj = engine::FindObject("Bucket");
        Bucket* bucket = bucketObj ? bucketObj->GetComponent<Bucket>() : nullptr;
        if (!bucket) {
            // The bucket is found by name, not through requiredItem. One that is already filled
            // skips the whole branch, though the common steps still run.
            engine::Log::Warning("LockInteraction on \"" + self.name + "\": no object \"Bucket\" with a Bucket");
        } else if (!bucket->Filled) {
            drop();
            DestroyBody(*bucketObj);
            if (engine::Transform* at = bucketPoint.get())
                bucketObj->transform().SetPositionAndRotation(at->position(), at->rotation());
            if (auto* water = GetComponentInChildren<engine::ParticleSystem>()) water->Play();
            StartCoroutine(FillBucket(bucketObj));
        }
    } else if (f == "Screw") {
        // With a body the screw can fall out of its hole. A body that is already live is kept.
        if (!LiveBody(self)) self.AddComponent<engine::Rigidbody>();
        engine::GameObject* lid = engine::FindObject("lid");
        if (electricboxControl* box = lid ? lid->GetComponent<electricboxControl>() : nullptr)
            box->openBox();
        else
            engine::Log::Warning("LockInteraction on \"" + self.name + "\": no object \"lid\" with an electricboxControl");
        self.tag = kUntagged;
    } else if (f == "Grave") {
        drop();
        if (engine::GameObject* item = needItem()) {
            DestroyBody(*item);
            // Unlike the handle, the item goes to a pose stored on the lock, with graveRotation
            // given as Euler angles.
            item->transform().SetPositionAndRotation(gravePosition, engine::Quat::Euler(graveRotation));
        }
        locked = false;
        if (engine::GameObject* item = requiredItem.get()) item->tag = kUntagged;
        self.tag = kUntagged;
    } else if (f == "Dig") {
        // Collider and mesh are switched off singly and the object stays active, because its own
        // audio source still has to play.
        if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
        if (auto* mesh = GetComponent<engine::MeshRenderer>()) mesh->SetEnabled(false);
        if (auto* s = GetComponent<engine::AudioSource>())
            s->Play();
        else
            engine::Log::Warning("LockInteraction on \"" + self.name + "\": nothing to play for the dig");
    } else if (f == "Basic") {
        self.tag = kUntagged;
    } else if (f == "Active") {
        self.tag = kUntagged;
        for (const auto& obj : objectsToActive) SetShown(obj, true);
    } else if (f == "ActivewithDrop") {
        // Differs from "Active" in using up the carried item, which is dropped and then hidden.
        drop();
        SetShown(requiredItem, false);
        for (const auto& obj : objectsToActive) SetShown(obj, true);
        self.tag = kUntagged;
    }

    if (playSound) OwnSource(self).Play();
    // Checked a second time so that the gate sees what the branch has just changed.
    if (mainGateControl* gate = mainGate.get()) gate->CheckItems();
    if (heliEscape* heli = helicopter.get()) heli->CheckItems();
    if (disableCollider)
        if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

engine::Sequence LockInteraction::FillBucket(engine::GameObject* bucketObj) {
    // The raw pointer is used only before the wait; afterwards the Ref tells whether the bucket
    // still exists.
    engine::Ref<engine::GameObject> bucket = bucketObj;
    engine::AudioSource& s = OwnSource(gameObject());
    s.clip = sound;
    s.Play();
    bucketObj->tag = kUntagged;  // not pickable while it fills
    co_await engine::WaitSeconds(kFillSeconds);
    engine::GameObject* b = bucket.get();
    if (!b) co_return;
    b->tag = "Pickable";
    if (Bucket* state = b->GetComponent<Bucket>()) {
        SetShown(state->water, true);
        // From here on the "Tap" branch refuses this bucket, until something sets Filled back to
        // false.
        state->Filled = true;
    }
}

engine::Sequence LockInteraction::BreakPlank() {
    engine::GameObject* player = engine::FindObject("Player");
    Interaction* hands = player ? player->GetComponentInChildren<Interaction>() : nullptr;
    if (!hands) engine::Log::Warning("LockInteraction on \"" + gameObject().name + "\": no \"Player\" with an Interaction");
    if (hands) hands->DropItem();

    engine::Ref<engine::GameObject> tool = requiredItem;
    if (engine::GameObject* t = tool.get()) {
        // As a child of the plank, the tool follows the plank's movement while the animation
        // plays.
        t->transform().SetParent(&transform(), true);
        DestroyBody(*t);
    }
    engine::Ref<FirstPersonController> movement = player ? player->GetComponentInChildren<FirstPersonController>() : nullptr;
    // The player stands still for kBreakSeconds; the matching call after the wait gives movement
    // back whether or not the tool or the hands still exist.
    if (FirstPersonController* m = movement.get()) m->SetEnabled(false);
    if (auto* anim = GetComponent<engine::AnimationPlayer>()) anim->Play();
    engine::Ref<Interaction> handsRef = hands;

    co_await engine::WaitSeconds(kBreakSeconds);

    if (FirstPersonController* m = movement.get()) m->SetEnabled(true);
    if (Interaction* h = handsRef.get()) {
        // Something picked up while the tool was out of the hand goes down first, as with any pick;
        // the tool itself picked up again is already back, and a second pick would shrink it again.
        if (engine::GameObject* t = tool.get(); t && h->PickedItem.get() != t) {
            // For example, if another item was picked up during the wait, isPicking is true, so
            // that item is dropped and the tool takes its place.
            if (h->isPicking) h->DropItem();
            h->PickItem(t);
        }
    }
    // Done whatever disableCollider says, so the broken plank no longer blocks what is behind it.
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
    // A door parented under the plank becomes usable only now, through its tag; a plank without
    // one ends here.
    if (doorControl* door = GetComponentInChildren<doorControl>()) {
        engine::Log::Info("1");
        door->gameObject().tag = "Door";
    }
}

}  // namespace captive
