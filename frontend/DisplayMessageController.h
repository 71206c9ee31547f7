// DisplayMessageController.h -- the game scene's in-game message table, filled from the language file.
#pragma once

#include <string>

#include "platform/core/Object.h"

namespace captive {

class DisplayMessageController final : public engine::Component {
    ENGINE_COMPONENT(DisplayMessageController)
public:
    // Texts typed into the scene per language; kept as authored, never read.
    std::string HeliEscapeTextEN, HeliEscapeTextFR, HeliEscapeTextUR, HeliEscapeTextHN, HeliEscapeTextSP, HeliEscapeTextIT;
    std::string SewerEscapeTextEN, SewerEscapeTextFR, SewerEscapeTextUR, SewerEscapeTextHN, SewerEscapeTextSP,
        SewerEscapeTextIT;
    std::string LockedDoorTextEN, LockedDoorTextFR, LockedDoorTextUR, LockedDoorTextHN, LockedDoorTextSP, LockedDoorTextIT;
    std::string GunNeedTextEN, GunNeedTextFR, GunNeedTextUR, GunNeedTextHN, GunNeedTextSP, GunNeedTextIT;
    std::string GunFullTextEN, GunFullTextFR, GunFullTextUR, GunFullTextHN, GunFullTextSP, GunFullTextIT;
    std::string NeedAmmoTextEN, NeedAmmoTextFR, NeedAmmoTextUR, NeedAmmoTextHN, NeedAmmoTextSP, NeedAmmoTextIT;
    std::string WellTextEN, WellTextFR, WellTextUR, WellTextHN, WellTextSP, WellTextIT;
    std::string InspectGoneEN, InspectGoneFR, InspectGoneUR, InspectGoneHN, InspectGoneSP, InspectGoneIT;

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
