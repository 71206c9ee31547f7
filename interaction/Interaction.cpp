// Interaction.cpp -- the interaction step, the jobs, and picking and dropping with either hand.
#include "interaction/Interaction.h"

#include "enemies/GunControl.h"
#include "frontend/DisplayMessageController.h"
#include "frontend/Localization.h"
#include "game/EndScreenType.h"
#include "game/PrefKeys.h"
#include "game/gameComplete.h"
#include "game/gameController.h"
#include "interaction/Bucket.h"
#include "interaction/LockInteraction.h"
#include "interaction/ReferenceObj.h"
#include "interaction/codelockControl.h"
#include "interaction/doorControl.h"
#include "interaction/drawerControl.h"
#include "interaction/fuelControl.h"
#include "interaction/heliEscape.h"
#include "interaction/keypadButton.h"
#include "interaction/mainGateControl.h"
#include "interaction/powerbuttonControl.h"
#include "interaction/sewerEscapeController.h"
#include "interaction/wellControl.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UIText.h"
#include "player/PadActions.h"
#include "player/Player.h"
#include "player/objectControl.h"

namespace captive {

namespace {

// The tags the ray reads, by the part of the step that handles them.
enum class Seen { Other, Item, Simple, Keypad, Escape, Tank };

// Ties a scene tag to the part of Update that handles it and to the job name that Interact
// compares against. A null job means the object gets no interaction button and ignores the use
// key.
struct TagJob {
    std::string_view tag;
    Seen kind;
    const char* job;
};

// Several tags can share one job: "Pickable" and "Gun" both pick up, "Door" and "CabinetDoor" both
// work a door. A job name added here also needs a branch in Interact, which does nothing for a
// name it does not know.
constexpr TagJob kTags[] = {
    {"Pickable", Seen::Item, "Pick"},        {"Gun", Seen::Item, "Pick"},
    {"Bullet", Seen::Simple, "Bullet"},      {"Door", Seen::Simple, "Door"},
    {"CabinetDoor", Seen::Simple, "Door"},   {"Well", Seen::Simple, "Well"},
    {"PowerButton", Seen::Simple, "PowerButton"}, {"Drawer", Seen::Simple, "Drawer"},
    {"Locked", Seen::Simple, "Locked"},      {"KeypadBtn", Seen::Keypad, "KeypadBtn"},
    {"MainGate", Seen::Escape, "Finish"},    {"HeliFinish", Seen::Escape, "HeliEscape"},
    {"SewerFinish", Seen::Escape, "SewerEscape"}, {"Tank", Seen::Tank, nullptr},
};

// Null for a tag outside the table, which Update treats as Seen::Other.
const TagJob* Lookup(std::string_view tag) {
    for (const TagJob& t : kTags)
        if (t.tag == tag) return &t;
    return nullptr;
}

// A missing object counts as hidden, so a key tied to an unset button does nothing.
bool Shown(const engine::Ref<engine::GameObject>& obj) {
    engine::GameObject* g = obj.get();
    return g && g->activeSelf();
}

// Only real changes: a toggle re-runs the widget's enable and disable calls.
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
    engine::GameObject* g = obj.get();
    if (g && g->activeSelf() != shown) g->SetActive(shown);
}

void SetShown(engine::UIText* text, bool shown) {
    if (text && text->gameObject().activeSelf() != shown) text->gameObject().SetActive(shown);
}

// Update calls this on every frame the ray rests on a keypad button, so unchanged text is not set
// again.
void SetText(engine::UIText* text, std::string value) {
    if (text && text->text() != value) text->SetText(std::move(value));
}

// A body already marked for destruction can still be found on the object, so it is treated as
// absent.
engine::Rigidbody* LiveBody(engine::GameObject& go) {
    engine::Rigidbody* rb = go.GetComponent<engine::Rigidbody>();
    return rb && !rb->destroying() ? rb : nullptr;
}

// Gives back a usable body in every case, adding one when the old body is missing or on its way
// out. Hold and Release rely on this to set gravity and the kinematic flag without a null test.
engine::Rigidbody& EnsureBody(engine::GameObject& go) {
    if (engine::Rigidbody* rb = LiveBody(go)) return *rb;
    return *go.AddComponent<engine::Rigidbody>();
}

std::string Language() { return engine::Prefs::GetString(PrefKeys::Language, "EN"); }

}  // namespace

void Interaction::reflect(engine::Reflector& r) {
    r.Field("distanceToPick", distanceToPick);
    r.Field("pickUpPoint", pickUpPoint);
    r.Field("dropPoint", dropPoint);
    r.Field("itemName", itemName);
    r.Field("InteractionBtn", InteractionBtn);
    r.Field("interactionCircle", interactionCircle);
    r.Field("ShootBtn", ShootBtn);
    r.Field("dropBtn", dropBtn);
    r.Field("hideBtn", hideBtn);
    r.Field("fillBtn", fillBtn);
    r.Field("mainGate", mainGate);
    r.Field("isPicking", isPicking);
    engine::AudioClips::Field(r, "emptyBucketClip", emptyBucketClip);
    r.Field("PickedItem", PickedItem);
    r.Field("LeftItem", LeftItem);
    r.Field("layermask", layermask);
    r.Field("Job", Job);
    r.Field("inventoryItem", inventoryItem);
}

void Interaction::Start() {
    // Replaces whatever mask the scene data supplied through reflect.
    layermask = kLayerMask;
    source = GetComponent<engine::AudioSource>();
    engine::GameObject* holder = engine::FindObject("ReferenceController");
    referenceObject = holder ? holder->GetComponent<ReferenceObj>() : nullptr;
    if (!referenceObject)
        engine::Log::Warning("Interaction: no ReferenceObj on an object named \"ReferenceController\"");
    // Can be null if the controller has not registered itself yet; Interact and ShowMessage fall
    // back to the instance for that case.
    managerReference = gameController::instance;
}

// Entry point for calls made by name. True means the name was known, even when nothing came of it,
// as with "Shoot" while no gun is held.
bool Interaction::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "Interact") {
        Interact();
        return true;
    }
    if (method == "DropItem") {
        DropItem();
        return true;
    }
    if (method == "DropLeftItem") {
        DropLeftItem();
        return true;
    }
    // The on-screen shoot button: it is shown only while a gun is in the right hand.
    if (method == "Shoot") {
        if (engine::GameObject* item = PickedItem.get())
            if (GunControl* gun = item->GetComponent<GunControl>()) gun->Shoot();
        return true;
    }
    return false;
}

// Each frame casts a ray from the head, turns the tag it meets into a Job, and shows the buttons
// that fit. The use key then runs Interact, which reads the hit and Job stored here; the
// "Interact" message takes the same route. Dropping, hiding and shooting are handled afterwards
// and do not depend on what the ray met.
void Interaction::Update() {
    const engine::Transform& head = transform();
    // A miss clears the hit, so a later Interact returns early instead of acting on the object
    // seen before.
    if (!engine::Physics::Raycast(head.position(), head.forward(), hit, distanceToPick, layermask)) hit = {};
    engine::GameObject* seen = hit.gameObject();
    const bool eDown = pad::UseDown();

    if (seen) {
        const TagJob* t = Lookup(seen->tag);
        const Seen kind = t ? t->kind : Seen::Other;
        // Every job tag shows the interaction button and takes E; the tank offers only its fill button.
        const bool offersJob = t && t->job;
        bool fill = false;
        if (offersJob) Job = t->job;
        if (kind == Seen::Item)
            ShowItemName(*seen);
        else
            HideItemName();
        // The fill button shows only while the tank still has room, and goes away once isFilled is
        // set.
        if (kind == Seen::Tank)
            if (fuelControl* tank = seen->GetComponent<fuelControl>(); tank && !tank->isFilled) fill = true;
        gameController* gc = managerReference.get();
        engine::UIText* info = gc ? gc->keypadInfoText.get() : nullptr;
        if (kind == Seen::Keypad) {
            if (gc) {
                const keypadButton* key = seen->GetComponent<keypadButton>();
                SetText(info, std::to_string(key ? key->btnValue : 0));
                // The lock wired to the game controller is preferred; the search by name is only a
                // fallback.
                codelockControl* lock = gc->codeLock.get();
                if (!lock) {
                    engine::GameObject* lockObj = engine::FindObject("CodeLock");
                    lock = lockObj ? lockObj->GetComponent<codelockControl>() : nullptr;
                }
                // The four numbers are joined as text, not added: 1, 0, 4 and 2 show as 1042.
                if (lock)
                    SetText(gc->keypadTypedText.get(), std::to_string(lock->a) + std::to_string(lock->b) +
                                                           std::to_string(lock->c) + std::to_string(lock->d));
                SetShown(info, true);
            }
        } else {
            SetShown(info, false);
        }
        SetShown(interactionCircle, kind == Seen::Escape);
        SetShown(InteractionBtn, offersJob);
        SetShown(fillBtn, fill);
        // Runs last in this branch, so Job already belongs to the object seen in this frame.
        if (offersJob && eDown) Interact();
    } else {
        HideItemName();
        SetShown(InteractionBtn, false);
    }

    // isPicking covers the right hand only, so the drop key never releases the left item.
    if (isPicking) {
        SetShown(dropBtn, true);
        // Tests for a held key, yet drops once per pick-up, because DropItem clears isPicking.
        if (pad::DropHeld()) DropItem();
    } else {
        SetShown(dropBtn, false);
    }

    // The key works only while its button is visible, so whatever shows the button decides when
    // hiding is possible. The Player component is expected on the direct parent of this object.
    if (Shown(hideBtn) && pad::HideDown()) {
        engine::Transform* body = transform().parent();
        if (Player* player = body ? body->gameObject().GetComponent<Player>() : nullptr)
            player->HidePlayer();
        else
            engine::Log::Warning("Interaction: the head's parent has no Player to hide");
    }

    // PickItem shows this button for a gun and DropItem hides it, so the key is dead while the
    // right hand holds anything else.
    if (Shown(ShootBtn) && pad::ShootDown())
        if (engine::GameObject* item = PickedItem.get())
            if (GunControl* gun = item->GetComponent<GunControl>()) gun->Shoot();
}

// Acts only when the label is hidden. HideItemName therefore has to run before another name can be
// read. An item without objectControl gets an empty label.
void Interaction::ShowItemName(engine::GameObject& item) {
    engine::UIText* text = itemName.get();
    if (!text || text->gameObject().activeSelf()) return;
    // Each read parses the whole language file, so only at the moment the name appears.
    const objectControl* oc = item.GetComponent<objectControl>();
    ++itemNameLookups_;
    text->SetText(oc ? Localization::GetText(Language(), oc->languageKey) : std::string());
    text->gameObject().SetActive(true);
}

void Interaction::HideItemName() { SetShown(itemName.get(), false); }

void Interaction::ShowMessage(const std::string& text) {
    if (gameController* gc = managerReference ? managerReference.get() : gameController::instance.get())
        gc->DisplayMessage(text, 2);
    else
        engine::Log::Warning("Interaction: no game controller to show \"" + text + "\"");
}

// Carries out Job on the object in hit, both left by Update. A missing component is logged and
// ends the action without changing the game, so a wiring mistake in the scene shows up in the log.
void Interaction::Interact(std::string_view) {
    engine::GameObject* target = hit.gameObject();
    if (!target) return;
    gameController* gc = managerReference ? managerReference.get() : gameController::instance.get();
    const DisplayMessageController* messages = gc ? gc->messageController.get() : nullptr;
    // Takes a pointer to a member, so each branch names only the text it wants and the test for a
    // missing message table stays in one place.
    auto message = [&](std::string DisplayMessageController::*field) {
        if (messages)
            ShowMessage(messages->*field);
        else
            engine::Log::Warning("Interaction: no message table on the game controller");
    };
    auto warnMissing = [&](const char* what) {
        engine::Log::Warning("Interaction: \"" + target->name + "\" (" + Job + ") has no " + what);
    };

    if (Job == "Pick") {
        const objectControl* oc = target->GetComponent<objectControl>();
        // A left-hand item leaves the right hand alone. Any other item first makes the right hand
        // drop what it holds, so that hand carries one thing at a time.
        if (oc && oc->isLeftHand) {
            PickLeftItem(target);
        } else {
            if (isPicking) DropItem();
            PickItem(target);
        }
    } else if (Job == "Bullet") {
        engine::GameObject* held = PickedItem.get();
        GunControl* gun = held && held->CompareTag("Gun") ? held->GetComponent<GunControl>() : nullptr;
        // With a capacity of 2 and 1 round loaded, the bullet goes in and its object is switched
        // off. The next bullet finds 2 of 2, stays in the scene and brings up the message.
        if (gun && gun->ammo < gun->capacity) {
            ++gun->ammo;
            target->SetActive(false);
        } else {
            message(&DisplayMessageController::GunFullFinal);
        }
    } else if (Job == "Door") {
        if (doorControl* door = target->GetComponent<doorControl>())
            door->ChangeDoorState();
        else
            warnMissing("doorControl");
    } else if (Job == "Well") {
        engine::GameObject* bucketObj = engine::FindObject("Bucket");
        // The held object itself is compared with the one named "Bucket", so another item with a
        // Bucket component would not do. Carrying the right bucket while it is empty does nothing
        // and shows no message.
        if (!bucketObj || PickedItem.get() != bucketObj) {
            message(&DisplayMessageController::WellFinal);
        } else if (Bucket* bucket = bucketObj->GetComponent<Bucket>(); bucket && bucket->Filled) {
            if (engine::AudioSource* s = source.get()) {
                s->clip = emptyBucketClip;
                s->Play();
            }
            if (wellControl* well = target->GetComponent<wellControl>())
                well->Fill();
            else
                warnMissing("wellControl");
            if (engine::GameObject* water = bucket->water.get()) water->SetActive(false);
            // Emptying the bucket makes each filling count once; it has to be filled again before
            // the well takes more.
            bucket->Filled = false;
        }
    } else if (Job == "PowerButton") {
        if (powerbuttonControl* power = target->GetComponent<powerbuttonControl>()) {
            power->isLocked = false;
            power->PressSound();
        } else {
            warnMissing("powerbuttonControl");
        }
    } else if (Job == "KeypadBtn") {
        codelockControl::KeyEntry(*target);
    } else if (Job == "Drawer") {
        if (drawerControl* drawer = target->GetComponent<drawerControl>())
            drawer->ChangeDoorState();
        else
            warnMissing("drawerControl");
    } else if (Job == "Locked") {
        LockInteraction* lock = target->GetComponent<LockInteraction>();
        if (!lock) return warnMissing("LockInteraction");
        // Only the right hand counts, so a key item has to be in PickedItem. A wrong item shows
        // the lock's own text, looked up by its languageKey in the current language.
        if (PickedItem.get() != lock->requiredItem.get()) {
            const std::string text = Localization::GetText(Language(), lock->languageKey);
            if (text.empty())
                engine::Log::Warning("Interaction: lock \"" + target->name + "\" has no text under \"" + lock->languageKey + "\"");
            ShowMessage(text);
        }
        // Recorded for a wrong item too, so inventoryItem holds the last thing tried on a lock,
        // not the last one that fitted.
        inventoryItem = PickedItem;
        if (lock->requiredItem.get() == inventoryItem.get()) {
            lock->locked = false;
            lock->UnlockObject();
        }
    } else if (Job == "Finish" || Job == "HeliEscape" || Job == "SewerEscape") {
        // The branches below settle three things: whether the route is open, which end screen it
        // leads to and which text explains a refusal. The starting values of the last two are
        // those of the main gate, so its branch sets only open. A sewer with one lock shut gives
        // open = false and shows SewerEscapeFinal.
        bool open = false;
        EndScreenType screen = EndScreenType::Escape01;
        std::string DisplayMessageController::*failure = &DisplayMessageController::LockedDoorFinal;
        if (Job == "Finish") {
            mainGateControl* gate = mainGate ? mainGate->GetComponent<mainGateControl>() : nullptr;
            if (!gate) return warnMissing("mainGateControl on the Interaction's mainGate");
            open = gate->CheckItems();
        } else if (Job == "HeliEscape") {
            screen = EndScreenType::Escape02;
            failure = &DisplayMessageController::HeliEscapeFinal;
            engine::GameObject* obj = referenceObject ? referenceObject->heliEscape.get() : nullptr;
            heliEscape* heli = obj ? obj->GetComponent<heliEscape>() : nullptr;
            if (!heli) return warnMissing("heliEscape on the reference holder");
            open = heli->CheckItems();
        } else {
            screen = EndScreenType::Escape03;
            failure = &DisplayMessageController::SewerEscapeFinal;
            engine::GameObject* obj = referenceObject ? referenceObject->sewerEscape.get() : nullptr;
            sewerEscapeController* sewer = obj ? obj->GetComponent<sewerEscapeController>() : nullptr;
            if (!sewer) return warnMissing("sewerEscapeController on the reference holder");
            open = sewer->CheckItems();
        }
        if (!open) return message(failure);
        if (endingStarted_) return;  // one ending per game: a second press would run the end sequence twice
        engine::Log::Info("Game Completed");
        engine::Transform* body = transform().parent();
        Player* player = body ? body->gameObject().GetComponent<Player>() : nullptr;
        engine::GameObject* manager = player ? player->gameManager.get() : nullptr;
        gameComplete* complete = manager ? manager->GetComponent<gameComplete>() : nullptr;
        if (!complete) return warnMissing("gameComplete on the Player's gameManager");
        // Set only after gameComplete is found, so a failed lookup does not use up the one ending.
        endingStarted_ = true;
        StartCoroutine(complete->finishGame(screen));
    }
}

// Shrinks the item to a tenth, stops physics from moving it and fixes it to the hand in the pose
// from its objectControl. Each call must be matched by one Release, which multiplies the scale by
// ten: 2 becomes 0.2 and then 2 again.
void Interaction::Hold(engine::GameObject& item) {
    engine::Transform& t = item.transform();
    t.SetLocalScale(t.localScale() / 10.0f);
    engine::Rigidbody& rb = EnsureBody(item);
    rb.SetUseGravity(false);
    // A kinematic body follows its parent, so the item moves with the hand instead of falling or
    // being pushed.
    rb.SetKinematic(true);
    engine::Transform* hand = pickUpPoint.get();
    if (!hand) {
        engine::Log::Warning("Interaction: no pickUpPoint to hold \"" + item.name + "\"");
        return;
    }
    t.SetParent(hand, true);
    t.SetPosition(hand->position());
    const objectControl* oc = item.GetComponent<objectControl>();
    if (!oc) engine::Log::Warning("Interaction: \"" + item.name + "\" has no objectControl; held without its pose");
    // The pose is local to the hand, so it is applied after parenting. Without objectControl the
    // item sits at the hand's origin, unrotated.
    t.SetLocalPositionAndRotation(oc ? oc->pickedPosition : engine::Vec3{},
                                  engine::Quat::Euler(oc ? oc->pickedRotation : engine::Vec3{}));
}

// Undoes Hold: restores the scale, moves the item out of the hand and returns it to physics.
// Callers clear their own hand reference.
void Interaction::Release(engine::GameObject& item) {
    engine::Transform& t = item.transform();
    t.SetLocalScale(t.localScale() * 10.0f);
    if (engine::GameObject* pickables = engine::FindObject("Pickables"))
        t.SetParent(&pickables->transform(), true);
    else
        engine::Log::Warning("Interaction: no object named \"Pickables\" to drop \"" + item.name + "\" into");
    // With no dropPoint, the item falls from where it was held.
    if (engine::Transform* at = dropPoint.get()) t.SetPosition(at->position());
    engine::Rigidbody& rb = EnsureBody(item);
    rb.SetUseGravity(true);
    // Physics resumes only after the item has reached its drop position, so it falls from there.
    rb.SetKinematic(false);
}

void Interaction::PickItem(engine::GameObject* item) {
    if (!item) return;
    if (item->CompareTag("Gun")) SetShown(ShootBtn, true);
    EnsureBody(*item);
    // The flashlight is recognised by name and goes to the left hand. Returning here leaves
    // PickedItem and isPicking untouched, so it never counts as the right-hand item.
    if (item->name == "FlashLight") {
        LeftItem = item;
        Hold(*item);
        HideItemName();
        return;
    }
    PickedItem = item;
    if (item->name == "Code") {
        engine::GameObject* cover = engine::FindObject("KeypadLock");
        // Picking up the code switches off the cover's collider. DropItem does not switch it back
        // on, so the code need not stay in the hand.
        if (auto* box = cover ? cover->GetComponent<engine::BoxCollider>() : nullptr)
            box->SetEnabled(false);
        else
            engine::Log::Warning("Interaction: no \"KeypadLock\" cover with a box collider");
    }
    Hold(*item);
    isPicking = true;
    // Hides the label at once, which also lets the next item's name be read.
    HideItemName();
}

// Leaves PickedItem and isPicking as they are, so a right-hand item stays held. The item is
// released through the "DropLeftItem" message, not by the drop key.
void Interaction::PickLeftItem(engine::GameObject* item) {
    if (!item) return;
    EnsureBody(*item);
    LeftItem = item;
    Hold(*item);
    HideItemName();
}

void Interaction::DropItem() {
    engine::GameObject* item = PickedItem.get();
    if (item) {
        if (item->CompareTag("Gun")) SetShown(ShootBtn, false);
        Release(*item);
    }
    // Cleared even when the item no longer exists; otherwise isPicking would stay set and the drop
    // button would remain on screen for an empty hand.
    PickedItem = nullptr;
    isPicking = false;
}

// Does nothing with an empty left hand, so a repeated message cannot enlarge an item twice.
void Interaction::DropLeftItem() {
    engine::GameObject* item = LeftItem.get();
    if (!item) return;
    engine::Log::Info("Left Item Droped");
    Release(*item);
    LeftItem = nullptr;
}

}  // namespace captive
