// FrontendComponents.cpp -- the frontend/ entries of the component registry.
#include "frontend/FrontendComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "frontend/AudioManager.h"
#include "frontend/CameraPPController.h"
#include "frontend/FadeTransition.h"
#include "frontend/MenuManager.h"
#include "frontend/ScaleOpeningTransition.h"
#include "frontend/ScreenBrightness.h"
#include "frontend/TexturePackThumbnail.h"
#include "frontend/TextureSelector.h"
#include "frontend/MessageBoxController.h"
#include "frontend/DisplayMessageController.h"
#include "frontend/Localization.h"
#include "frontend/TextLocalization.h"

namespace captive {

// Adds twelve component types to the registry it is handed, one call per type, and keeps no state
// of its own. The registry belongs to the caller and is only borrowed for the call. A new
// component of this folder needs both its include above and an Add line here before the registry
// can know it through this function.
void registerFrontendComponents(engine::ComponentRegistry& registry) {
    registry.Add<AudioManager>();
    registry.Add<MenuManager>();
    registry.Add<CameraPPController>();
    registry.Add<TextureSelector>();
    registry.Add<TexturePackThumbnail>();
    registry.Add<FadeTransition>();
    registry.Add<ScaleOpeningTransition>();
    registry.Add<MessageBoxController>();
    registry.Add<Localization>();
    registry.Add<TextLocalization>();
    registry.Add<DisplayMessageController>();
    registry.Add<ScreenBrightness>();
}

}  // namespace captive
