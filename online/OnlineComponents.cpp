// OnlineComponents.cpp -- the online/ entries of the component registry.
#include "online/OnlineComponents.h"

#include "online/FeedbackManager.h"
#include "online/Hyperlink.h"
#include "online/Link.h"
#include "online/LobbyManager.h"
#include "online/NetworkController.h"
#include "online/NetworkNameField.h"
#include "online/NewsManager.h"
#include "online/NewsPanel.h"
#include "online/NewsUI.h"
#include "online/RaceController.h"
#include "online/RaceHud.h"
#include "online/RaceRoom.h"
#include "online/RoomListing.h"
#include "online/RoomView.h"
#include "online/extra.h"
#include "platform/core/ComponentRegistry.h"

namespace captive {

// Adds the components of online/ to the registry the caller passes in, which is what lets scene
// files use them. Each type is given as a template argument, so its header is included above. A
// new component for scene files needs both its include and its own Add line here; the class
// definition alone does not register it through this function.
void registerOnlineComponents(engine::ComponentRegistry& registry) {
    registry.Add<NewsManager>();
    registry.Add<NewsPanel>();
    registry.Add<NewsUI>();
    registry.Add<FeedbackManager>();
    registry.Add<extra>();
    registry.Add<Hyperlink>();
    registry.Add<Link>();
    registry.Add<NetworkController>();
    registry.Add<LobbyManager>();
    registry.Add<RoomListing>();
    registry.Add<NetworkNameField>();
    registry.Add<RoomView>();
    registry.Add<RaceController>();
    registry.Add<RaceRoom>();
    registry.Add<RaceHud>();
}

}  // namespace captive
