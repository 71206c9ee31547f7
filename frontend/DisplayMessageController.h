// DisplayMessageController.h -- the game scene's in-game message table, filled from the language file.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace captive {

class DisplayMessageController final : public engine::Component {
    ENGINE_COMPONENT(DisplayMessageController)
public:
    // Texts typed into the scene per language, language by language; kept as authored, never read.
    std::string HeliEscapeTextEN, SewerEscapeTextEN, LockedDoorTextEN, GunNeedTextEN,
        GunFullTextEN, NeedAmmoTextEN, WellTextEN, InspectGoneEN;
    std::string HeliEscapeTextFR, SewerEscapeTextFR, LockedDoorTextFR, GunNeedTextFR,
        GunFullTextFR, NeedAmmoTextFR, WellTextFR, InspectGoneFR;
    std::string HeliEscapeTextUR, SewerEscapeTextUR, LockedDoorTextUR, GunNeedTextUR,
        GunFullTextUR, NeedAmmoTextUR, WellTextUR, InspectGoneUR;
    std::string HeliEscapeTextHN, SewerEscapeTextHN, LockedDoorTextHN, GunNeedTextHN,
        GunFullTextHN, NeedAmmoTextHN, WellTextHN, InspectGoneHN;
    std::string HeliEscapeTextSP, SewerEscapeTextSP, LockedDoorTextSP, GunNeedTextSP,
        GunFullTextSP, NeedAmmoTextSP, WellTextSP, InspectGoneSP;
    std::string HeliEscapeTextIT, SewerEscapeTextIT, LockedDoorTextIT, GunNeedTextIT,
        GunFullTextIT, NeedAmmoTextIT, WellTextIT, InspectGoneIT;

    // Filled once when the component comes to life; empty where the language file has no text.
    std::string HeliEscapeFinal;   // "HeliEscapeFail"
    std::string SewerEscapeFinal;  // "SewerEscapeFail"
    std::string LockedDoorFinal;   // "DoorEscapeFail"
    std::string GunNeedFinal;      // "GunNeed"
    std::string GunFullFinal;      // "GunFull"
    std::string NeedAmmoFinal;     // "NeedAmmo"
    std::string WellFinal;         // "WellNeed"
    std::string InspectGoneFinal;  // "InspectorGone"; contains "30", replaced by the knock-out time

    void reflect(engine::Reflector& r) override;
    void Awake() override;

    // Reads "Language" (default "EN") and looks up the eight message keys.
    void SetLanguage();
};

}  // namespace captive
