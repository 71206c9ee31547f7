// DisplayMessageController.cpp -- fills the eight in-game messages once, when the game scene starts.
#include "frontend/DisplayMessageController.h"

#include "frontend/Localization.h"
#include "game/PrefKeys.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"

namespace captive {

// Looks up eight player messages in the stored language and keeps them as plain strings. Awake
// calls SetLanguage, which reads the language code once and asks Localization for each key. The
// per-language fields listed here take no part in that lookup, and the results are not scene
// fields. The language text must already be loaded by then, or all eight results are empty.
void DisplayMessageController::reflect(engine::Reflector& r) {
    r.Field("HeliEscapeTextEN", HeliEscapeTextEN);
    r.Field("SewerEscapeTextEN", SewerEscapeTextEN);
    r.Field("LockedDoorTextEN", LockedDoorTextEN);
    r.Field("GunNeedTextEN", GunNeedTextEN);
    r.Field("GunFullTextEN", GunFullTextEN);
    r.Field("NeedAmmoTextEN", NeedAmmoTextEN);
    r.Field("WellTextEN", WellTextEN);
    r.Field("InspectGoneEN", InspectGoneEN);
    r.Field("HeliEscapeTextFR", HeliEscapeTextFR);
    r.Field("SewerEscapeTextFR", SewerEscapeTextFR);
    r.Field("LockedDoorTextFR", LockedDoorTextFR);
    r.Field("GunNeedTextFR", GunNeedTextFR);
    r.Field("GunFullTextFR", GunFullTextFR);
    r.Field("NeedAmmoTextFR", NeedAmmoTextFR);
    r.Field("WellTextFR", WellTextFR);
    r.Field("InspectGoneFR", InspectGoneFR);
    r.Field("HeliEscapeTextUR", HeliEscapeTextUR);
    r.Field("SewerEscapeTextUR", SewerEscapeTextUR);
    r.Field("LockedDoorTextUR", LockedDoorTextUR);
    r.Field("GunNeedTextUR", GunNeedTextUR);
    r.Field("GunFullTextUR", GunFullTextUR);
    r.Field("NeedAmmoTextUR", NeedAmmoTextUR);
    r.Field("WellTextUR", WellTextUR);
    r.Field("InspectGoneUR", InspectGoneUR);
    r.Field("HeliEscapeTextHN", HeliEscapeTextHN);
    r.Field("SewerEscapeTextHN", SewerEscapeTextHN);
    r.Field("LockedDoorTextHN", LockedDoorTextHN);
    r.Field("GunNeedTextHN", GunNeedTextHN);
    r.Field("GunFullTextHN", GunFullTextHN);
    r.Field("NeedAmmoTextHN", NeedAmmoTextHN);
    r.Field("WellTextHN", WellTextHN);
    r.Field("InspectGoneHN", InspectGoneHN);
    r.Field("HeliEscapeTextSP", HeliEscapeTextSP);
    r.Field("SewerEscapeTextSP", SewerEscapeTextSP);
    r.Field("LockedDoorTextSP", LockedDoorTextSP);
    r.Field("GunNeedTextSP", GunNeedTextSP);
    r.Field("GunFullTextSP", GunFullTextSP);
    r.Field("NeedAmmoTextSP", NeedAmmoTextSP);
    r.Field("WellTextSP", WellTextSP);
    r.Field("InspectGoneSP", InspectGoneSP);
    r.Field("HeliEscapeTextIT", HeliEscapeTextIT);
    r.Field("SewerEscapeTextIT", SewerEscapeTextIT);
    r.Field("LockedDoorTextIT", LockedDoorTextIT);
    r.Field("GunNeedTextIT", GunNeedTextIT);
    r.Field("GunFullTextIT", GunFullTextIT);
    r.Field("NeedAmmoTextIT", NeedAmmoTextIT);
    r.Field("WellTextIT", WellTextIT);
    r.Field("InspectGoneIT", InspectGoneIT);
}

// The sole call in this class: Localization::UpdateLanguage refreshes its widgets, not these
// strings, so a language changed later needs SetLanguage again.
void DisplayMessageController::Awake() { SetLanguage(); }

void DisplayMessageController::SetLanguage() {
    // The code names an object in the language file. One that is absent there gives empty strings,
    // with no second try in "EN".
    const std::string lang = engine::Prefs::GetString(PrefKeys::Language, "EN");
    // The first lookup parses the file if its text has changed; the seven after it reuse that
    // parse.
    HeliEscapeFinal = Localization::GetText(lang, "HeliEscapeFail");
    SewerEscapeFinal = Localization::GetText(lang, "SewerEscapeFail");
    // Keys do not always follow the member names: this one is "DoorEscapeFail", and the heli and
    // sewer keys end in "Fail". Renaming either side alone needs care, as a wrong key yields an
    // empty string without a warning.
    LockedDoorFinal = Localization::GetText(lang, "DoorEscapeFail");
    GunNeedFinal = Localization::GetText(lang, "GunNeed");
    GunFullFinal = Localization::GetText(lang, "GunFull");
    NeedAmmoFinal = Localization::GetText(lang, "NeedAmmo");
    WellFinal = Localization::GetText(lang, "WellNeed");
    InspectGoneFinal = Localization::GetText(lang, "InspectorGone");
}

}  // namespace captive
