// codelockControl.cpp -- key entry, the right code (keys untagged, lock green, lock opened), the wrong one.
#include "interaction/codelockControl.h"

#include "interaction/LockInteraction.h"
#include "interaction/keypadButton.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace captive {

// Collects keypad presses into four positions and compares them with the scene's code. KeyEntry
// finds the lock and hands the key's value to EnterValue, which stores it or, once all four are
// full, lets the confirm key choose between openLock and resetLock. Both can also arrive as
// messages, and then no code is compared. The typed digits stay in place until resetLock clears
// them.
void codelockControl::reflect(engine::Reflector& r) {
    r.Field("a", a);
    r.Field("b", b);
    r.Field("c", c);
    r.Field("d", d);
    r.Field("codeA", codeA);
    r.Field("codeB", codeB);
    r.Field("codeC", codeC);
    r.Field("codeD", codeD);
    engine::AudioClips::Field(r, "correctPass", correctPass);
    engine::AudioClips::Field(r, "wrongPass", wrongPass);
}

void codelockControl::Start() { source = GetComponent<engine::AudioSource>(); }

bool codelockControl::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method == "openLock") {
        openLock();
        return true;
    }
    if (method == "resetLock") {
        resetLock();
        return true;
    }
    return false;
}

bool codelockControl::KeyEntry(engine::GameObject& key) {
    engine::GameObject* lockObj = engine::FindObject("CodeLock");
    codelockControl* lock = lockObj ? lockObj->GetComponent<codelockControl>() : nullptr;
    if (!lock) {
        engine::Log::Warning("codelockControl: no object \"CodeLock\" with a code lock in the scene");
        return false;
    }
    // The value comes from a button on the key itself, the click from the search through its
    // children, and each stands in for the other when absent. After both swaps button is null only
    // if neither was found, so one test covers click too.
    keypadButton* button = key.GetComponent<keypadButton>();
    keypadButton* click = key.GetComponentInChildren<keypadButton>(true);
    if (!button) button = click;
    if (!click) click = button;
    if (!button) {
        engine::Log::Warning("codelockControl: key " + key.name + " has no keypadButton");
        return false;
    }
    click->PressSound();
    lock->EnterValue(button->btnValue);
    return true;
}

void codelockControl::EnterValue(int v) {
    // The first empty position takes the key, whatever its value (a 0 key leaves it empty).
    for (int* slot : {&a, &b, &c, &d}) {
        if (*slot == 0) {
            *slot = v;
            return;
        }
    }
    // Reached only with all four positions full, so other keys are ignored. With code 3142, keys
    // 3, 1, 4, 2 and then 10 open it; a 10 pressed right after the 3 is stored in b instead.
    if (v != kConfirmValue) return;
    if (a == codeA && b == codeB && c == codeC && d == codeD)
        openLock();
    else
        resetLock();
}

void codelockControl::openLock() {
    for (engine::GameObject* key : engine::FindGameObjectsWithTag("KeypadBtn")) key->tag = "Untagged";
    LockInteraction* lock = GetComponentInParent<LockInteraction>();
    // Cleared before UnlockObject, which does not look at the flag itself.
    if (lock) lock->locked = false;
    if (auto* renderer = GetComponent<engine::MeshRenderer>())
        renderer->material()->SetColor("_BaseColor", engine::Color{0, 1, 0, 1});
    else
        engine::Log::Warning("codelockControl: no renderer on " + gameObject().name + " to turn green");
    if (lock)
        lock->UnlockObject();
    else
        engine::Log::Warning("codelockControl: no LockInteraction on " + gameObject().name + " or its parents");
    if (source) {
        source->clip = correctPass;
        source->Play();
    }
}

void codelockControl::resetLock() {
    a = b = c = d = 0;
    if (source) {
        source->clip = wrongPass;
        source->Play();
    }
    engine::Log::Info("Wrong Password");
}

// A position holding 10 prints two characters, so 3 followed by the confirm key gives "31000".
std::string codelockControl::TypedDigits() const {
    return std::to_string(a) + std::to_string(b) + std::to_string(c) + std::to_string(d);
}

}  // namespace captive
