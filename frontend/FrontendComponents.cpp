// FrontendComponents.cpp -- the frontend/ entries of the component registry.
#include "frontend/FrontendComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "frontend/AudioManager.h"
#include "frontend/MessageBoxController.h"
#include "frontend/DisplayMessageController.h"
#include "frontend/Localization.h"
#include "frontend/TextLocalization.h"

namespace captive {

void registerFrontendComponents(engine::ComponentRegistry& registry) {
    registry.Add<AudioManager>();
    registry.Add<MessageBoxController>();
    registry.Add<Localization>();
    registry.Add<TextLocalization>();
    registry.Add<DisplayMessageController>();
}

}  // namespace captive
