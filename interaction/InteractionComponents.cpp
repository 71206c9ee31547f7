// InteractionComponents.cpp -- the interaction/ entries of the component registry.
#include "interaction/InteractionComponents.h"

#include "interaction/ReferenceObj.h"
#include "platform/core/ComponentRegistry.h"

namespace captive {

void registerInteractionComponents(engine::ComponentRegistry& registry) {
    registry.Add<ReferenceObj>();
}

}  // namespace captive
