// CameraPPController.cpp -- post-processing on exactly when the stored quality is above 1.
#include "frontend/CameraPPController.h"

#include "game/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "platform/render/Camera.h"

namespace captive {

void CameraPPController::Start() {
    ppVolume = GetComponent<engine::Camera>();
    if (!ppVolume) {
        engine::Log::Warning("CameraPPController: no camera on " + gameObject().name);
        return;
    }
    ppVolume->postProcessing = engine::Prefs::GetInt(PrefKeys::Quality, 0) > 1;
}

void CameraPPController::SetCameraPP(bool state) {
    // The menu binds this before the camera's first frame has run.
    if (!ppVolume) ppVolume = GetComponent<engine::Camera>();
    if (ppVolume) ppVolume->postProcessing = state;
}

bool CameraPPController::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "SetCameraPP") {
        if (auto* b = std::get_if<bool>(&arg)) SetCameraPP(*b);
        return true;
    }
    return false;
}

}  // namespace captive
