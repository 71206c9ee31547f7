// DisplayMessageController.cpp -- fills the eight in-game messages once, when the game scene starts.
#include "frontend/DisplayMessageController.h"

#include "frontend/Localization.h"
#include "game/PrefKeys.h"
#include "platform/core/Prefs.h"
#include "platform/core/Reflect.h"

namespace captive {

void DisplayMessageController::reflect(engine::Reflector& r) {
    r.Field("HeliEscapeTextEN", HeliEscapeTextEN);
    r.Field("HeliEscapeTextFR", HeliEscapeTextFR);
    r.Field("HeliEscapeTextUR", HeliEscapeTextUR);
    r.Field("HeliEscapeTextHN", HeliEscapeTextHN);
    r.Field("HeliEscapeTextSP", HeliEscapeTextSP);
    r.Field("HeliEscapeTextIT", HeliEscapeTextIT);
    r.Field("SewerEscapeTextEN", SewerEscapeTextEN);
    r.Field("SewerEscapeTextFR", SewerEscapeTextFR);
    r.Field("SewerEscapeTextUR", SewerEscapeTextUR);
    r.Field("SewerEscapeTextHN", SewerEscapeTextHN);
    r.Field("SewerEscapeTextSP", SewerEscapeTextSP);
    r.Field("SewerEscapeTextIT", SewerEscapeTextIT);
    r.Field("LockedDoorTextEN", LockedDoorTextEN);
    r.Field("LockedDoorTextFR", LockedDoorTextFR);
    r.Field("LockedDoorTextUR", LockedDoorTextUR);
    r.Field("LockedDoorTextHN", LockedDoorTextHN);
    r.Field("LockedDoorTextSP", LockedDoorTextSP);
    r.Field("LockedDoorTextIT", LockedDoorTextIT);
    r.Field("GunNeedTextEN", GunNeedTextEN);
    r.Field("GunNeedTextFR", GunNeedTextFR);
    r.Field("GunNeedTextUR", GunNeedTextUR);
    r.Field("GunNeedTextHN", GunNeedTextHN);
    r.Field("GunNeedTextSP", GunNeedTextSP);
    r.Field("GunNeedTextIT", GunNeedTextIT);
    r.Field("GunFullTextEN", GunFullTextEN);
    r.Field("GunFullTextFR", GunFullTextFR);
    r.Field("GunFullTextUR", GunFullTextUR);
    r.Field("GunFullTextHN", GunFullTextHN);
    r.Field("GunFullTextSP", GunFullTextSP);
    r.Field("GunFullTextIT", GunFullTextIT);
    r.Field("NeedAmmoTextEN", NeedAmmoTextEN);
    r.Field("NeedAmmoTextFR", NeedAmmoTextFR);
    r.Field("NeedAmmoTextUR", NeedAmmoTextUR);
    r.Field("NeedAmmoTextHN", NeedAmmoTextHN);
    r.Field("NeedAmmoTextSP", NeedAmmoTextSP);
    r.Field("NeedAmmoTextIT", NeedAmmoTextIT);
    r.Field("WellTextEN", WellTextEN);
    r.Field("WellTextFR", WellTextFR);
    r.Field("WellTextUR", WellTextUR);
    r.Field("WellTextHN", WellTextHN);
    r.Field("WellTextSP", WellTextSP);
    r.Field("WellTextIT", WellTextIT);
    r.Field("InspectGoneEN", InspectGoneEN);
    r.Field("InspectGoneFR", InspectGoneFR);
    r.Field("InspectGoneUR", InspectGoneUR);
    r.Field("InspectGoneHN", InspectGoneHN);
    r.Field("InspectGoneSP", InspectGoneSP);
    r.Field("InspectGoneIT", InspectGoneIT);
}

void DisplayMessageController::Awake() { SetLanguage(); }

void DisplayMessageController::SetLanguage() {
    const std::string lang = engine::Prefs::GetString(PrefKeys::Language, "EN");
    HeliEscapeFinal = Localization::GetText(lang, "HeliEscapeFail");
    SewerEscapeFinal = Localization::GetText(lang, "SewerEscapeFail");
    LockedDoorFinal = Localization::GetText(lang, "DoorEscapeFail");
    GunNeedFinal = Localization::GetText(lang, "GunNeed");
    GunFullFinal = Localization::GetText(lang, "GunFull");
    NeedAmmoFinal = Localization::GetText(lang, "NeedAmmo");
    WellFinal = Localization::GetText(lang, "WellNeed");
    InspectGoneFinal = Localization::GetText(lang, "InspectorGone");
}

}  // namespace captive
