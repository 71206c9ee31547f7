// RaceHud.cpp -- redraws the line when the race's state changes, in the player's language.
#include "online/RaceHud.h"

#include "online/RaceController.h"
#include "online/RaceLines.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"
#include "platform/ui/UIText.h"

namespace captive {

// Shows the rival's newest milestone as a single HUD line. Update polls RaceController and
// compares its revision with the last one drawn, so the text is rebuilt only after a change.
void RaceHud::reflect(engine::Reflector& r) { r.Field("rivalText", rivalText); }

void RaceHud::Start() {
    if (engine::UIText* t = rivalText.get()) t->gameObject().SetActive(false);
}

void RaceHud::Update() {
    engine::UIText* t = rivalText.get();
    const RaceController* race = RaceController::instance.get();
    // Returning before shown_ is stored means a missing text or controller is simply tried again
    // next frame.
    if (!t || !race || race->revision() == shown_) return;
    shown_ = race->revision();
    const bool show = race->rivalNews().has_value();
    const std::string line = show ? RivalLine(*race->rivalNews()) : std::string();
    if (show && line != t->text()) engine::Trace::Emit("race_hud", {{"text", line}});
    t->SetText(line);
    t->gameObject().SetActive(show);
}

}  // namespace captive
