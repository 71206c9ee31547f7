// LobbyManager.cpp -- rebuilds the entries from the controller's visible rooms on request only.
#include "online/LobbyManager.h"

#include "frontend/FadeTransition.h"
#include "online/NetworkController.h"
#include "online/RoomListing.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"
#include "platform/ui/UIInputField.h"
#include "platform/ui/UIToggle.h"

namespace captive {

// Shows the rooms the controller currently holds as entries copied from a prefab, and hosts new
// rooms. A rebuild, made at Start or on the UpdateRoomList message, destroys the old entries and
// makes new ones up to maxListings. Tabs and panels are paired by their index. Hosting writes into
// the controller's shared property table first and then asks it to create the room.
void LobbyManager::reflect(engine::Reflector& r) {
    r.Field("listingParent", listingParent);
    r.Field("roomListing_prefab", roomListing_prefab);
    r.Field("maxListings", maxListings);
    r.Field("lobbyTabs", lobbyTabs);
    r.Field("lobbyPanels", lobbyPanels);
    r.Field("blackTransition", blackTransition);
    r.Field("hostNameField", hostNameField);
    r.Field("hostCodeField", hostCodeField);
    r.Field("hostVisibleToggle", hostVisibleToggle);
}

void LobbyManager::Start() {
    if (FadeTransition* cover = blackTransition.get()) cover->FadeOut();
    UpdateRoomList();
}

bool LobbyManager::ReceiveMessage(std::string_view method, const engine::MessageArg& arg) {
    if (method == "UpdateRoomList") UpdateRoomList();
    else if (method == "SetTab") {
        // Without an int argument the tabs stay as they are, but the message is still reported as
        // handled.
        if (auto* i = std::get_if<int>(&arg)) SetTab(*i);
    } else if (method == "ReturnHome") ReturnHome();
    else if (method == "HostRoom") HostRoom();
    else return false;
    return true;
}

void LobbyManager::UpdateRoomList() {
    engine::Log::Info("Updating Lists");
    NetworkController* controller = NetworkController::instance.get();
    if (!controller) return;
    // Null and an empty list differ: null leaves the screen alone, while an empty list goes on and
    // clears the entries.
    std::optional<std::vector<engine::RoomInfo>> rooms = controller->GetVisibleRooms();
    if (!rooms) return;  // the entries shown so far stay
    for (auto& l : listings)
        if (RoomListing* entry = l.get()) engine::Destroy(&entry->gameObject());
    listings.clear();
    const RoomListing* prefab = roomListing_prefab.get();
    engine::GameObject* parent = listingParent.get();
    // The cap counts rooms looked at, not entries made: with a cap of 8 and 10 rooms, a failed
    // copy among the first 8 is not made up for by the ninth. The signed comparison makes a zero
    // or negative cap show nothing.
    for (size_t i = 0; i < rooms->size() && static_cast<int32_t>(i) < maxListings; ++i) {
        if (!prefab) continue;
        engine::GameObject* copy = engine::Instantiate(prefab->gameObject(), parent ? &parent->transform() : nullptr);
        engine::Log::Info("Adding to List");
        RoomListing* entry = copy ? copy->GetComponent<RoomListing>() : nullptr;
        if (!entry) continue;
        copy->SetActive(true);
        entry->SetRoomInfo((*rooms)[i]);
        listings.push_back(entry);
    }
}

// Enlarges the chosen tab and shows only its panel. An index outside the list, such as -1, selects
// nothing: the tabs go back to normal size and their panels are hidden. A panel with no tab at its
// index is not touched.
void LobbyManager::SetTab(int32_t tabSelected) {
    for (size_t i = 0; i < lobbyTabs.size(); ++i) {
        const bool selected = static_cast<int32_t>(i) == tabSelected;
        if (engine::GameObject* tab = lobbyTabs[i].get()) tab->transform().SetLocalScale(selected ? engine::Vec3{1.3f, 1.3f, 1} : engine::Vec3{1, 1, 1});
        if (i < lobbyPanels.size())
            if (engine::GameObject* panel = lobbyPanels[i].get()) panel->SetActive(selected);
    }
}

void LobbyManager::ReturnHome() {
    if (engine::Engine* e = engine::Engine::TryGet()) e->scenes().LoadScene(NetworkController::kMenuSceneIndex);
}

// False without a controller, otherwise CreateRoom's own result. The properties have to be set
// before that call, because it hands the table over with the room's options.
bool LobbyManager::HostRoom() {
    NetworkController* controller = NetworkController::instance.get();
    if (!controller) return false;
    const engine::UIToggle* visible = hostVisibleToggle.get();
    // Without a toggle the room is listed. The property must be present as a boolean, or
    // GetVisibleRooms gives up on the whole list.
    controller->tempHash[NetworkController::CP_ISVISIBLE] = visible ? visible->isOn() : true;
    controller->tempHash[NetworkController::CP_IMPOSTERS] = 1;
    // An empty name or code is passed on as it is; CreateRoom then fills in its own.
    const std::string name = hostNameField.get() ? hostNameField.get()->text() : "";
    const std::string code = hostCodeField.get() ? hostCodeField.get()->text() : "";
    return controller->CreateRoom(name, code);
}

}  // namespace captive
