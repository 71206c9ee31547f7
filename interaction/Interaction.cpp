// Interaction.cpp -- the interaction step, the jobs, and picking and dropping with either hand.
#include "interaction/Interaction.h"

#include <algorithm>
#include <cmath>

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
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UIText.h"
#include "player/PadActions.h"
#include "player/Player.h"
#include "player/hideControl.h"
#include "player/objectControl.h"

namespace captive {

namespace {

// The tags the ray reads, by the part of the step that handles them.
enum class Seen { Other, Item, Simple, Keypad, Escape, Tank };

// One row per tag. The job string is what Interact compares against, so a new job needs both a row
// here and a branch there. A null job means the thing takes no interaction press.
struct TagJob {
    std::string_view tag;
    Seen kind;
    const char* job;
};

// Several tags may share a job: "Gun" picks up like "Pickable", and "CabinetDoor" moves like
// "Door". Lookup returns the first match, so a second row with the same tag would never be
// reached.
constexpr TagJob kTags[] = {
    {"Pickable", Seen::Item, "Pick"},        {"Gun", Seen::Item, "Pick"},
    {"Bullet", Seen::Simple, "Bullet"},      {"Door", Seen::Simple, "Door"},
    {"CabinetDoor", Seen::Simple, "Door"},   {"Well", Seen::Simple, "Well"},
    {"PowerButton", Seen::Simple, "PowerButton"}, {"Drawer", Seen::Simple, "Drawer"},
    {"Locked", Seen::Simple, "Locked"},      {"KeypadBtn", Seen::Keypad, "KeypadBtn"},
    {"MainGate", Seen::Escape, "Finish"},    {"HeliFinish", Seen::Escape, "HeliEscape"},
    {"SewerFinish", Seen::Escape, "SewerEscape"}, {"Tank", Seen::Tank, nullptr},
};

// Returns a pointer into the static table, or null for a tag that is not listed. Update treats
// null as a thing that can be seen but not used.
const TagJob* Lookup(std::string_view tag) {
    for (const TagJob& t : kTags)
        if (t.tag == tag) return &t;
    return nullptr;
}

// Reads the object's own active flag. An unset reference counts as hidden, so the key bound to a
// missing button does nothing in Update.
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

// Update calls this on each frame a keypad button is in view, so the text is compared first and
// written only when it differs.
void SetText(engine::UIText* text, std::string value) {
    if (text && text->text() != value) text->SetText(std::move(value));
}

// A body already marked for destruction counts as none. EnsureBody then adds a new one instead of
// setting gravity on a body that is about to vanish.
engine::Rigidbody* LiveBody(engine::GameObject& go) {
    engine::Rigidbody* rb = go.GetComponent<engine::Rigidbody>();
    return rb && !rb->destroying() ? rb : nullptr;
}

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
    // Replaces whatever value reflect gave the field, so changing the mask in scene data has no
    // effect on the ray.
    layermask = kLayerMask;
    source = GetComponent<engine::AudioSource>();
    engine::GameObject* holder = engine::FindObject("ReferenceController");
    referenceObject = holder ? holder->GetComponent<ReferenceObj>() : nullptr;
    if (!referenceObject)
        engine::Log::Warning("Interaction: no ReferenceObj on an object named \"ReferenceController\"");
    // This stays null if the controller has not registered itself by now. Interact and ShowMessage
    // then fall back to the live instance, while the keypad display in Update uses this reference
    // alone.
    managerReference = gameController::instance;
}

// Known names return true even when there was nothing to act on, and unknown ones return false.
// "Interact" carries no target: it acts on the hit and Job that the last Update left behind.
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

void Interaction::Update() {
    const engine::Transform& head = transform();
    // A miss must clear the hit. Interact reads it later from the on-screen button, and the old
    // target would otherwise still be usable after the player looked away.
    if (!engine::Physics::Raycast(head.position(), head.forward(), hit, distanceToPick, layermask)) hit = {};
    engine::GameObject* seen = hit.gameObject();
    const bool eDown = pad::UseDown();

    if (seen) {
        const TagJob* t = Lookup(seen->tag);
        const Seen kind = t ? t->kind : Seen::Other;
        // Every job tag shows the interaction button and takes E; the tank offers only its fill button.
        const bool offersJob = t && t->job;
        bool fill = false;
        // Kept in a member because a button message can arrive after this call. It is not cleared
        // when the view moves on; the empty hit is what stops Interact when nothing is in reach.
        if (offersJob) Job = t->job;
        // Every usable thing shows the circle; items and the cartridges also show their name.
        if (kind == Seen::Item) {
            // An item without an objectControl still goes through the name path, with an empty
            // key, and so shows a blank name.
            const objectControl* oc = seen->GetComponent<objectControl>();
            ShowItemName(oc ? oc->languageKey : std::string());
        } else if (seen->CompareTag("Bullet")) {
            ShowItemName(kBulletsNameKey);
        } else {
            HideItemName();
        }
        if (kind == Seen::Tank)
            if (fuelControl* tank = seen->GetComponent<fuelControl>(); tank && !tank->isFilled) fill = true;
        gameController* gc = managerReference.get();
        // Null without a controller or without the text. SetText and SetShown both accept null, so
        // the calls below need no check of their own.
        engine::UIText* info = gc ? gc->keypadInfoText.get() : nullptr;
        if (kind == Seen::Keypad) {
            if (gc) {
                const keypadButton* key = seen->GetComponent<keypadButton>();
                SetText(info, std::to_string(key ? key->btnValue : 0));
                // The controller's own reference comes first, and the search by name runs only
                // when that is unset. The four values are joined without separators, so 1, 2, 0
                // and 0 read "1200".
                codelockControl* lock = gc->codeLock.get();
                if (!lock) {
                    engine::GameObject* lockObj = engine::FindObject("CodeLock");
                    lock = lockObj ? lockObj->GetComponent<codelockControl>() : nullptr;
                }
                if (lock)
                    SetText(gc->keypadTypedText.get(), std::to_string(lock->a) + std::to_string(lock->b) +
                                                           std::to_string(lock->c) + std::to_string(lock->d));
                SetShown(info, true);
            }
        } else {
            SetShown(info, false);
        }
        SetShown(interactionCircle, offersJob || fill);
        SetShown(InteractionBtn, offersJob);
        SetShown(fillBtn, fill);
        // Runs after Job and the hit were both refreshed in this same call, so the key acts on
        // what is in view now.
        if (offersJob && eDown) Interact();
    } else {
        HideItemName();
        SetShown(InteractionBtn, false);
        SetShown(interactionCircle, false);
    }

    // isPicking speaks for the right hand only. Picking up the flashlight or another left-hand
    // item leaves it alone, so neither brings up this button.
    if (isPicking) {
        SetShown(dropBtn, true);
        // DropItem clears isPicking, so a button kept down drops the item once and does not repeat
        // on the next frame.
        if (pad::DropHeld()) DropItem();
    } else {
        SetShown(dropBtn, false);
    }

    // The visible button doubles as permission: the hide key works only while the button is shown.
    // The shoot key below follows the same rule with its own button.
    if (Shown(hideBtn) && pad::HideDown()) {
        engine::Transform* body = transform().parent();
        if (Player* player = body ? body->gameObject().GetComponent<Player>() : nullptr)
            player->HidePlayer();
        else
            engine::Log::Warning("Interaction: the head's parent has no Player to hide");
    }

    if (Shown(ShootBtn) && pad::ShootDown())
        if (engine::GameObject* item = PickedItem.get())
            if (GunControl* gun = item->GetComponent<GunControl>()) gun->Shoot();
}

void Interaction::ShowItemName(const std::string& languageKey) {
    engine::UIText* text = itemName.get();
    // The active flag marks a name already looked up. HideItemName clears it, which lets the next
    // item trigger a new lookup.
    if (!text || text->gameObject().activeSelf()) return;
    // Each read parses the whole language file, so only at the moment the name appears.
    ++itemNameLookups_;
    text->SetText(languageKey.empty() ? std::string() : Localization::GetText(Language(), languageKey));
    text->gameObject().SetActive(true);
}

void Interaction::HideItemName() { SetShown(itemName.get(), false); }

void Interaction::ShowMessage(const std::string& text) {
    if (gameController* gc = managerReference ? managerReference.get() : gameController::instance.get())
        gc->DisplayMessage(text, 2);
    else
        engine::Log::Warning("Interaction: no game controller to show \"" + text + "\"");
}

// Carries out Job on the object last hit. Each branch fetches the component it needs from the
// target or from a wired reference, and a missing one is logged and leaves the game running.
void Interaction::Interact(std::string_view) {
    engine::GameObject* target = hit.gameObject();
    if (!target) return;
    gameController* gc = managerReference ? managerReference.get() : gameController::instance.get();
    const DisplayMessageController* messages = gc ? gc->messageController.get() : nullptr;
    // Takes a pointer to the member instead of the text, so a branch can name its message without
    // touching a table that may be null.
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
        if (oc && oc->isLeftHand) {
            PickLeftItem(target);
        } else {
            // PickItem overwrites PickedItem, so the held item has to be released first. Otherwise
            // it would stay shrunk and parented to the hand with nothing left pointing at it.
            if (isPicking) DropItem();
            PickItem(target);
        }
    } else if (Job == "Bullet") {
        engine::GameObject* held = PickedItem.get();
        GunControl* gun = held && held->CompareTag("Gun") ? held->GetComponent<GunControl>() : nullptr;
        // One cartridge object is one round. With a capacity of 2 and 1 loaded, the first press
        // makes it 2 and hides the cartridge; the next press shows the message and leaves that
        // cartridge in place. Having no gun in the right hand leads to the same message.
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
        // The held item must be the very object named "Bucket", since the test compares pointers.
        // Holding it while it is not filled matches neither branch, so the press has no effect and
        // shows no message.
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
            // Emptied after the pour, so a second press cannot fill the well again from the same
            // load. This also happens when the target has no wellControl.
            if (engine::GameObject* water = bucket->water.get()) water->SetActive(false);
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
        // There is no return after the message. The wrong item still becomes inventoryItem below,
        // and the repeated comparison is what keeps the lock shut.
        if (PickedItem.get() != lock->requiredItem.get()) {
            const std::string text = Localization::GetText(Language(), lock->languageKey);
            if (text.empty())
                engine::Log::Warning("Interaction: lock \"" + target->name + "\" has no text under \"" + lock->languageKey + "\"");
            ShowMessage(text);
        }
        inventoryItem = PickedItem;
        if (lock->requiredItem.get() == inventoryItem.get()) {
            lock->locked = false;
            lock->UnlockObject();
        }
    } else if (Job == "Finish" || Job == "HeliEscape" || Job == "SewerEscape") {
        // The starting values are those of the main gate, and the other two routes replace both
        // the end screen and the failure text. A route whose component is missing returns with a
        // log line, before the player is shown any message.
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
        // The way to the ending leads from the head to its parent, from the Player there to the
        // gameManager object, and on to its gameComplete.
        engine::Transform* body = transform().parent();
        Player* player = body ? body->gameObject().GetComponent<Player>() : nullptr;
        engine::GameObject* manager = player ? player->gameManager.get() : nullptr;
        gameComplete* complete = manager ? manager->GetComponent<gameComplete>() : nullptr;
        if (!complete) return warnMissing("gameComplete on the Player's gameManager");
        // Set only once the ending is certain to start. Had it been set before the lookups, a
        // missing gameComplete would block every later attempt too.
        endingStarted_ = true;
        StartCoroutine(complete->finishGame(screen));
    }
}

// Shrinks the item to a tenth, and Release multiplies it back: 1 becomes 0.1, then 1 again. The
// two calls must therefore stay paired, as a second Hold without a Release would leave the item at
// 0.01.
void Interaction::Hold(engine::GameObject& item) {
    engine::Transform& t = item.transform();
    t.SetLocalScale(t.localScale() / 10.0f);
    engine::Rigidbody& rb = EnsureBody(item);
    // Gravity off and kinematic on keep physics from pulling the item out of the hand. Release
    // undoes both.
    rb.SetUseGravity(false);
    rb.SetKinematic(true);
    engine::Transform* hand = pickUpPoint.get();
    // By now the item is already shrunk and kinematic, and it stays where it was. A later Release
    // still restores its size and body.
    if (!hand) {
        engine::Log::Warning("Interaction: no pickUpPoint to hold \"" + item.name + "\"");
        return;
    }
    t.SetParent(hand, true);
    t.SetPosition(hand->position());
    const objectControl* oc = item.GetComponent<objectControl>();
    if (!oc) engine::Log::Warning("Interaction: \"" + item.name + "\" has no objectControl; held without its pose");
    t.SetLocalPositionAndRotation(oc ? oc->pickedPosition : engine::Vec3{},
                                  engine::Quat::Euler(oc ? oc->pickedRotation : engine::Vec3{}));
}

void Interaction::Release(engine::GameObject& item) {
    engine::Transform& t = item.transform();
    // Full size must come back before DropPosition, which measures the collider through the world
    // scale. A half length of 0.3 m would otherwise be measured as 0.03 m and seem to fit into
    // gaps far too small for it.
    t.SetLocalScale(t.localScale() * 10.0f);
    if (engine::GameObject* pickables = engine::FindObject("Pickables"))
        t.SetParent(&pickables->transform(), true);
    else
        engine::Log::Warning("Interaction: no object named \"Pickables\" to drop \"" + item.name + "\" into");
    t.SetPosition(DropPosition(item));
    engine::Rigidbody& rb = EnsureBody(item);
    rb.SetUseGravity(true);
    rb.SetKinematic(false);
    // The transform was moved directly, so physics is told at once instead of at its next step.
    engine::Physics::SyncTransforms();
    if (engine::Trace::active()) StartCoroutine(reportDrop(&item));
}

namespace {

// The item's collider as a box in the world: its centre and its three half axes.
struct WorldBox {
    engine::Vec3 centre, axis[3];
};

// Fails only when there is no box collider. The absolute scale keeps mirrored items from giving
// negative lengths: a size of 2 at scale -0.5 gives a half axis 0.5 long.
bool ItemBox(engine::GameObject& item, WorldBox& box) {
    const auto* col = item.GetComponent<engine::BoxCollider>();
    if (!col) return false;
    const engine::Transform& t = item.transform();
    const engine::Vec3 scale = t.lossyScale();
    box.centre = t.TransformPoint(col->center);
    box.axis[0] = t.right() * (col->size.get().x * std::fabs(scale.x) * 0.5f);
    box.axis[1] = t.up() * (col->size.get().y * std::fabs(scale.y) * 0.5f);
    box.axis[2] = t.forward() * (col->size.get().z * std::fabs(scale.z) * 0.5f);
    return true;
}

// Whether a box like `box` centred at `at` touches no solid collider: a row of spheres along its
// longest axis, each as thick as the box's middle extent.
bool Clear(const WorldBox& box, engine::Vec3 at) {
    int longest = 0;
    for (int a = 1; a < 3; ++a)
        if (box.axis[a].Length() > box.axis[longest].Length()) longest = a;
    // The lower limit gives flat or very thin items a sphere of some size and keeps the division
    // below from dividing by zero.
    float thick = 0.02f;
    for (int a = 0; a < 3; ++a)
        if (a != longest) thick = std::max(thick, box.axis[a].Length());
    const float half = box.axis[longest].Length();
    const engine::Vec3 along = box.axis[longest].Normalized();
    // Enough steps for neighbouring spheres to touch. With half axes of 0.5, 0.125 and 0.0625 the
    // radius is 0.125 and n is 3, which puts four spheres at -0.375, -0.125, 0.125 and 0.375. The
    // outer ones end exactly at the box's ends.
    const int n = std::max(1, static_cast<int>(std::ceil(std::max(0.0f, half - thick) / thick)));
    for (int i = 0; i <= n; ++i) {
        const float f = n == 0 ? 0 : -1.0f + 2.0f * static_cast<float>(i) / static_cast<float>(n);
        const engine::Vec3 p = at + along * (f * std::max(0.0f, half - thick));
        // Triggers are ignored, so an item may lie inside a trigger volume.
        if (!engine::Physics::OverlapSphere(p, thick, Interaction::kSolidMask, engine::TriggerQuery::Ignore).empty()) return false;
    }
    return true;
}

}  // namespace

// The drop point lies 0.8 m ahead of the eyes and may be beyond a thin wall, inside a pillar or,
// for a hider, inside the wardrobe. The item goes instead to the furthest clear spot on the line
// from the eyes (a hider's: from where he comes out) towards that point, short of the first solid
// thing on it; a long item that fits nowhere on that line is stood on end.
engine::Vec3 Interaction::DropPosition(engine::GameObject& item) {
    engine::Transform* at = dropPoint.get();
    const engine::Transform& head = transform();
    engine::Vec3 from = head.position();
    engine::Vec3 to = at ? at->position() : from + head.forward() * 0.8f;
    engine::Transform* body = head.parent();
    const Player* player = body ? body->gameObject().GetComponent<Player>() : nullptr;
    if (engine::GameObject* place = player ? player->hidingPlace() : nullptr)
        if (const hideControl* hide = place->GetComponent<hideControl>(); hide && hide->unhidePos && hide->hidePos) {
            // Dropping the height keeps the direction level. With the way out at (2, 0, 5), the
            // hiding spot at (2, 0, 4) and the head 1.6 up, the line runs from (2, 1.6, 5) to (2,
            // 1.4, 5.8).
            const engine::Vec3 out = hide->unhidePos->position(), in = hide->hidePos->position();
            engine::Vec3 ahead{out.x - in.x, 0, out.z - in.z};
            from = out + engine::Vec3{0, head.localPosition().y, 0};
            to = from + ahead.Normalized() * 0.8f + engine::Vec3{0, -0.2f, 0};
        }
    WorldBox box;
    // Without a box there is nothing to fit, so the wanted point is returned unchecked.
    if (!ItemBox(item, box)) return to;
    // The search moves the collider's centre, but the caller sets the item's origin. This
    // difference is subtracted from each result: a centre 0.1 above the origin, placed at height
    // 1, puts the origin at 0.9.
    const engine::Vec3 offset = box.centre - item.transform().position();
    const engine::Vec3 line = to - from;
    float reach = line.Length();
    // When both ends nearly coincide, dividing by the length would give a useless direction, so
    // the view direction stands in.
    const engine::Vec3 dir = reach > 1e-4f ? line / reach : head.forward();
    engine::RaycastHit hit;
    // Shortening the reach keeps every candidate on the player's side of the obstacle. With a wall
    // 0.5 m away on a 0.8 m line, the search starts at 0.5 and works back.
    if (engine::Physics::Raycast(from, dir, hit, reach, kSolidMask, engine::TriggerQuery::Ignore)) reach = hit.distance;
    // The first pass keeps the item's present rotation and the second tries it upright. The turn
    // is written to the item itself, so it keeps that rotation after the return.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (float d = reach; d >= 0; d -= 0.05f) {
            engine::Vec3 centre = from + dir * d;
            if (!Clear(box, centre)) continue;
            // Let down to just above what is under it: a thin item falling from head height could
            // pass through a board floor between two physics steps.
            const float below = std::fabs(box.axis[0].y) + std::fabs(box.axis[1].y) + std::fabs(box.axis[2].y);
            engine::RaycastHit ground;
            if (engine::Physics::Raycast(centre, engine::Vec3{0, -1, 0}, ground, 3.0f, kSolidMask, engine::TriggerQuery::Ignore)) {
                // The sum of the vertical parts of the half axes is how far the box reaches below
                // its centre. With 0.3 for that and ground 1.5 m down, the item is lowered by 1.2
                // m less the clearance. The lower limit of zero keeps it from being raised, and
                // the lowered spot is used only if it is clear too.
                const engine::Vec3 lowered = centre - engine::Vec3{0, std::max(0.0f, ground.distance - below - kDropClearance), 0};
                if (Clear(box, lowered)) centre = lowered;
            }
            return centre - offset;
        }
        // Stood on end, about its centre: the long axis upright.
        int longest = 0;
        for (int a = 1; a < 3; ++a)
            if (box.axis[a].Length() > box.axis[longest].Length()) longest = a;
        const engine::Quat turn = engine::Quat::FromToRotation(box.axis[longest].Normalized(), engine::Vec3::Up());
        item.transform().SetRotation(turn * item.transform().rotation());
        if (!ItemBox(item, box)) break;
    }
    // No spot was clear in either pass, so the item's centre goes to the start of the line.
    return from - offset;
}

// Holds a reference rather than a pointer because the item may be destroyed between frames, in
// which case it ends without a report. It only feeds the trace and does not move the item.
engine::Sequence Interaction::reportDrop(engine::Ref<engine::GameObject> item) {
    // At rest: a body asleep, or still for a quarter of a second; a drop that never settles is
    // reported where it is after five seconds.
    float still = 0, waited = 0;
    while (waited < 5 && still < 0.25f) {
        co_await engine::NextFrame();
        engine::GameObject* go = item.get();
        if (!go) co_return;
        const engine::Rigidbody* rb = LiveBody(*go);
        if (!rb || rb->isKinematic()) co_return;  // picked up again before it settled
        const float dt = engine::Time::deltaTime();
        waited += dt;
        // One frame of movement starts the count again, so the rest has to be unbroken. At 60
        // frames a second that is about 15 still frames in a row.
        still = rb->IsSleeping() || rb->velocity().Length() < 0.02f ? still + dt : 0;
    }
    if (engine::GameObject* go = item.get()) {
        const engine::Vec3 p = go->transform().position();
        engine::Trace::Emit("item_dropped", {{"name", go->name}, {"position", {p.x, p.y, p.z}}});
    }
}

void Interaction::PickItem(engine::GameObject* item) {
    if (!item) return;
    engine::Trace::Emit("item_picked", {{"name", item->name}});
    if (item->CompareTag("Gun")) SetShown(ShootBtn, true);
    EnsureBody(*item);
    // Chosen by name, so the flashlight goes to the left hand even when its objectControl does not
    // say so. PickedItem and isPicking stay as they are.
    if (item->name == "FlashLight") {
        LeftItem = item;
        Hold(*item);
        HideItemName();
        return;
    }
    PickedItem = item;
    if (item->name == "Code") {
        // Turning off the cover's collider is what lets the ray reach the keys behind it. Dropping
        // the code afterwards does not close the cover again.
        engine::GameObject* cover = engine::FindObject(kKeypadCover);
        if (auto* box = cover ? cover->GetComponent<engine::BoxCollider>() : nullptr)
            box->SetEnabled(false);
        else
            engine::Log::Warning("Interaction: no \"KeypadLock\" cover with a box collider");
        // The cover is seen to open, not only to let the ray through.
        if (cover)
            for (engine::MeshRenderer* m : cover->GetComponentsInChildren<engine::MeshRenderer>(true)) m->SetEnabled(false);
    }
    Hold(*item);
    isPicking = true;
    HideItemName();
}

// Leaves PickedItem, isPicking and the shoot button alone, so whatever the right hand holds stays
// there and keeps working.
void Interaction::PickLeftItem(engine::GameObject* item) {
    if (!item) return;
    engine::Trace::Emit("item_picked", {{"name", item->name}});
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
    // Cleared even when the item no longer exists. Otherwise isPicking would stay set and the drop
    // button would remain on screen with nothing to drop.
    PickedItem = nullptr;
    isPicking = false;
}

// LeftItem is the left hand's whole state, so an empty hand returns early and there is no flag or
// button to reset.
void Interaction::DropLeftItem() {
    engine::GameObject* item = LeftItem.get();
    if (!item) return;
    engine::Log::Info("Left Item Droped");
    Release(*item);
    LeftItem = nullptr;
}

}  // namespace captive
