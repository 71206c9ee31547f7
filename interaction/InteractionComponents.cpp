// InteractionComponents.cpp -- the interaction/ entries of the component registry.
#include "interaction/InteractionComponents.h"

#include "interaction/InteractionSoundClips.h"
#include "interaction/ReferenceObj.h"
#include "interaction/Interaction.h"
#include "interaction/LockInteraction.h"
#include "interaction/Bucket.h"
#include "interaction/plankControl.h"
#include "interaction/ObjectPlacer.h"
#include "interaction/doorControl.h"
#include "interaction/drawerControl.h"
#include "interaction/codelockControl.h"
#include "interaction/keypadButton.h"
#include "interaction/mainGateControl.h"
#include "interaction/heliEscape.h"
#include "interaction/sewerEscapeController.h"
#include "interaction/fuelControl.h"
#include "interaction/fuelFillButton.h"
#include "interaction/wellControl.h"
#include "interaction/electricboxControl.h"
#include "interaction/powerbuttonControl.h"
#include "interaction/MechanismClips.h"
#include "platform/core/ComponentRegistry.h"

namespace captive {

// Enters eighteen component types in the caller's registry, one Add call for each, so that scene
// files can use them. A new component in this folder needs its include above and its own Add line
// here. The registry is only borrowed for the calls. The function ends by registering the sounds
// that belong to these components.
void registerInteractionComponents(engine::ComponentRegistry& registry) {
    registry.Add<ReferenceObj>();
    registry.Add<Interaction>();
    registry.Add<LockInteraction>();
    registry.Add<Bucket>();
    registry.Add<plankControl>();
    registry.Add<ObjectPlacer>();
    registry.Add<doorControl>();
    registry.Add<drawerControl>();
    registry.Add<codelockControl>();
    registry.Add<keypadButton>();
    registry.Add<mainGateControl>();
    registry.Add<heliEscape>();
    registry.Add<sewerEscapeController>();
    registry.Add<fuelControl>();
    registry.Add<fuelFillButton>();
    registry.Add<wellControl>();
    registry.Add<electricboxControl>();
    registry.Add<powerbuttonControl>();
    // These two calls take no registry, because clips are kept apart from components and are
    // registered under names such as "DoorOpen". A clip whose name already exists is left as it
    // is.
    registerMechanismClips();
    registerInteractionSoundClips();
}

}  // namespace captive
