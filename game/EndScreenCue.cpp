// EndScreenCue.cpp -- the end screen held back until its shot's beat.
#include "game/EndScreenCue.h"

#include "game/EndSceneController.h"
#include "game/EndScreenType.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Trace.h"

namespace captive {

// Enabling the component hides the linked screen, and the "ShowEndScreen" message shows it and
// emits a trace. The message counts as handled even when no screen is linked, which only logs a
// warning.
void EndScreenCue::reflect(engine::Reflector& r) { r.Field("screen", screen); }

void EndScreenCue::OnEnable() {
    if (screen) screen->SetActive(false);
}

bool EndScreenCue::ReceiveMessage(std::string_view method, const engine::MessageArg&) {
    if (method != "ShowEndScreen") return false;
    ShowEndScreen();
    return true;
}

void EndScreenCue::ShowEndScreen() {
    if (!screen) {
        engine::Log::Warning("EndScreenCue on '" + gameObject().name + "': no screen set");
        return;
    }
    // A repeated cue stops here, so each showing is traced once.
    if (screen->activeSelf()) return;
    screen->SetActive(true);
    auto* scene = gameObject().GetComponentInParent<EndSceneController>(true);
    // With no EndSceneController found, the traced name is empty.
    engine::Trace::Emit("end_screen", {{"screen", scene ? EndScreenName(scene->endScreen) : std::string()}});
}

}  // namespace captive
