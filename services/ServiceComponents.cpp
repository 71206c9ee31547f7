// ServiceComponents.cpp -- the services/ entries of the component registry.
#include "services/ServiceComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "services/AdsManager.h"
#include "services/AnalyticsController.h"

namespace captive {

void registerServiceComponents(engine::ComponentRegistry& registry) {
    registry.Add<AdsManager>();
    registry.Add<AnalyticsController>();
}

}  // namespace captive
